/*
 * Finds the instruction set level, 0 to 6, from what the processor reports and which registers the
 * operating system saves, and keeps it in one atomic. kernelLevel reads that cache and falls back
 * to resolveKernelLevel, which detects and stores on first use. forceKernelLevel overwrites the
 * cache; forcing -1 makes the next query detect again.
 */
#include "core/dispatch/CpuLevel.h"

#include <cpuid.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zelvin {

namespace {

struct CpuidRegs {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

CpuidRegs cpuid(unsigned leaf, unsigned subleaf = 0) {
  CpuidRegs r;
  // An unsupported leaf reads as all zeros, so its feature tests fail and detection settles on a
  // lower level.
  if (!__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx)) return CpuidRegs{};
  return r;
}

// Register state the operating system saves (XCR0); needs OSXSAVE.
uint64_t xgetbv0() {
  uint32_t lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (uint64_t(hi) << 32) | lo;
}

bool has(unsigned reg, unsigned bits) { return (reg & bits) == bits; }

} // namespace

int detectKernelLevel() {
  const CpuidRegs l1 = cpuid(1);
  if (!has(l1.edx, bit_SSE2)) {
    std::fputs("zelvin kernels: this processor has no SSE2\n", stderr);
    std::abort();
  }
  // The SSE4.1 build may also use the SSE3 and SSSE3 instructions.
  if (!has(l1.ecx, bit_SSE3 | bit_SSSE3 | bit_SSE4_1)) return 0;

  // Without OSXSAVE the xgetbv instruction faults, so the state counts as not saved. A processor
  // with AVX then still gets level 1.
  const uint64_t xcr0 = has(l1.ecx, bit_OSXSAVE) ? xgetbv0() : 0;
  const bool ymmSaved = (xcr0 & 0x6) == 0x6;
  const bool zmmSaved = (xcr0 & 0xe6) == 0xe6;
  if (!ymmSaved || !has(l1.ecx, bit_AVX)) return 1;
  if (!has(l1.ecx, bit_F16C | bit_RDRND)) return 2;

  const CpuidRegs l7 = cpuid(7, 0);
  if (!has(l7.ebx, bit_AVX2 | bit_BMI | bit_BMI2) || !has(l1.ecx, bit_FMA)) return 3;
  // Tested from the richer set down; a processor with AVX-512 whose zmm state is not saved gets 4.
  if (zmmSaved && has(l7.ebx, bit_AVX512F | bit_AVX512CD | bit_AVX512DQ | bit_AVX512BW | bit_AVX512VL)) return 6;
  if (zmmSaved && has(l7.ebx, bit_AVX512F | bit_AVX512CD | bit_AVX512ER | bit_AVX512PF)) return 5;
  return 4;
}

namespace detail {

std::atomic<int> cachedKernelLevel{-1};

int resolveKernelLevel() {
  int level = cachedKernelLevel.load(std::memory_order_relaxed);
  if (level == -1) {
    // Concurrent first calls compute and store the same value.
    level = detectKernelLevel();
    cachedKernelLevel.store(level, std::memory_order_relaxed);
  }
  // Reached only by a forced level below -1, as -1 itself was replaced by detection above.
  if (level < 0) {
    std::fputs("zelvin kernels: no usable instruction set\n", stderr);
    std::abort();
  }
  return level;
}

} // namespace detail

int kernelLevel() {
  const int level = detail::cachedKernelLevel.load(std::memory_order_relaxed);
  return level >= 0 ? level : detail::resolveKernelLevel();
}

void forceKernelLevel(int level) { detail::cachedKernelLevel.store(level, std::memory_order_relaxed); }

} // namespace zelvin
