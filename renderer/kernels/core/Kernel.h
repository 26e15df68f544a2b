#pragma once
// Every kernel source is compiled twice (cmake/QuarelKernels.cmake): once with
// ZELVIN_ISA=sse2 and once with ZELVIN_ISA=sse41. All kernel code lives in
// the namespace of its build, so that inline functions of one build are never
// linked in place of the other's.

#if !defined(ZELVIN_ISA) || !defined(ZELVIN_ISA_LEVEL)
#error "kernel sources are built through quarel_kernel_library(), which defines ZELVIN_ISA"
#endif

#define ZELVIN_KERNEL_BEGIN \
  namespace zelvin {        \
  namespace ZELVIN_ISA {
#define ZELVIN_KERNEL_END \
  }                       \
  }

#define ZELVIN_CAT_(a, b) a##b
#define ZELVIN_CAT(a, b) ZELVIN_CAT_(a, b)

// A test suite name that differs between the two builds of a test source.
#define ZELVIN_ISA_SUITE(name) ZELVIN_CAT(name, ZELVIN_CAT(_, ZELVIN_ISA))

#include "core/dispatch/EntryDispatch.h"
