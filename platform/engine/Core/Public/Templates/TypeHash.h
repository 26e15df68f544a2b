/*
 * Reduces keys to 32 bits. Small integers pass through unchanged, wider ones are folded, and
 * floats, pointers and enums are first turned into integers. Compound types join their members'
 * hashes with HashCombine.
 */
#pragma once

// GetTypeHash for the key types of TSet and TMap. Class types supply their
// own overload next to the type (found by argument-dependent lookup).

#include "CoreTypes.h"

#include <cstring>
#include <type_traits>

inline uint32 HashCombine(uint32 A, uint32 B)
{
	// Depends on the order: HashCombine(0, 1) is 0x9e3779ba, HashCombine(1, 0) is 0x9e3779f8.
	return A ^ (B + 0x9e3779b9u + (A << 6) + (A >> 2));
}

inline uint32 GetTypeHash(uint64 Value)
{
	// Multiplication binds before ^, so the high half is scrambled and then mixed in; a value
	// below 2^32 hashes to itself.
	return static_cast<uint32>(Value) ^ static_cast<uint32>(Value >> 32) * 0x9e3779b9u;
}
inline uint32 GetTypeHash(int64 Value)
{
	return GetTypeHash(static_cast<uint64>(Value));
}
inline uint32 GetTypeHash(uint32 Value)
{
	return Value;
}
inline uint32 GetTypeHash(int32 Value)
{
	return static_cast<uint32>(Value);
}
inline uint32 GetTypeHash(uint16 Value)
{
	return Value;
}
inline uint32 GetTypeHash(int16 Value)
{
	return static_cast<uint32>(Value);
}
inline uint32 GetTypeHash(uint8 Value)
{
	return Value;
}
inline uint32 GetTypeHash(int8 Value)
{
	return static_cast<uint32>(Value);
}
inline uint32 GetTypeHash(bool Value)
{
	return Value ? 1u : 0u;
}
inline uint32 GetTypeHash(wchar_t Value)
{
	return static_cast<uint32>(Value);
}
inline uint32 GetTypeHash(char Value)
{
	return static_cast<uint32>(Value);
}
inline uint32 GetTypeHash(float Value)
{
	uint32 Bits;
	// Copying the bytes reads the bit pattern without breaking the aliasing rules.
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return Bits;
}
inline uint32 GetTypeHash(double Value)
{
	uint64 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return GetTypeHash(Bits);
}

template <typename T>
inline uint32 GetTypeHash(T* Pointer)
{
	const UPTRINT Address = reinterpret_cast<UPTRINT>(Pointer);
	// Allocations are aligned: drop the low bits that never differ.
	return GetTypeHash(static_cast<uint64>(Address >> 4));
}

template <typename EnumType, typename = std::enable_if_t<std::is_enum_v<EnumType>>>
inline uint32 GetTypeHash(EnumType Value)
{
	// The integer overloads must be declared above this, since argument-dependent lookup does not
	// apply to built-in types.
	return GetTypeHash(static_cast<std::underlying_type_t<EnumType>>(Value));
}
