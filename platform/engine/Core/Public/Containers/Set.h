#pragma once

// TSet: unique elements in insertion order (removal keeps the order of the rest).

#include "Containers/OrderedHashTable.h"

template <typename ElementType>
class TSet
{
	struct FSelf
	{
		static const ElementType& Get(const ElementType& Element) { return Element; }
	};

public:
	TSet() = default;
	TSet(std::initializer_list<ElementType> Init) { for (const ElementType& E : Init) Add(E); }

	int32 Num() const { return Table.Num(); }

	// Adds the element; an equal element already present is replaced in place.
	void Add(const ElementType& Element, bool* bIsAlreadyInSet = nullptr)
	{
		const int32 Existing = Table.FindIndex(Element);
		if (bIsAlreadyInSet) *bIsAlreadyInSet = Existing != INDEX_NONE;
		if (Existing != INDEX_NONE) Table[Existing] = Element;
		else Table.Append(Element);
	}
	bool Contains(const ElementType& Element) const { return Table.FindIndex(Element) != INDEX_NONE; }
	ElementType* Find(const ElementType& Element)
	{
		const int32 I = Table.FindIndex(Element);
		return I == INDEX_NONE ? nullptr : &Table[I];
	}
	const ElementType* Find(const ElementType& Element) const
	{
		const int32 I = Table.FindIndex(Element);
		return I == INDEX_NONE ? nullptr : &Table[I];
	}
	int32 Remove(const ElementType& Element)
	{
		const int32 I = Table.FindIndex(Element);
		if (I == INDEX_NONE) return 0;
		Table.RemoveIndexes({I});
		return 1;
	}
	void Empty() { Table.Empty(); }
	void Reset() { Table.Empty(); }
	TArray<ElementType> Array() const
	{
		TArray<ElementType> Result;
		for (const ElementType& E : Table) Result.Add(E);
		return Result;
	}
	template <typename ContainerType>
	void Append(const ContainerType& Elements)
	{
		for (const ElementType& E : Elements) Add(E);
	}

	// Iteration is read-only: changing an element in place would break its hash.
	auto begin() const { return Table.begin(); }
	auto end() const { return Table.end(); }

private:
	StandIn::TOrderedHashTable<ElementType, ElementType, FSelf> Table;
};
