#pragma once

// Storage of TSet, TMap and TMultiMap: elements in insertion order plus a
// hash index from GetTypeHash(key) to positions. Keys compare with
// operator== (case-insensitive for FString), so every look-up is one hash
// probe. Removal keeps the order of the remaining elements.
//
// The index is open addressing with linear probing in one flat array of
// (hash, position) slots, at most half full: a look-up reads neighbouring
// slots instead of chasing list nodes. Positions with the same key lie on
// one probe run in ascending order, because elements are only appended and
// a rebuild re-inserts them in order.

#include "Containers/Array.h"
#include "HAL/LargeTableAllocator.h"
#include "Templates/TypeHash.h"

#include <algorithm>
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
		if (Slots.empty()) return INDEX_NONE;
		const uint32 Hash = GetTypeHash(Key);
		for (size_t Slot = HomeSlot(Hash);; Slot = (Slot + 1) & Mask())
		{
			const FSlot& Entry = Slots[Slot];
			if (Entry.Position == INDEX_NONE) return INDEX_NONE;
			if (Entry.Hash == Hash && KeyOfElement::Get(Elements[Entry.Position]) == Key) return Entry.Position;
		}
	}

	// The same for a key given in another form: Hash is GetTypeHash of the
	// key it stands for, and Matches(Key) tells a stored key it equals.
	template <typename MatchType>
	int32 FindIndexByHash(uint32 Hash, MatchType Matches) const
	{
		if (Slots.empty()) return INDEX_NONE;
		for (size_t Slot = HomeSlot(Hash);; Slot = (Slot + 1) & Mask())
		{
			const FSlot& Entry = Slots[Slot];
			if (Entry.Position == INDEX_NONE) return INDEX_NONE;
			if (Entry.Hash == Hash && Matches(KeyOfElement::Get(Elements[Entry.Position]))) return Entry.Position;
		}
	}

	// Every position with this key, in insertion order.
	void FindAllIndexes(const KeyType& Key, std::vector<int32>& Out) const
	{
		Out.clear();
		if (Slots.empty()) return;
		const uint32 Hash = GetTypeHash(Key);
		for (size_t Slot = HomeSlot(Hash);; Slot = (Slot + 1) & Mask())
		{
			const FSlot& Entry = Slots[Slot];
			if (Entry.Position == INDEX_NONE) break;
			if (Entry.Hash == Hash && KeyOfElement::Get(Elements[Entry.Position]) == Key) Out.push_back(Entry.Position);
		}
		std::sort(Out.begin(), Out.end());
	}

	template <typename... ArgTypes>
	int32 Append(ArgTypes&&... Args)
	{
		Elements.emplace_back(std::forward<ArgTypes>(Args)...);
		return IndexLast(GetTypeHash(KeyOfElement::Get(Elements.back())));
	}

	// Append for an element whose key's GetTypeHash is Hash (known from a
	// look-up just before), so that the key is hashed once.
	template <typename... ArgTypes>
	int32 AppendHashed(uint32 Hash, ArgTypes&&... Args)
	{
		Elements.emplace_back(std::forward<ArgTypes>(Args)...);
		return IndexLast(Hash);
	}

	// Starts fetching the memory a look-up of a key of that hash reads first,
	// for a look-up a little later (a large table's slots are seldom cached).
	void Prefetch(uint32 Hash) const
	{
		if (!Slots.empty()) __builtin_prefetch(&Slots[HomeSlot(Hash)]);
	}

	// FindIndex with the key's hash known.
	int32 FindIndexHashed(uint32 Hash, const KeyType& Key) const
	{
		return FindIndexByHash(Hash, [&Key](const KeyType& Stored) { return Stored == Key; });
	}

private:
	// Puts the last element into the index.
	int32 IndexLast(uint32 Hash)
	{
		const int32 Position = Num() - 1;
		if (Elements.size() * 2 > Slots.size())
		{
			std::vector<uint32> Hashes = HashesByPosition();
			Hashes[Position] = Hash;
			Rebuild(Hashes);
		}
		else
		{
			Insert(Hash, Position);
		}
		return Position;
	}

public:
	// Removes the elements whose positions are listed (ascending).
	void RemoveIndexes(const std::vector<int32>& Positions)
	{
		if (Positions.empty()) return;
		const std::vector<uint32> Hashes = HashesByPosition();
		std::vector<ElementType> Kept;
		std::vector<uint32> KeptHashes;
		Kept.reserve(Elements.size() - Positions.size());
		KeptHashes.reserve(Kept.capacity());
		size_t Next = 0;
		for (int32 I = 0; I < Num(); ++I)
		{
			if (Next < Positions.size() && Positions[Next] == I)
			{
				++Next;
				continue;
			}
			Kept.push_back(std::move(Elements[I]));
			KeptHashes.push_back(Hashes[I]);
		}
		Elements = std::move(Kept);
		Rebuild(KeptHashes);
	}

	void Empty()
	{
		Elements.clear();
		Slots.clear();
	}

	// Room for Number elements: adding up to that many moves nothing.
	void Reserve(int32 Number)
	{
		if (Number <= Num()) return;
		Elements.reserve(static_cast<size_t>(Number));
		if (Slots.size() < static_cast<size_t>(Number) * 2) Rebuild(HashesByPosition(), static_cast<size_t>(Number));
	}

	ElementType& operator[](int32 Position) { return Elements[Position]; }
	const ElementType& operator[](int32 Position) const { return Elements[Position]; }

	auto begin() { return Elements.begin(); }
	auto end() { return Elements.end(); }
	auto begin() const { return Elements.begin(); }
	auto end() const { return Elements.end(); }

private:
	struct FSlot
	{
		uint32 Hash = 0;
		int32 Position = INDEX_NONE;
	};

	size_t Mask() const { return Slots.size() - 1; }
	// Fibonacci hashing: the top bits of the product pick the slot, so keys
	// whose hashes differ only in a few bits still spread.
	size_t HomeSlot(uint32 Hash) const { return static_cast<size_t>((uint64(Hash) * 0x9E3779B97F4A7C15ull) >> Shift); }

	void Insert(uint32 Hash, int32 Position)
	{
		size_t Slot = HomeSlot(Hash);
		while (Slots[Slot].Position != INDEX_NONE) Slot = (Slot + 1) & Mask();
		Slots[Slot] = FSlot{Hash, Position};
	}

	// A table at most half full for the elements there are (at least 16 slots).
	// The hash of each element by position, from the slots (keys are not hashed again).
	std::vector<uint32> HashesByPosition() const
	{
		std::vector<uint32> Hashes(Elements.size(), 0);
		for (const FSlot& Entry : Slots)
		{
			if (Entry.Position != INDEX_NONE) Hashes[Entry.Position] = Entry.Hash;
		}
		return Hashes;
	}

	// Slots for every element (and at least MinElements), inserted in position
	// order so that among equal keys the earlier one is found first.
	void Rebuild(const std::vector<uint32>& Hashes, size_t MinElements = 0)
	{
		size_t Size = 16;
		Shift = 60;
		while (Size < std::max(Elements.size(), MinElements) * 2)
		{
			Size *= 2;
			--Shift;
		}
		Slots.assign(Elements.empty() && MinElements == 0 ? 0 : Size, FSlot());
		for (int32 I = 0; I < Num(); ++I) Insert(Hashes[I], I);
	}

	std::vector<ElementType> Elements;
	std::vector<FSlot, TLargeTableAllocator<FSlot>> Slots;
	// 64 less the number of bits of a slot number.
	int32 Shift = 60;
};
}
