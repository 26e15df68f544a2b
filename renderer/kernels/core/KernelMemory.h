#pragma once
// Memory of kernel records and of the arrays they own: 16-byte aligned, so
// that 4-lane fields load and store aligned, and zero-filled, so that no
// field starts out undefined. Compiled once, outside the two kernel builds.

#include <cstddef>

namespace zelvin {

// Null when the memory is not available.
void* kernelAlloc(std::size_t bytes);
// Accepts null.
void kernelFree(void* memory);

} // namespace zelvin
