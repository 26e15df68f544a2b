#pragma once

// Storage for the large index tables of the object, world and GUID
// registries: a look-up there lands on a random slot, so with hundreds of
// thousands of entries nearly every look-up also misses the address
// translation cache. Allocations of a few huge pages or more are taken
// aligned to the huge page and the system is asked to back them with huge
// pages (where it does not, they behave as any other memory).

#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace StandIn
{
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

inline void* AllocateLargeTable(std::size_t Bytes)
{
	if (Bytes < 2 * HugePageBytes) return ::operator new(Bytes);
	const std::size_t Rounded = (Bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
	void* Memory = std::aligned_alloc(HugePageBytes, Rounded);
	if (!Memory) throw std::bad_alloc();
	madvise(Memory, Rounded, MADV_HUGEPAGE);
	return Memory;
}

inline void FreeLargeTable(void* Memory, std::size_t Bytes)
{
	if (Bytes < 2 * HugePageBytes)
		::operator delete(Memory);
	else
		std::free(Memory);
}

template <typename T>
struct TLargeTableAllocator
{
	using value_type = T;

	TLargeTableAllocator() = default;
	template <typename U>
	TLargeTableAllocator(const TLargeTableAllocator<U>&) noexcept
	{
	}

	T* allocate(std::size_t Count) { return static_cast<T*>(AllocateLargeTable(Count * sizeof(T))); }
	void deallocate(T* Memory, std::size_t Count) noexcept { FreeLargeTable(Memory, Count * sizeof(T)); }

	template <typename U>
	bool operator==(const TLargeTableAllocator<U>&) const noexcept
	{
		return true;
	}
	template <typename U>
	bool operator!=(const TLargeTableAllocator<U>&) const noexcept
	{
		return false;
	}
};
}
