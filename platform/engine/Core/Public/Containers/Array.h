/*
 * Wraps std::vector in an interface that counts in int32 and reports a missing element as
 * INDEX_NONE or a null pointer. Indexing, removal by position and insertion check their range
 * before they touch the vector. Calls that may shrink the array share one rule for giving memory
 * back, which callers can switch off by argument. As with the vector underneath, growing,
 * shrinking or removing can leave earlier pointers, references and iterators invalid.
 */
#pragma once

// TArray: a dynamic array with int32 indexes. Out-of-range access is a
// checked programming error, not undefined behaviour.

#include "Containers/ContainersFwd.h"
#include "CoreTypes.h"
#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

// Allocator does not change how this template stores its items, but it does make a distinct type,
// which is why copying and appending also have versions for another allocator.
template <typename T, typename Allocator>
class TArray
{
	using Storage = std::vector<T>;

public:
	using ElementType = T;
	using Reference = typename Storage::reference;
	using ConstReference = typename Storage::const_reference;

	TArray() = default;
	TArray(std::initializer_list<T> Init) : Items(Init) {}
	TArray(const T* Ptr, int32 Count) : Items(Ptr, Ptr + Count) {}
	template <typename OtherAllocator>
	TArray(const TArray<T, OtherAllocator>& Other) : Items(Other.begin(), Other.end())
	{
	}
	TArray(const TArray&) = default;
	TArray(TArray&&) noexcept = default;
	TArray& operator=(const TArray&) = default;
	TArray& operator=(TArray&&) noexcept = default;
	TArray& operator=(std::initializer_list<T> Init)
	{
		Items = Init;
		return *this;
	}

	int32 Num() const { return static_cast<int32>(Items.size()); }
	int32 Max() const { return static_cast<int32>(Items.capacity()); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	T* GetData() { return Items.data(); }
	const T* GetData() const { return Items.data(); }

	// Returns the vector's own reference type, which for bool is a proxy object and not a bool&.
	Reference operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("TArray index out of bounds"));
		return Items[Index];
	}
	ConstReference operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("TArray index out of bounds"));
		return Items[Index];
	}
	// Counts back from the end, so 0 is the last element. On an empty array the index becomes -1
	// and fails the check in operator[].
	Reference Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - IndexFromTheEnd - 1]; }
	ConstReference Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - IndexFromTheEnd - 1]; }
	Reference Top() { return Last(); }
	ConstReference Top() const { return Last(); }

	int32 Add(const T& Item)
	{
		Items.push_back(Item);
		return Num() - 1;
	}
	int32 Add(T&& Item)
	{
		Items.push_back(std::move(Item));
		return Num() - 1;
	}
	template <typename... ArgTypes>
	int32 Emplace(ArgTypes&&... Args)
	{
		Items.emplace_back(std::forward<ArgTypes>(Args)...);
		return Num() - 1;
	}
	// Compares with the elements one by one, so the cost grows with the array. Returns the index
	// of the existing or the new element.
	int32 AddUnique(const T& Item)
	{
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Add(Item);
	}
	int32 AddDefaulted(int32 Count = 1)
	{
		const int32 First = Num();
		// New elements are value-initialized, so plain numbers and pointers start as zero.
		Items.resize(Items.size() + Count);
		return First;
	}
	int32 AddZeroed(int32 Count = 1)
	{
		const int32 First = Num();
		// Zeroed means a copy of T(), not cleared memory: a class with a default constructor gets
		// what that constructor sets.
		Items.resize(Items.size() + Count, T());
		return First;
	}
	void Push(const T& Item) { Add(Item); }
	void Push(T&& Item) { Add(std::move(Item)); }
	T Pop(bool bAllowShrinking = true)
	{
		// Last checks for an empty array before anything is removed, and the value is moved out
		// before its slot goes away.
		T Result = std::move(Last());
		Items.pop_back();
		if (bAllowShrinking) ShrinkIfSparse();
		return Result;
	}
	int32 Insert(const T& Item, int32 Index)
	{
		CheckInsertIndex(Index);
		Items.insert(Items.begin() + Index, Item);
		return Index;
	}
	int32 Insert(T&& Item, int32 Index)
	{
		CheckInsertIndex(Index);
		Items.insert(Items.begin() + Index, std::move(Item));
		return Index;
	}

	template <typename OtherAllocator>
	void Append(const TArray<T, OtherAllocator>& Other)
	{
		Items.insert(Items.end(), Other.begin(), Other.end());
	}
	void Append(const T* Ptr, int32 Count) { Items.insert(Items.end(), Ptr, Ptr + Count); }
	void Append(std::initializer_list<T> Init) { Items.insert(Items.end(), Init); }
	TArray& operator+=(const TArray& Other)
	{
		Append(Other);
		return *this;
	}

	// Removes every element equal to Item; returns how many went.
	int32 Remove(const T& Item)
	{
		return RemoveAll([&Item](const T& Element) { return Element == Item; });
	}
	// Removes the first element equal to Item, keeping the order of the rest.
	int32 RemoveSingle(const T& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE) return 0;
		RemoveAt(Index);
		return 1;
	}
	template <typename Predicate>
	int32 RemoveAll(Predicate Pred)
	{
		// The kept elements move to the front in their old order, and the leftover tail is then
		// erased in one step.
		const auto NewEnd = std::remove_if(Items.begin(), Items.end(), Pred);
		const int32 Removed = static_cast<int32>(Items.end() - NewEnd);
		Items.erase(NewEnd, Items.end());
		return Removed;
	}
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		checkf(Count >= 0 && Index >= 0 && Index + Count <= Num(), TEXT("TArray::RemoveAt out of bounds"));
		Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
		if (bAllowShrinking) ShrinkIfSparse();
	}
	// Removes Count elements at Index and fills the gap from the end (order not kept).
	void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		checkf(Count >= 0 && Index >= 0 && Index + Count <= Num(), TEXT("TArray::RemoveAtSwap out of bounds"));
		for (int32 I = 0; I < Count; ++I)
		{
			const int32 Last = Num() - 1;
			// The range is emptied from its back, so the target never lies beyond the last
			// element. Removing 2 at index 1 from A B C D E first puts E in place of C, then D in
			// place of B, and leaves A D E.
			const int32 Target = Index + Count - 1 - I;
			if (Target != Last) Items[Target] = std::move(Items[Last]);
			Items.pop_back();
		}
		if (bAllowShrinking) ShrinkIfSparse();
	}

	void Empty(int32 Slack = 0)
	{
		// Swapping with a new vector releases the old memory, which clear alone would keep.
		Storage().swap(Items);
		Items.reserve(Slack);
	}
	void Reset(int32 NewSize = 0)
	{
		// Unlike Empty, this keeps the memory, so an array that is refilled again and again need
		// not allocate each time.
		Items.clear();
		Items.reserve(NewSize);
	}
	void SetNum(int32 NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		Items.resize(NewNum);
		if (bAllowShrinking) ShrinkIfSparse();
	}
	// Despite the name, added elements are value-initialized, as in SetNum.
	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true) { SetNum(NewNum, bAllowShrinking); }
	void Init(const T& Element, int32 Count) { Items.assign(Count, Element); }
	void Reserve(int32 Count) { Items.reserve(Count); }
	void Shrink() { Items.shrink_to_fit(); }

	int32 Find(const T& Item) const
	{
		for (int32 I = 0; I < Num(); ++I)
		{
			if (Items[I] == Item) return I;
		}
		return INDEX_NONE;
	}
	bool Find(const T& Item, int32& Index) const
	{
		Index = Find(Item);
		return Index != INDEX_NONE;
	}
	int32 FindLast(const T& Item) const
	{
		for (int32 I = Num() - 1; I >= 0; --I)
		{
			if (Items[I] == Item) return I;
		}
		return INDEX_NONE;
	}
	// The key may be of another type, as long as an element can be compared with it by ==.
	template <typename KeyType>
	int32 IndexOfByKey(const KeyType& Key) const
	{
		for (int32 I = 0; I < Num(); ++I)
		{
			if (Items[I] == Key) return I;
		}
		return INDEX_NONE;
	}
	template <typename Predicate>
	int32 IndexOfByPredicate(Predicate Pred) const
	{
		for (int32 I = 0; I < Num(); ++I)
		{
			if (Pred(Items[I])) return I;
		}
		return INDEX_NONE;
	}
	template <typename Predicate>
	T* FindByPredicate(Predicate Pred)
	{
		const int32 I = IndexOfByPredicate(Pred);
		// The pointer leads into the array's own storage and holds only until the elements move.
		return I == INDEX_NONE ? nullptr : &Items[I];
	}
	template <typename Predicate>
	const T* FindByPredicate(Predicate Pred) const
	{
		const int32 I = IndexOfByPredicate(Pred);
		return I == INDEX_NONE ? nullptr : &Items[I];
	}
	template <typename Predicate>
	TArray FilterByPredicate(Predicate Pred) const
	{
		TArray Result;
		for (const T& Item : Items)
		{
			if (Pred(Item)) Result.Add(Item);
		}
		return Result;
	}
	bool Contains(const T& Item) const { return Find(Item) != INDEX_NONE; }
	template <typename Predicate>
	bool ContainsByPredicate(Predicate Pred) const
	{
		return IndexOfByPredicate(Pred) != INDEX_NONE;
	}

	// Sorts by the elements' operator< (pointers compare as addresses).
	void Sort() { std::sort(Items.begin(), Items.end()); }
	template <typename Predicate>
	void Sort(Predicate Pred)
	{
		// Pred must be a strict order that returns false for equal elements, as std::sort
		// requires. Equal elements may end up in any order; StableSort keeps theirs.
		std::sort(Items.begin(), Items.end(), Pred);
	}
	void StableSort() { std::stable_sort(Items.begin(), Items.end()); }
	template <typename Predicate>
	void StableSort(Predicate Pred)
	{
		std::stable_sort(Items.begin(), Items.end(), Pred);
	}

	bool operator==(const TArray& Other) const { return Items == Other.Items; }
	bool operator!=(const TArray& Other) const { return !(*this == Other); }

	auto begin() { return Items.begin(); }
	auto end() { return Items.end(); }
	auto begin() const { return Items.begin(); }
	auto end() const { return Items.end(); }

private:
	// An index equal to Num is allowed and inserts at the end.
	void CheckInsertIndex(int32 Index) const { checkf(Index >= 0 && Index <= Num(), TEXT("TArray insert index out of bounds")); }
	void ShrinkIfSparse()
	{
		// Small buffers are left alone, and larger ones must be less than a quarter full: with a
		// capacity of 128, 31 elements shrink it and 32 do not. The gap keeps an array that hovers
		// around one size from reallocating over and over.
		if (Items.capacity() > 64 && Items.size() < Items.capacity() / 4) Items.shrink_to_fit();
	}

	Storage Items;
};

#include "Containers/InlineArray.h"
