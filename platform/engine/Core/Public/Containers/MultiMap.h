#pragma once

// TMultiMap: any number of values per key (repeated pairs allowed), all
// pairs in insertion order.

#include "Containers/PairTable.h"

template <typename KeyType, typename ValueType>
class TMultiMap : public StandIn::TPairTable<KeyType, ValueType>
{
	using Base = StandIn::TPairTable<KeyType, ValueType>;
	using Base::Table;

public:
	using typename Base::ElementType;

	using Base::Num;
	int32 Num(const KeyType& Key) const
	{
		std::vector<int32> Positions;
		Table.FindAllIndexes(Key, Positions);
		return static_cast<int32>(Positions.size());
	}

	ValueType& Add(const KeyType& Key, const ValueType& Value) { return Table[Table.Append(Key, Value)].Value; }
	ValueType& AddUnique(const KeyType& Key, const ValueType& Value)
	{
		if (ValueType* Existing = FindPair(Key, Value)) return *Existing;
		return Add(Key, Value);
	}

	// The first value stored under the key, or null.
	ValueType* Find(const KeyType& Key)
	{
		const int32 I = Table.FindIndex(Key);
		return I == INDEX_NONE ? nullptr : &Table[I].Value;
	}
	ValueType* FindPair(const KeyType& Key, const ValueType& Value)
	{
		std::vector<int32> Positions;
		Table.FindAllIndexes(Key, Positions);
		for (int32 P : Positions)
		{
			if (Table[P].Value == Value) return &Table[P].Value;
		}
		return nullptr;
	}
	// Appends every value stored under the key, in insertion order.
	void MultiFind(const KeyType& Key, TArray<ValueType>& OutValues, bool /*bMaintainOrder*/ = false) const
	{
		std::vector<int32> Positions;
		Table.FindAllIndexes(Key, Positions);
		for (int32 P : Positions) OutValues.Add(Table[P].Value);
	}

	// Removes every pair with the key.
	int32 Remove(const KeyType& Key)
	{
		std::vector<int32> Positions;
		Table.FindAllIndexes(Key, Positions);
		Table.RemoveIndexes(Positions);
		return static_cast<int32>(Positions.size());
	}
	// Removes every pair equal to (Key, Value).
	int32 Remove(const KeyType& Key, const ValueType& Value)
	{
		std::vector<int32> Positions;
		Table.FindAllIndexes(Key, Positions);
		std::vector<int32> Matching;
		for (int32 P : Positions)
		{
			if (Table[P].Value == Value) Matching.push_back(P);
		}
		Table.RemoveIndexes(Matching);
		return static_cast<int32>(Matching.size());
	}
	int32 RemoveSingle(const KeyType& Key, const ValueType& Value)
	{
		std::vector<int32> Positions;
		Table.FindAllIndexes(Key, Positions);
		for (int32 P : Positions)
		{
			if (Table[P].Value == Value)
			{
				Table.RemoveIndexes({P});
				return 1;
			}
		}
		return 0;
	}
};
