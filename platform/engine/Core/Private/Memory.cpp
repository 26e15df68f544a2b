/*
 * Allocates through malloc, or through posix_memalign when the alignment exceeds 16. Both kinds of
 * block can be released with std::free, so Free needs no record of the path taken.
 */
#include "HAL/Memory.h"

#include <malloc.h>
#include <cstdlib>

namespace
{
// What malloc already guarantees on this platform.
constexpr uint32 DefaultAlignment = 16;

bool NeedsAlignedPath(uint32 Alignment)
{
	return Alignment > DefaultAlignment;
}
}

void* FMemory::Malloc(SIZE_T Count, uint32 Alignment)
{
	// A request for zero bytes takes one byte, so that null means failure alone.
	const SIZE_T Size = Count > 0 ? Count : 1;
	if (!NeedsAlignedPath(Alignment)) return std::malloc(Size);
	void* Result = nullptr;
	const SIZE_T Align = Alignment < sizeof(void*) ? sizeof(void*) : Alignment;
	return posix_memalign(&Result, Align, Size) == 0 ? Result : nullptr;
}

void* FMemory::Realloc(void* Original, SIZE_T Count, uint32 Alignment)
{
	if (!Original) return Malloc(Count, Alignment);
	if (Count == 0)
	{
		Free(Original);
		return nullptr;
	}
	if (!NeedsAlignedPath(Alignment)) return std::realloc(Original, Count);
	// realloc would lose the alignment: move the block by hand.
	void* Result = Malloc(Count, Alignment);
	// On failure the original block is untouched and still belongs to the caller, as with realloc.
	if (!Result) return nullptr;
	const SIZE_T OldSize = malloc_usable_size(Original);
	// Copies the smaller size, so that neither block is overrun when shrinking or growing.
	std::memcpy(Result, Original, OldSize < Count ? OldSize : Count);
	Free(Original);
	return Result;
}

void FMemory::Free(void* Original)
{
	std::free(Original);
}
