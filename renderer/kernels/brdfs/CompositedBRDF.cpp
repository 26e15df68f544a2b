/*
 * Hands out a composited BRDF's scratch by moving a cursor, and lists components while gathering
 * their kind bits.
 */
#include "brdfs/CompositedBRDF.h"

#include <cstdio>
#include <cstdlib>

ZELVIN_KERNEL_BEGIN

void* CompositedBRDF__reserve(CompositedBRDF& brdf, uint32_t bytes) {
  const uint64_t start = brdf.cursor;
  const uint64_t end = (start + bytes + 63) & ~uint64_t(63);
  // A failed request moves the cursor too, so later ones also fail; clamping keeps it from
  // wrapping back into range.
  brdf.cursor = end > 0xffffffffu ? 0xffffffffu : uint32_t(end);
  if (end > kCompositedBRDFScratchBytes) return nullptr;
  return brdf.scratch + start;
}

void CompositedBRDF__add(CompositedBRDF& brdf, const BRDF* component) {
  if (!(brdf.numBrdfs < maxComponents)) {
    std::puts("../brdfs/compositedbrdf:59:3: Assertion failed: this->numBrdfs < maxComponents");
    std::fflush(stdout);
    std::abort();
  }
  brdf.brdfs[brdf.numBrdfs++] = component;
  brdf.type |= component->type;
}

ZELVIN_KERNEL_END
