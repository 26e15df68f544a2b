#pragma once

// TSet: unique elements in insertion order (removal keeps the order of the rest).
// KeyFuncs name the part of an element that is its key (GetSetKey); keys
// match and hash with their own operator== and GetTypeHash.

#include "Containers/ContainersFwd.h"
#include "Containers/OrderedHashTable.h"

template <typename ElementType, typename InKeyType, bool bInAllowDuplicateKeys = false>
struct BaseKeyFuncs
{
	using KeyType = InKeyType;
	using KeyInitType = const InKeyType&;
	using ElementInitType = const ElementType&;
	static_assert(!bInAllowDuplicateKeys, "sets with duplicate keys are not supported");
};

template <typename ElementType, bool bInAllowDuplicateKeys = false>
struct DefaultKeyFuncs : BaseKeyFuncs<ElementType, ElementType, bInAllowDuplicateKeys>
{
	static const ElementType& GetSetKey(const ElementType& Element) { return Element; }
};

// An element's place in a set; it stays valid until an element is removed.
class FSetElementId
{
public:
	FSetElementId() = default;
	bool IsValidId() const { return Index != INDEX_NONE; }
	int32 AsInteger() const { return Index; }
	static FSetElementId FromInteger(int32 Integer) { return FSetElementId(Integer); }
	friend bool operator==(FSetElementId A, FSetElementId B) { return A.Index == B.Index; }

private:
	explicit FSetElementId(int32 InIndex) : Index(InIndex) {}
	int32 Index = INDEX_NONE;
};

template <typename ElementType, typename KeyFuncs>
class TSet
{
	using KeyInitType = typename KeyFuncs::KeyInitType;
	struct FKeyOf
	{
		static KeyInitType Get(const ElementType& Element) { return KeyFuncs::GetSetKey(Element); }
	};

public:
	TSet() = default;
	TSet(std::initializer_list<ElementType> Init)
	{
		for (const ElementType& E : Init) Add(E);
	}

	int32 Num() const { return Table.Num(); }

	// Adds the element; an equal element already present is replaced in place.
	FSetElementId Add(const ElementType& Element, bool* bIsAlreadyInSet = nullptr) { return Emplace(Element, bIsAlreadyInSet); }
	FSetElementId Add(ElementType&& Element, bool* bIsAlreadyInSet = nullptr) { return Emplace(std::move(Element), bIsAlreadyInSet); }
	template <typename ArgType>
	FSetElementId Emplace(ArgType&& Arg, bool* bIsAlreadyInSet = nullptr)
	{
		ElementType Element(std::forward<ArgType>(Arg));
		const uint32 Hash = GetTypeHash(KeyFuncs::GetSetKey(Element));
		const int32 Existing = Table.FindIndexHashed(Hash, KeyFuncs::GetSetKey(Element));
		if (bIsAlreadyInSet) *bIsAlreadyInSet = Existing != INDEX_NONE;
		if (Existing == INDEX_NONE) return FSetElementId::FromInteger(Table.AppendHashed(Hash, std::move(Element)));
		Table[Existing] = std::move(Element);
		return FSetElementId::FromInteger(Existing);
	}
	// Add for an element whose key's GetTypeHash is Hash (known from a
	// look-up just before), so that the key is hashed once.
	FSetElementId AddHashed(uint32 Hash, ElementType&& Element)
	{
		const int32 Existing = Table.FindIndexHashed(Hash, KeyFuncs::GetSetKey(Element));
		if (Existing == INDEX_NONE) return FSetElementId::FromInteger(Table.AppendHashed(Hash, std::move(Element)));
		Table[Existing] = std::move(Element);
		return FSetElementId::FromInteger(Existing);
	}
	bool Contains(KeyInitType Key) const { return Table.FindIndex(Key) != INDEX_NONE; }
	// FindId with the key's hash known.
	FSetElementId FindIdHashed(uint32 Hash, KeyInitType Key) const { return FSetElementId::FromInteger(Table.FindIndexHashed(Hash, Key)); }
	// Starts fetching what a look-up of a key of that hash reads first.
	void PrefetchHashed(uint32 Hash) const { Table.Prefetch(Hash); }
	// FindId for a key given in another form: Hash is GetTypeHash of the key
	// it stands for, and Matches(Key) tells a stored key it equals.
	template <typename MatchType>
	FSetElementId FindIdByHash(uint32 Hash, MatchType Matches) const
	{
		return FSetElementId::FromInteger(Table.FindIndexByHash(Hash, Matches));
	}
	FSetElementId FindId(KeyInitType Key) const { return FSetElementId::FromInteger(Table.FindIndex(Key)); }
	ElementType* Find(KeyInitType Key)
	{
		const int32 I = Table.FindIndex(Key);
		return I == INDEX_NONE ? nullptr : &Table[I];
	}
	const ElementType* Find(KeyInitType Key) const
	{
		const int32 I = Table.FindIndex(Key);
		return I == INDEX_NONE ? nullptr : &Table[I];
	}
	// The element at Id (from Add or FindId; checked).
	ElementType& operator[](FSetElementId Id)
	{
		checkf(Table.IsValidPosition(Id.AsInteger()), TEXT("TSet: invalid element id"));
		return Table[Id.AsInteger()];
	}
	const ElementType& operator[](FSetElementId Id) const
	{
		checkf(Table.IsValidPosition(Id.AsInteger()), TEXT("TSet: invalid element id"));
		return Table[Id.AsInteger()];
	}
	int32 Remove(KeyInitType Key)
	{
		const int32 I = Table.FindIndex(Key);
		if (I == INDEX_NONE) return 0;
		Table.RemoveIndexes({I});
		return 1;
	}
	void Empty() { Table.Empty(); }
	void Reset() { Table.Empty(); }
	// Room for Number elements in all.
	void Reserve(int32 Number) { Table.Reserve(Number); }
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
	StandIn::TOrderedHashTable<ElementType, typename KeyFuncs::KeyType, FKeyOf> Table;
};
