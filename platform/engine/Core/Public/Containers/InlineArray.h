#pragma once

// TArray<T, TInlineAllocator<N>>: the first N elements live inside the array
// itself, so an array that rarely holds more costs no heap allocation to
// make, copy or free. Past N all elements move to the heap, still
// contiguous. It offers the calls its users make; more can follow the
// general TArray.

#include "Containers/Array.h"

template <typename T, int NumInlineElements>
class TArray<T, TInlineAllocator<NumInlineElements>>
{
	static_assert(NumInlineElements > 0, "an inline allocator holds at least one element");

public:
	using ElementType = T;

	TArray() = default;
	TArray(std::initializer_list<T> Init)
	{
		for (const T& Item : Init) Add(Item);
	}
	TArray(const TArray&) = default;
	TArray(TArray&&) noexcept = default;
	TArray& operator=(const TArray&) = default;
	TArray& operator=(TArray&&) noexcept = default;

	int32 Num() const { return bOnHeap ? static_cast<int32>(Heap.size()) : NumInline; }
	int32 Max() const { return bOnHeap ? static_cast<int32>(Heap.capacity()) : NumInlineElements; }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	T* GetData() { return bOnHeap ? Heap.data() : Inline; }
	const T* GetData() const { return bOnHeap ? Heap.data() : Inline; }

	T& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("TArray index out of bounds"));
		return GetData()[Index];
	}
	const T& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("TArray index out of bounds"));
		return GetData()[Index];
	}
	T& Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - IndexFromTheEnd - 1]; }
	const T& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - IndexFromTheEnd - 1]; }

	int32 Add(const T& Item) { return Emplace(Item); }
	int32 Add(T&& Item) { return Emplace(std::move(Item)); }
	template <typename... ArgTypes>
	int32 Emplace(ArgTypes&&... Args)
	{
		if (!bOnHeap && NumInline < NumInlineElements)
		{
			Inline[NumInline] = T(std::forward<ArgTypes>(Args)...);
			return NumInline++;
		}
		if (!bOnHeap)
		{
			// Made first: the arguments may name an element that is about to move.
			T Item(std::forward<ArgTypes>(Args)...);
			MoveToHeap();
			Heap.push_back(std::move(Item));
			return Num() - 1;
		}
		Heap.emplace_back(std::forward<ArgTypes>(Args)...);
		return Num() - 1;
	}
	int32 AddDefaulted(int32 Count = 1)
	{
		const int32 First = Num();
		for (int32 Added = 0; Added < Count; ++Added) Emplace();
		return First;
	}
	void SetNum(int32 NewNum)
	{
		check(NewNum >= 0);
		while (Num() > NewNum) RemoveLast();
		if (Num() < NewNum) AddDefaulted(NewNum - Num());
	}
	// Removed elements are released at once, not when their slot is next used.
	void Reset()
	{
		for (int32 Index = 0; Index < NumInline; ++Index) Inline[Index] = T();
		NumInline = 0;
		Heap.clear();
		bOnHeap = false;
	}
	void Empty()
	{
		Reset();
		std::vector<T>().swap(Heap);
	}

	template <typename Predicate>
	bool ContainsByPredicate(Predicate Pred) const
	{
		for (const T& Item : *this)
		{
			if (Pred(Item)) return true;
		}
		return false;
	}

	T* begin() { return GetData(); }
	T* end() { return GetData() + Num(); }
	const T* begin() const { return GetData(); }
	const T* end() const { return GetData() + Num(); }

private:
	void MoveToHeap()
	{
		Heap.reserve(2 * NumInlineElements);
		for (int32 Index = 0; Index < NumInline; ++Index)
		{
			Heap.push_back(std::move(Inline[Index]));
			Inline[Index] = T();
		}
		NumInline = 0;
		bOnHeap = true;
	}
	void RemoveLast()
	{
		if (bOnHeap)
			Heap.pop_back();
		else
			Inline[--NumInline] = T();
	}

	T Inline[NumInlineElements] = {};
	int32 NumInline = 0;
	bool bOnHeap = false;
	std::vector<T> Heap;
};
