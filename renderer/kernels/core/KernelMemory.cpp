#include "core/KernelMemory.h"

#include <cstdlib>
#include <cstring>

namespace zelvin {

void* kernelAlloc(std::size_t bytes) {
  // aligned_alloc wants a multiple of the alignment; never ask for 0 bytes.
  const std::size_t rounded = ((bytes ? bytes : 1) + 15) & ~std::size_t(15);
  if (rounded < bytes) return nullptr;
  void* memory = std::aligned_alloc(16, rounded);
  if (memory) std::memset(memory, 0, rounded);
  return memory;
}

void kernelFree(void* memory) { std::free(memory); }

} // namespace zelvin
