/*
 * Pairs sit in one hash table that records each pair's position, and methods look a key up there
 * before they read, replace, append or remove. Adding goes through Emplace, except in FindOrAdd,
 * which appends for itself. References and pointers handed out point into the table's vector, so a
 * later add that grows it, or a removal that closes holes, can leave them dangling.
 */
#pragma once

// TMap: one value per key, pairs kept in insertion order. Adding a key that
// is already present (for FString keys: in any letter case) replaces the
// stored key text and value in place, keeping the pair's position.

#include "Containers/PairTable.h"

template <typename KeyType, typename ValueType>
class TMap : public StandIn::TPairTable<KeyType, ValueType>
{
	using Base = StandIn::TPairTable<KeyType, ValueType>;
	using Base::Table;

public:
	using typename Base::ElementType;

	TMap() = default;
	TMap(std::initializer_list<ElementType> Init)
	{
		// A repeated key keeps its first place but takes the last value: {A,1}, {B,2}, {A,3} gives
		// A=3, then B=2.
		for (const ElementType& P : Init) Add(P.Key, P.Value);
	}

	using Base::Num;

	ValueType& Add(const KeyType& Key, const ValueType& Value) { return Emplace(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return Emplace(Key, std::move(Value)); }
	ValueType& Add(const KeyType& Key) { return Emplace(Key, ValueType()); }
	template <typename K, typename V>
	ValueType& Emplace(K&& Key, V&& Value)
	{
		// Built before the look-up so that one key object is hashed once, compared, then moved
		// into the table.
		KeyType NewKey(std::forward<K>(Key));
		const uint32 Hash = GetTypeHash(NewKey);
		const int32 Existing = Table.FindIndexHashed(Hash, NewKey);
		if (Existing != INDEX_NONE)
		{
			Table[Existing].Key = std::move(NewKey);
			Table[Existing].Value = ValueType(std::forward<V>(Value));
			return Table[Existing].Value;
		}
		// The value is constructed before the append, so an argument referring to a value in this
		// map is read before the vector can reallocate. The returned position is used because
		// appending may close holes and shift it.
		return Table[Table.AppendHashed(Hash, std::move(NewKey), ValueType(std::forward<V>(Value)))].Value;
	}

	ValueType* Find(const KeyType& Key)
	{
		const int32 I = Table.FindIndex(Key);
		return I == INDEX_NONE ? nullptr : &Table[I].Value;
	}
	const ValueType* Find(const KeyType& Key) const
	{
		const int32 I = Table.FindIndex(Key);
		return I == INDEX_NONE ? nullptr : &Table[I].Value;
	}
	ValueType& FindOrAdd(const KeyType& Key)
	{
		// Unlike Add, a hit leaves the stored key text and value untouched.
		if (ValueType* Existing = Find(Key)) return *Existing;
		return Table[Table.Append(Key, ValueType())].Value;
	}
	ValueType& FindChecked(const KeyType& Key)
	{
		ValueType* Value = Find(Key);
		checkf(Value, TEXT("TMap::FindChecked: key not found"));
		return *Value;
	}
	const ValueType& FindChecked(const KeyType& Key) const
	{
		const ValueType* Value = Find(Key);
		checkf(Value, TEXT("TMap::FindChecked: key not found"));
		return *Value;
	}
	// A copy of the value, or a value-initialised one when the key is absent.
	ValueType FindRef(const KeyType& Key) const
	{
		const ValueType* Value = Find(Key);
		return Value ? *Value : ValueType();
	}
	ValueType& operator[](const KeyType& Key) { return FindChecked(Key); }
	const ValueType& operator[](const KeyType& Key) const { return FindChecked(Key); }

	int32 Remove(const KeyType& Key)
	{
		const int32 I = Table.FindIndex(Key);
		if (I == INDEX_NONE) return 0;
		// Usually this only leaves a hole. With 20 pairs, the 17th removal closes the holes and
		// moves the remaining pairs, since 17 exceeds 16 and 34 exceeds 20.
		Table.RemoveIndexes({I});
		return 1;
	}

	int32 GetKeys(TArray<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Table) OutKeys.Add(Pair.Key);
		return OutKeys.Num();
	}
	void GenerateValueArray(TArray<ValueType>& OutValues) const
	{
		OutValues.Reset();
		for (const ElementType& Pair : Table) OutValues.Add(Pair.Value);
	}
};
