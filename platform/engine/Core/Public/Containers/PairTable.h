#pragma once

// What TMap and TMultiMap share: key-value pairs in insertion order.

#include "Containers/OrderedHashTable.h"
#include "Templates/Pair.h"

namespace StandIn
{
template <typename KeyType, typename ValueType>
class TPairTable
{
public:
	using ElementType = TPair<KeyType, ValueType>;

	int32 Num() const { return Table.Num(); }
	void Empty() { Table.Empty(); }
	void Reset() { Table.Empty(); }
	// Room for Number pairs in all.
	void Reserve(int32 Number) { Table.Reserve(Number); }
	bool Contains(const KeyType& Key) const { return Table.FindIndex(Key) != INDEX_NONE; }

	// Iteration yields TPair<Key, Value>; change values, never keys.
	auto begin() { return Table.begin(); }
	auto end() { return Table.end(); }
	auto begin() const { return Table.begin(); }
	auto end() const { return Table.end(); }

protected:
	struct FKeyOf
	{
		static const KeyType& Get(const ElementType& Pair) { return Pair.Key; }
	};
	TOrderedHashTable<ElementType, KeyType, FKeyOf> Table;
};
}
