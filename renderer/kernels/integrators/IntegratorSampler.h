#pragma once
// The sampler layout the element and fast path tracers share: the class
// tables from the generator seeded with 5741, the pixel, lens and time
// dimensions, up to 12 light slots and the bounce dimensions.

#include "core/sampler/PrecomputedSampler.h"

ZELVIN_KERNEL_BEGIN

struct Scene;
struct Filter;

struct SamplerLayout {
  int32_t classes;          // sample-set classes
  int32_t samplesPerPixel;
  int32_t pathDimensions;   // of each kind, for the bounces
  Filter* filter;
};

// Lays the sampler out for the scene's first 1024 lights; every light's
// selection probability becomes slots / lights. Writes the first bounce
// dimensions. False, with the sampler not ready, when storage could not
// be had.
bool layoutSampler(PrecomputedSampler& sampler, const SamplerLayout& layout, const Scene* scene, int32_t& dim2Base,
                   int32_t& dim1Base);

// A layout made in the middle of a sample block has no sets yet: generate
// the block that holds iteration.
inline void prepareFreshLayout(PrecomputedSampler& sampler, int32_t iteration) {
  if (iteration % 64 != 0) PrecomputedSampler__prepareSamples(&sampler, iteration - iteration % 64, 0);
}

ZELVIN_KERNEL_END
