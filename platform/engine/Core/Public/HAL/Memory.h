#pragma once

// The engine allocator. The game module's global operator new/delete call
// these, so they never allocate through operator new themselves. Malloc and
// Realloc return null when memory is exhausted; Malloc(0) returns a unique
// pointer. Blocks of any alignment are released with Free.

#include "CoreTypes.h"

#include <cstring>

struct FMemory
{
	// Alignment 0 means the platform default (16 bytes).
	static void* Malloc(SIZE_T Count, uint32 Alignment = 0);
	static void* Realloc(void* Original, SIZE_T Count, uint32 Alignment = 0);
	static void Free(void* Original);

	static void* Memcpy(void* Dest, const void* Src, SIZE_T Count) { return std::memcpy(Dest, Src, Count); }
	static void* Memset(void* Dest, uint8 Char, SIZE_T Count) { return std::memset(Dest, Char, Count); }
	static int32 Memcmp(const void* A, const void* B, SIZE_T Count) { return std::memcmp(A, B, Count); }
};
