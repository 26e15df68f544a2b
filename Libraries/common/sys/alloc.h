#pragma once

#include <cstddef>

namespace zelvin {

// Anonymous private read-write mappings of whole pages.
void* os_malloc(size_t bytes);
void* os_reserve(size_t bytes); // no swap space reserved up front
void os_commit(void* ptr, size_t bytes);
void os_free(void* ptr, size_t bytes);

// Heap block whose start is a multiple of `align` (a power of two); null
// for 0 bytes. Release with alignedFree only.
void* alignedMalloc(size_t bytes, size_t align);
void alignedFree(const void* ptr);

} // namespace zelvin
