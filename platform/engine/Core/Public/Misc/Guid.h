/*
 * A 128-bit identifier in four words, where all zero means invalid. Equality and hash both read
 * the four words, so equal GUIDs hash alike.
 */
#pragma once

#include "Containers/UnrealString.h"

struct FGuid
{
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	FGuid() = default;
	FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

	// A random GUID, never the invalid all-zero one.
	static FGuid NewGuid();

	// One nonzero word is enough: {0, 0, 0, 1} is valid.
	bool IsValid() const { return (A | B | C | D) != 0; }

	friend bool operator==(const FGuid& X, const FGuid& Y) { return X.A == Y.A && X.B == Y.B && X.C == Y.C && X.D == Y.D; }
	friend bool operator!=(const FGuid& X, const FGuid& Y) { return !(X == Y); }
};

inline uint32 GetTypeHash(const FGuid& Guid)
{
	return HashCombine(HashCombine(Guid.A, Guid.B), HashCombine(Guid.C, Guid.D));
}
