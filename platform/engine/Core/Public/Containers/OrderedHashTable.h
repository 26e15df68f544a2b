#pragma once

// Storage of TSet, TMap and TMultiMap: elements in insertion order plus a
// hash index from GetTypeHash(key) to positions. Keys compare with
// operator== (case-insensitive for FString), so every look-up is one hash
// probe. Removal keeps the order of the remaining elements.
//
// A removed element leaves a hole in the positions and a marker in its slot
// (probe runs stay whole), so that removing one element costs a probe, not
// a rebuild; the holes close when they outnumber the elements. Positions are
// therefore valid until an element is removed.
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
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace StandIn
{
template <typename ElementType, typename KeyType, typename KeyOfElement>
class TOrderedHashTable
{
public:
	int32 Num() const { return static_cast<int32>(Elements.size()) - NumHoles; }
	// Whether Position holds an element (positions past a hole are not dense).
	bool IsValidPosition(int32 Position) const { return Position >= 0 && static_cast<size_t>(Position) < Elements.size() && Alive[Position]; }

	// Position of the first element with this key, or INDEX_NONE.
	int32 FindIndex(const KeyType& Key) const
	{
		if (Slots.empty()) return INDEX_NONE;
		const uint32 Hash = GetTypeHash(Key);
		for (size_t Slot = HomeSlot(Hash);; Slot = (Slot + 1) & Mask())
		{
			const FSlot& Entry = Slots[Slot];
			if (Entry.Position == INDEX_NONE) return INDEX_NONE;
			if (Entry.Position != Removed && Entry.Hash == Hash && KeyOfElement::Get(Elements[Entry.Position]) == Key)
			{
				return Entry.Position;
			}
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
			if (Entry.Position != Removed && Entry.Hash == Hash && Matches(KeyOfElement::Get(Elements[Entry.Position])))
			{
				return Entry.Position;
			}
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
			if (Entry.Position != Removed && Entry.Hash == Hash && KeyOfElement::Get(Elements[Entry.Position]) == Key)
			{
				Out.push_back(Entry.Position);
			}
		}
		std::sort(Out.begin(), Out.end());
	}

	template <typename... ArgTypes>
	int32 Append(ArgTypes&&... Args)
	{
		Elements.emplace_back(std::forward<ArgTypes>(Args)...);
		Alive.push_back(1);
		return IndexLast(GetTypeHash(KeyOfElement::Get(Elements.back())));
	}

	// Append for an element whose key's GetTypeHash is Hash (known from a
	// look-up just before), so that the key is hashed once.
	template <typename... ArgTypes>
	int32 AppendHashed(uint32 Hash, ArgTypes&&... Args)
	{
		Elements.emplace_back(std::forward<ArgTypes>(Args)...);
		Alive.push_back(1);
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
		const int32 Position = static_cast<int32>(Elements.size()) - 1;
		if ((Elements.size() + RemovedSlots) * 2 > Slots.size())
		{
			std::vector<uint32> Hashes = HashesByPosition();
			Hashes[Position] = Hash;
			CloseHoles(Hashes);
			Rebuild(Hashes);
			return static_cast<int32>(Elements.size()) - 1;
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
		for (const int32 Position : Positions)
		{
			if (!IsValidPosition(Position)) continue;
			size_t Slot = HomeSlot(GetTypeHash(KeyOfElement::Get(Elements[Position])));
			while (Slots[Slot].Position != Position) Slot = (Slot + 1) & Mask();
			Slots[Slot].Position = Removed;
			++RemovedSlots;
			Elements[Position] = ElementType();
			Alive[Position] = 0;
			++NumHoles;
		}
		if (NumHoles > 16 && NumHoles * 2 > static_cast<int32>(Elements.size()))
		{
			std::vector<uint32> Hashes = HashesByPosition();
			CloseHoles(Hashes);
			Rebuild(Hashes);
		}
	}

	void Empty()
	{
		Elements.clear();
		Alive.clear();
		Slots.clear();
		NumHoles = 0;
		RemovedSlots = 0;
	}

	// Room for Number elements: adding up to that many moves nothing.
	void Reserve(int32 Number)
	{
		if (Number <= Num()) return;
		std::vector<uint32> Hashes = HashesByPosition();
		CloseHoles(Hashes);
		Elements.reserve(static_cast<size_t>(Number));
		Alive.reserve(static_cast<size_t>(Number));
		if (Slots.size() < static_cast<size_t>(Number) * 2 || RemovedSlots > 0) Rebuild(Hashes, static_cast<size_t>(Number));
	}

	ElementType& operator[](int32 Position) { return Elements[Position]; }
	const ElementType& operator[](int32 Position) const { return Elements[Position]; }

	// Iteration passes over the holes.
	template <typename TableType, typename ValueType>
	class TIterator
	{
	public:
		using iterator_category = std::forward_iterator_tag;
		using value_type = ElementType;
		using difference_type = std::ptrdiff_t;
		using pointer = ValueType*;
		using reference = ValueType&;

		TIterator(TableType* InOwner, size_t InIndex) : Owner(InOwner), Index(InIndex) { SkipHoles(); }
		reference operator*() const { return Owner->Elements[Index]; }
		pointer operator->() const { return &Owner->Elements[Index]; }
		TIterator& operator++()
		{
			++Index;
			SkipHoles();
			return *this;
		}
		TIterator operator++(int)
		{
			TIterator Before = *this;
			++*this;
			return Before;
		}
		friend bool operator==(const TIterator& A, const TIterator& B) { return A.Index == B.Index; }
		friend bool operator!=(const TIterator& A, const TIterator& B) { return A.Index != B.Index; }

	private:
		void SkipHoles()
		{
			if (Owner->NumHoles == 0) return;
			while (Index < Owner->Elements.size() && !Owner->Alive[Index]) ++Index;
		}
		TableType* Owner;
		size_t Index;
	};
	using FIterator = TIterator<TOrderedHashTable, ElementType>;
	using FConstIterator = TIterator<const TOrderedHashTable, const ElementType>;

	FIterator begin() { return FIterator(this, 0); }
	FIterator end() { return FIterator(this, Elements.size()); }
	FConstIterator begin() const { return FConstIterator(this, 0); }
	FConstIterator end() const { return FConstIterator(this, Elements.size()); }

private:
	struct FSlot
	{
		uint32 Hash = 0;
		int32 Position = INDEX_NONE;
	};

	// A slot whose element was removed: probes go on past it.
	static constexpr int32 Removed = INDEX_NONE - 1;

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
			if (Entry.Position >= 0) Hashes[Entry.Position] = Entry.Hash;
		}
		return Hashes;
	}

	// Slots for every element (and at least MinElements), inserted in position
	// order so that among equal keys the earlier one is found first.
	// Moves the elements together over the holes, their hashes with them.
	void CloseHoles(std::vector<uint32>& Hashes)
	{
		if (NumHoles == 0) return;
		size_t Next = 0;
		for (size_t I = 0; I < Elements.size(); ++I)
		{
			if (!Alive[I]) continue;
			if (Next != I)
			{
				Elements[Next] = std::move(Elements[I]);
				Hashes[Next] = Hashes[I];
			}
			++Next;
		}
		Elements.resize(Next);
		Hashes.resize(Next);
		Alive.assign(Next, 1);
		NumHoles = 0;
	}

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
		RemovedSlots = 0;
		for (int32 I = 0; I < static_cast<int32>(Elements.size()); ++I) Insert(Hashes[I], I);
	}

	std::vector<ElementType> Elements;
	// 0 at a hole left by a removal.
	std::vector<uint8> Alive;
	int32 NumHoles = 0;
	std::vector<FSlot, TLargeTableAllocator<FSlot>> Slots;
	// Slots marked Removed, counted in the load of the index.
	size_t RemovedSlots = 0;
	// 64 less the number of bits of a slot number.
	int32 Shift = 60;
};
}
