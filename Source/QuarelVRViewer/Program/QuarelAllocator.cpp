// All heap allocation of the viewer's process goes through the engine
// allocator: the global allocation and deallocation operators are replaced
// here, in the executable only.

#include "HAL/Memory.h"

#include <cstddef>
#include <new>

namespace
{
// The allocator takes a 32-bit alignment while align_val_t is as wide as size_t, so the value has
// to fit in 32 bits.
uint32 AlignmentOf(std::align_val_t Alignment)
{
	return static_cast<uint32>(Alignment);
}

// The standard contract of a throwing operator new: ask the new-handler for
// memory until the allocator succeeds, and fail only without a handler.
void* AllocateOrThrow(std::size_t Size, uint32 Alignment)
{
	// A handler may have freed memory, so the same request is tried again after each call. The
	// loop ends with a block, with bad_alloc when there is no handler, or with whatever the
	// handler throws.
	for (;;)
	{
		if (void* Block = FMemory::Malloc(Size, Alignment)) return Block;
		// Read anew on each pass, because a handler may install another one or remove itself.
		std::new_handler Handler = std::get_new_handler();
		if (!Handler) throw std::bad_alloc();
		Handler();
	}
}

// Goes through the throwing path so that the nothrow forms ask the new-handler too, and then turns
// failure into null.
void* AllocateOrNull(std::size_t Size, uint32 Alignment) noexcept
{
	// An exception leaving a noexcept function would end the process, so the catch takes anything
	// a handler throws and not just bad_alloc.
	try
	{
		return AllocateOrThrow(Size, Alignment);
	}
	catch (...)
	{
		return nullptr;
	}
}
}

void* operator new(std::size_t Size)
{
	// The caller asked for no particular alignment, so 0 is passed.
	return AllocateOrThrow(Size, 0);
}
void* operator new[](std::size_t Size)
{
	return AllocateOrThrow(Size, 0);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
	return AllocateOrNull(Size, 0);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
	return AllocateOrNull(Size, 0);
}
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
	return AllocateOrThrow(Size, AlignmentOf(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
	return AllocateOrThrow(Size, AlignmentOf(Alignment));
}
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
	return AllocateOrNull(Size, AlignmentOf(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
	return AllocateOrNull(Size, AlignmentOf(Alignment));
}

// Each delete form below ends in the same FMemory::Free, which takes neither size nor alignment,
// so it does not matter which form the compiler picks for a block.
void operator delete(void* Block) noexcept
{
	FMemory::Free(Block);
}
void operator delete[](void* Block) noexcept
{
	FMemory::Free(Block);
}
void operator delete(void* Block, std::size_t) noexcept
{
	FMemory::Free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept
{
	FMemory::Free(Block);
}
// The language calls the nothrow forms when a constructor throws after a nothrow new; a plain
// delete expression does not use them.
void operator delete(void* Block, const std::nothrow_t&) noexcept
{
	FMemory::Free(Block);
}
void operator delete[](void* Block, const std::nothrow_t&) noexcept
{
	FMemory::Free(Block);
}
// Needed beside the aligned new forms: without it the standard library's own aligned delete would
// be given a block of the engine allocator.
void operator delete(void* Block, std::align_val_t) noexcept
{
	FMemory::Free(Block);
}
void operator delete[](void* Block, std::align_val_t) noexcept
{
	FMemory::Free(Block);
}
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept
{
	FMemory::Free(Block);
}
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept
{
	FMemory::Free(Block);
}
void operator delete(void* Block, std::align_val_t, const std::nothrow_t&) noexcept
{
	FMemory::Free(Block);
}
void operator delete[](void* Block, std::align_val_t, const std::nothrow_t&) noexcept
{
	FMemory::Free(Block);
}
