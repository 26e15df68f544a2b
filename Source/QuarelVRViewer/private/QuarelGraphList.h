#pragma once

// One of a scene graph's large lists as the reader walks it: the graph's
// own messages for a document handed in, or the entries a scene file keeps
// (FQuarelSceneLists), parsed one at a time into a few reused messages.

#include "QuarelSceneLists.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

template <typename MessageType>
class TQuarelGraphList
{
public:
	// The entries of that list of section Section when File holds them,
	// otherwise Messages.
	TQuarelGraphList(const google::protobuf::RepeatedPtrField<MessageType>& InMessages, FQuarelSceneLists* InFile, int Section, EQuarelSceneList List)
		: Messages(InMessages)
	{
		const FQuarelGraphLists* Lists = InFile ? InFile->OfSection(Section) : nullptr;
		if (!Lists) return;
		File = InFile;
		Entries = &Lists->Of(List);
		Parsed = std::make_unique<MessageType[]>(RingSize);
		std::fill(std::begin(ParsedIndex), std::end(ParsedIndex), -1);
	}

	int Num() const { return Entries ? static_cast<int>(Entries->size()) : Messages.size(); }

	// Entry Index, or null past the end or when the file no longer gives it.
	// From the file, an entry stays valid until one RingSize entries further
	// on is asked for: walk the list in order, looking ahead less than that.
	const MessageType* Get(int Index)
	{
		if (Index < 0 || Index >= Num()) return nullptr;
		if (!Entries) return &Messages.Get(Index);
		const int Slot = Index % RingSize;
		if (ParsedIndex[Slot] != Index)
		{
			ParsedIndex[Slot] = -1;
			if (!File->ParseEntry((*Entries)[Index], Parsed[Slot])) return nullptr;
			ParsedIndex[Slot] = Index;
		}
		return &Parsed[Slot];
	}

	static constexpr int RingSize = 16;

private:
	const google::protobuf::RepeatedPtrField<MessageType>& Messages;
	FQuarelSceneLists* File = nullptr;
	const std::vector<FQuarelSceneListEntry>* Entries = nullptr;
	std::unique_ptr<MessageType[]> Parsed;
	int ParsedIndex[RingSize] = {};
};
