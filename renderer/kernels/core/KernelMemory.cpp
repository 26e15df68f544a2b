#include "core/KernelMemory.h"

#include <cstdlib>

namespace zelvin {

void* kernelAlloc(std::size_t bytes) {
  // The C allocator aligns every block to 16 bytes on x86-64, and calloc
  // takes fresh pages from the system already zeroed: a large buffer costs
  // no pages until it is written.
  static_assert(alignof(std::max_align_t) >= 16, "kernel records need 16-byte aligned blocks");
  return std::calloc(bytes ? bytes : 1, 1);
}

void kernelFree(void* memory) { std::free(memory); }

void* kernelAllocOrThrow(std::size_t bytes) {
  void* memory = kernelAlloc(bytes);
  if (!memory) throw std::bad_alloc();
  return memory;
}

} // namespace zelvin
