#pragma once
// The tracers' sampler layout: the class tables from the generator seeded
// with 5741, the pixel, lens and time dimensions, up to 12 light slots and
// the bounce dimensions; and the preparation of a block of 64 passes.

#include "core/sampler/PrecomputedSampler.h"

ZELVIN_KERNEL_BEGIN

struct Scene;
struct Filter;

// Where the tracers' layouts differ: each keeps its own.
struct SamplerRules {
  // Every class from 1 on takes four draws: two scramble seeds, then two
  // offsets, kept (scaled by 1 / (2 classes)) or dropped. The spare seed
  // pair past the last class is drawn too, or left 0.
  bool keepClassOffsets;
  bool drawSparePair;
  // With at most 12 lights, each one's probability is slots x (1 / lights)
  // (else slots / lights); with more, each has that of its slot's share.
  bool probabilityByReciprocal;
};

constexpr SamplerRules kPathTracerSamplerRules{false, true, true};
constexpr SamplerRules kFastElementSamplerRules{true, false, false};

struct SamplerLayout {
  int32_t classes; // sample-set classes
  int32_t samplesPerPixel;
  int32_t bounceDimensions; // of each kind; negative counts as 0
  Filter* filter;
  SamplerRules rules;
};

// Lays the sampler out for the scene's lights (none without a scene): all of
// them go into the sampler, the 12 slots get dimensions, and each light
// gets the probability that a set samples it.
// Writes the first bounce dimensions. The sets are empty until prepared.
// False, with the sampler not ready, when storage could not be had.
bool layoutSampler(PrecomputedSampler& sampler, const SamplerLayout& layout, const Scene* scene, int32_t& dim2Base,
                   int32_t& dim1Base);

// A sampler laid out for other lights than the scene's now holds (another
// scene, a light added, replaced or removed since) points at lights that may
// be gone: it is marked not ready, so that the pass lays it out again, and
// the host's accumulation goes on.
void dropStaleLayout(PrecomputedSampler& sampler, const Scene* scene);

// Generates the block of 64 passes that holds iteration, whatever the
// iteration within it.
inline void prepareSampleBlock(PrecomputedSampler& sampler, int32_t iteration) {
  PrecomputedSampler__prepareSamples(&sampler, (iteration / 64) * 64, 0);
}

// A layout made in the middle of a sample block has no sets yet: generate
// the block that holds iteration (at a block's start the pass's own
// preparation does).
inline void prepareFreshLayout(PrecomputedSampler& sampler, int32_t iteration) {
  if (iteration % 64 != 0) prepareSampleBlock(sampler, iteration);
}

ZELVIN_KERNEL_END
