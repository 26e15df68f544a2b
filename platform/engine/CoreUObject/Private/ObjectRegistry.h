#pragma once

// The table of live objects behind UObject: slots with serial numbers for
// weak pointers, the name index per outer, and the objects marked for
// destruction. Game thread only.

#include "UObject/Object.h"

#include "HAL/LargeTableAllocator.h"

#include <absl/container/flat_hash_map.h>

#include <vector>

struct FObjectRegistry
{
	static FObjectRegistry& Get();

	int32 AddSlot(UObject* Object);
	// Frees the slot; weak pointers made from its object stop resolving.
	void ReleaseSlot(int32 Index);
	UObject* Resolve(int32 Index, int32 Serial, bool bEvenIfPendingKill) const;
	int32 GetSerial(int32 Index) const { return Slots[Index].Serial; }
	// Counts every slot taken or freed.
	uint64 GetChanges() const { return Changes; }

	UObject* FindByName(const UObject* Outer, FName Name) const;
	void AddName(UObject* Object);
	void RemoveName(UObject* Object);
	// Name itself when it is free in Outer (or held by Ignore), else Name_1, Name_2, ...;
	// for NAME_None the class name with the class's next number.
	FName MakeFreeName(const UObject* Outer, FName Name, UClass* Class, const UObject* Ignore = nullptr) const;

	// Bookkeeping shared by construction, renaming and freeing.
	static void LinkToOuter(UObject* Object, UObject* NewOuter);
	static void UnlinkFromOuter(UObject* Object);
	// Frees the marked objects that are not in the root set.
	void CollectGarbage();
	// Called by ~UObject for an object deleted without the collector.
	void Forget(UObject* Object);

	std::vector<UObject*> Marked;
	int32 Collections = 0;

private:
	struct FSlot
	{
		UObject* Object = nullptr;
		int32 Serial = 1;
	};
	struct FNameKey
	{
		const UObject* Outer;
		int32 Name;
		int32 Number;
		FNameKey(const UObject* InOuter, FName InName) : Outer(InOuter), Name(InName.GetComparisonIndex()), Number(InName.GetNumber()) {}
		bool operator==(const FNameKey& Other) const { return Outer == Other.Outer && Name == Other.Name && Number == Other.Number; }
		template <typename H>
		friend H AbslHashValue(H State, const FNameKey& Key)
		{
			return H::combine(std::move(State), Key.Outer, Key.Name, Key.Number);
		}
	};

	// An outer with at most this many inners is searched by going through
	// them (they are few and usually just made, so in cache); past it, its
	// inners go into the name table. The table then holds only crowded
	// outers' inners (a level's actors, the packages' objects), not every
	// component of every actor.
	static constexpr size_t InnersSearchedInPlace = 16;

	static bool UsesNameTable(const UObject* Outer) { return !Outer || Outer->bInnersInNameTable; }
	static bool HasName(const UObject* Object, FName Name) { return Object->bListedByName && Object->Name == Name; }
	void ListInNameTable(UObject* Object);

	std::vector<FSlot, StandIn::TLargeTableAllocator<FSlot>> Slots;
	std::vector<int32> FreeSlots;
	uint64 Changes = 0;
	// The named inners of the crowded outers (and the packages) by outer and
	// name: one flat table (no node per name), since a large level holds
	// hundreds of thousands of objects.
	absl::flat_hash_map<FNameKey, UObject*, absl::Hash<FNameKey>, std::equal_to<FNameKey>,
		StandIn::TLargeTableAllocator<std::pair<const FNameKey, UObject*>>>
		Names;
};
