#include "core/KernelMemory.h"

#include <cstdlib>

namespace zelvin {

void* kernelAlloc(std::size_t bytes) {
  // The C allocator aligns every block to 16 bytes on x86-64, and calloc
  // takes fresh pages from the system already zeroed: a large buffer costs
  // no pages until it is written.
  // The size goes up to whole 16-byte units, so that 4-lane loads at an
  // array's end stay inside the block.
  static_assert(alignof(std::max_align_t) >= 16, "kernel records need 16-byte aligned blocks");
  const std::size_t rounded = ((bytes ? bytes : 1) + 15) & ~std::size_t(15);
  if (rounded < bytes) return nullptr;
  return std::calloc(rounded, 1);
}

void kernelFree(void* memory) { std::free(memory); }

void* kernelAllocOrThrow(std::size_t bytes) {
  void* memory = kernelAlloc(bytes);
  if (!memory) throw std::bad_alloc();
  return memory;
}

} // namespace zelvin
