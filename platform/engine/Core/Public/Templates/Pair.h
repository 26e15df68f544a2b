/*
 * A key and a value held together, with equality and hash both taking in the two halves, so equal
 * pairs hash alike if their members do.
 */
#pragma once

#include "Templates/TypeHash.h"

#include <utility>

template <typename KeyType, typename ValueType>
struct TPair
{
	KeyType Key;
	ValueType Value;

	TPair() = default;
	/* Forwarding moves from temporaries and copies from named objects. */
	template <typename K, typename V>
	TPair(K&& InKey, V&& InValue) : Key(std::forward<K>(InKey)), Value(std::forward<V>(InValue))
	{
	}

	bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }
	bool operator!=(const TPair& Other) const { return !(*this == Other); }
};

template <typename KeyType, typename ValueType>
uint32 GetTypeHash(const TPair<KeyType, ValueType>& Pair)
{
	return HashCombine(GetTypeHash(Pair.Key), GetTypeHash(Pair.Value));
}
