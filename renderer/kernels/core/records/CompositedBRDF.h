#pragma once
// CompositedBRDF: the components a material's shade chose for one group of
// lanes at one hit, with a 16 KiB scratch for per-lane components. It is
// cleared, filled by one shade call, read by the integrator, then reused;
// it belongs to one rendering thread. Code that reads the components
// includes brdfs/CompositedBRDF.h, which adds their header.
//
//   CompositedBRDF__clear(brdf);
//   if (void* at = CompositedBRDF__reserve(brdf, sizeof(MyLobe))) {
//     MyLobe* lobe = static_cast<MyLobe*>(at);  ...fill it...
//     CompositedBRDF__add(brdf, &lobe->base);
//   }

#include <cstdint>

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct BRDF;

constexpr uint32_t maxComponents = 8;
constexpr uint32_t kCompositedBRDFScratchBytes = 16384;

struct CompositedBRDF {
  alignas(16) uint8_t scratch[kCompositedBRDFScratchBytes];
  uint32_t cursor;                  // bytes of the scratch handed out
  const BRDF* brdfs[maxComponents]; // in the order they were added
  uint32_t numBrdfs;
  uint32_t type; // OR of the components' kinds
};

// Count, cursor and kinds to 0; the scratch is left as it is.
inline void CompositedBRDF__clear(CompositedBRDF& brdf) {
  brdf.cursor = 0;
  brdf.numBrdfs = 0;
  brdf.type = 0;
}

// n bytes of the scratch at a multiple of 64 from its start, or null when
// the scratch is exhausted (the cursor still advances, so later
// reservations fail as well).
void* CompositedBRDF__reserve(CompositedBRDF& brdf, uint32_t bytes);

// Appends a component; a ninth one is an invariant violation that stops
// the process.
void CompositedBRDF__add(CompositedBRDF& brdf, const BRDF* component);

ZELVIN_KERNEL_END
