/*
 * Provides page mappings straight from the kernel and aligned heap blocks. A mapping's size has to
 * be passed back on release, while a heap block carries what alignedFree needs just before its
 * start.
 */
#include "sys/alloc.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zelvin {

static void* mapAnonymous(size_t bytes, int extraFlags, const char* error) {
  void* ptr = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | extraFlags, -1, 0);
  if (ptr == MAP_FAILED) throw std::runtime_error(error);
  return ptr;
}

void* os_malloc(size_t bytes) { return mapAnonymous(bytes, 0, "memory allocation failed"); }

void* os_reserve(size_t bytes) { return mapAnonymous(bytes, MAP_NORESERVE, "memory reserve failed"); }

// Nothing to do: reserved pages are already readable and writable, and the kernel supplies memory
// on first touch.
void os_commit(void*, size_t) {}

void os_free(void* ptr, size_t bytes) {
  if (munmap(ptr, bytes) != 0) throw std::runtime_error("memory free failed");
}

// The block's start lies `offset` bytes before the aligned pointer; the
// offset is kept as an int32 in the 4 bytes just before it.
void* alignedMalloc(size_t bytes, size_t align) {
  if (bytes == 0) return nullptr;
  const size_t extra = align + 4;
  if (bytes > SIZE_MAX - extra) throw std::runtime_error("memory allocation failed");
  char* block = static_cast<char*>(std::malloc(bytes + extra));
  if (!block) throw std::runtime_error("memory allocation failed");
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  // The offset runs from 5 to align + 4, so the 4 bytes before the result always lie inside the
  // block. With align 16 and a start ending in hex 8, it is 20 - 12 = 8.
  const int32_t offset = int32_t(align + 4 - ((start + 4) & (align - 1)));
  char* aligned = block + offset;
  std::memcpy(aligned - 4, &offset, sizeof offset);
  return aligned;
}

void alignedFree(const void* ptr) {
  if (!ptr) return;
  const char* aligned = static_cast<const char*>(ptr);
  int32_t offset;
  std::memcpy(&offset, aligned - 4, sizeof offset);
  std::free(const_cast<char*>(aligned - offset));
}

} // namespace zelvin
