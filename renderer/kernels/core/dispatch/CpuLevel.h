#pragma once
// Processor level of the kernels, detected once per process.
//   0 SSE2, 1 SSE4.1, 2 AVX, 3 AVX with F16C and RDRAND, 4 AVX2,
//   5 AVX-512 (F, CD, ER, PF), 6 AVX-512 (F, CD, DQ, BW, VL).
// Level 1 and above run the SSE4.1 build of the kernels, level 0 the SSE2
// build. Compiled once, outside the two kernel builds.

#include <atomic>

namespace zelvin {

// Reads the processor's feature flags; aborts the process without SSE2.
int detectKernelLevel();

// The cached level (detected on first use).
int kernelLevel();

// Test hook: makes every entry point behave as on a processor of the given
// level. -1 forgets the forced value; the next call detects again.
void forceKernelLevel(int level);

namespace detail {
extern std::atomic<int> cachedKernelLevel; // -1 until detected
// Detects when the cache holds -1; aborts on any other negative value.
int resolveKernelLevel();
} // namespace detail

} // namespace zelvin
