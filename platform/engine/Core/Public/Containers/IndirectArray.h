#pragma once

// TIndirectArray: an array that owns its elements through pointers, so an
// element stays where it is while others are added or removed (a reference
// to element 0 survives adding element 1). Elements are added as pointers
// (Add(new T)) or with the placement form new(Array) T(...).

#include "Containers/Array.h"

#include <new>
#include <utility>

template <typename T>
class TIndirectArray
{
public:
	TIndirectArray() = default;
	TIndirectArray(const TIndirectArray& Other) { CopyFrom(Other); }
	TIndirectArray(TIndirectArray&& Other) noexcept : Pointers(std::move(Other.Pointers)) { Other.Pointers.Reset(); }
	TIndirectArray& operator=(const TIndirectArray& Other)
	{
		if (this != &Other)
		{
			Empty();
			CopyFrom(Other);
		}
		return *this;
	}
	TIndirectArray& operator=(TIndirectArray&& Other) noexcept
	{
		if (this != &Other)
		{
			Empty();
			Pointers = std::move(Other.Pointers);
			Other.Pointers.Reset();
		}
		return *this;
	}
	~TIndirectArray() { Empty(); }

	int32 Num() const { return Pointers.Num(); }
	bool IsValidIndex(int32 Index) const { return Pointers.IsValidIndex(Index); }
	T& operator[](int32 Index) { return *Pointers[Index]; }
	const T& operator[](int32 Index) const { return *Pointers[Index]; }
	T& Last() { return *Pointers.Last(); }
	const T& Last() const { return *Pointers.Last(); }

	// Takes ownership of Item.
	int32 Add(T* Item) { return Pointers.Add(Item); }
	void RemoveAt(int32 Index, int32 Count = 1)
	{
		for (int32 I = Index; I < Index + Count; ++I) delete Pointers[I];
		Pointers.RemoveAt(Index, Count);
	}
	void Empty()
	{
		for (T* Item : Pointers) delete Item;
		Pointers.Empty();
	}

	class TIterator
	{
	public:
		explicit TIterator(T* const* InAt) : At(InAt) {}
		T& operator*() const { return **At; }
		T* operator->() const { return *At; }
		TIterator& operator++()
		{
			++At;
			return *this;
		}
		bool operator!=(const TIterator& Other) const { return At != Other.At; }

	private:
		T* const* At;
	};
	TIterator begin() const { return TIterator(Pointers.GetData()); }
	TIterator end() const { return TIterator(Pointers.GetData() + Pointers.Num()); }

private:
	void CopyFrom(const TIndirectArray& Other)
	{
		for (const T* Item : Other.Pointers) Pointers.Add(new T(*Item));
	}

	TArray<T*> Pointers;
};

// new(Array) T(...): constructs a new last element of the array.
template <typename T>
void* operator new(std::size_t Size, TIndirectArray<T>& Array)
{
	void* Memory = ::operator new(Size);
	Array.Add(static_cast<T*>(Memory));
	return Memory;
}
template <typename T>
void operator delete(void* Memory, TIndirectArray<T>& Array)
{
	// Only reached when the constructor of a placement-new element throws.
	(void)Array;
	::operator delete(Memory);
}
