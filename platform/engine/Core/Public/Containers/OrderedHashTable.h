#pragma once

// Storage of TSet, TMap and TMultiMap: elements in insertion order plus a
// hash index from GetTypeHash(key) to positions. Keys compare with
// operator== (case-insensitive for FString), so every look-up is one hash
// probe. Removal keeps the order of the remaining elements.

#include "Containers/Array.h"
#include "Templates/TypeHash.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace StandIn
{
template <typename ElementType, typename KeyType, typename KeyOfElement>
class TOrderedHashTable
{
public:
	int32 Num() const { return static_cast<int32>(Elements.size()); }

	// Position of the first element with this key, or INDEX_NONE.
	int32 FindIndex(const KeyType& Key) const
	{
		const auto Range = Index.equal_range(GetTypeHash(Key));
		int32 Best = INDEX_NONE;
		for (auto It = Range.first; It != Range.second; ++It)
		{
			if (KeyOfElement::Get(Elements[It->second]) == Key && (Best == INDEX_NONE || It->second < Best)) Best = It->second;
		}
		return Best;
	}

	// Every position with this key, in insertion order.
	void FindAllIndexes(const KeyType& Key, std::vector<int32>& Out) const
	{
		Out.clear();
		const auto Range = Index.equal_range(GetTypeHash(Key));
		for (auto It = Range.first; It != Range.second; ++It)
		{
			if (KeyOfElement::Get(Elements[It->second]) == Key) Out.push_back(It->second);
		}
		std::sort(Out.begin(), Out.end());
	}

	template <typename... ArgTypes>
	int32 Append(ArgTypes&&... Args)
	{
		Elements.emplace_back(std::forward<ArgTypes>(Args)...);
		const int32 Position = Num() - 1;
		Index.emplace(GetTypeHash(KeyOfElement::Get(Elements[Position])), Position);
		return Position;
	}

	// Removes the elements whose positions are listed (ascending).
	void RemoveIndexes(const std::vector<int32>& Positions)
	{
		if (Positions.empty()) return;
		std::vector<ElementType> Kept;
		Kept.reserve(Elements.size() - Positions.size());
		size_t Next = 0;
		for (int32 I = 0; I < Num(); ++I)
		{
			if (Next < Positions.size() && Positions[Next] == I)
			{
				++Next;
				continue;
			}
			Kept.push_back(std::move(Elements[I]));
		}
		Elements = std::move(Kept);
		Rebuild();
	}

	void Empty()
	{
		Elements.clear();
		Index.clear();
	}

	ElementType& operator[](int32 Position) { return Elements[Position]; }
	const ElementType& operator[](int32 Position) const { return Elements[Position]; }

	auto begin() { return Elements.begin(); }
	auto end() { return Elements.end(); }
	auto begin() const { return Elements.begin(); }
	auto end() const { return Elements.end(); }

private:
	void Rebuild()
	{
		Index.clear();
		for (int32 I = 0; I < Num(); ++I) Index.emplace(GetTypeHash(KeyOfElement::Get(Elements[I])), I);
	}

	std::vector<ElementType> Elements;
	std::unordered_multimap<uint32, int32> Index;
};
}
