#pragma once
// PrecomputedSampler: the sample sets that the integrators read instead of
// drawing random numbers while they trace. Every 64 frames it regenerates,
// for each pixel class, each of the next 64 frames and each sample of a
// pixel, one set of scrambled low-discrepancy values (a Sobol'-style 2D
// sequence, shuffled over the sets) with separate values for the 4 lanes,
// plus ready-made light samples for up to 12 light slots.
//
// The set of class k, frame f and pixel sample s is
//   sets[k * setsPerClass + (f mod 64) * samplesPerPixel + s].
//
// The integrator configures the record (counts, the lights and their slots
// through PrecomputedSampler__addLights, samplesPerPixel, numClasses, the storage through
// PrecomputedSampler__allocate, scrambles, filter, variantScheme, next,
// then ready = true), calls PrecomputedSampler__prepareSamples before
// every pass and PrecomputedSampler__reset before it reconfigures. Tiles
// only read the sets.

#include <atomic>
#include <cstdint>

#include "core/simd/simd.h"
#include "core/records/LightRecord.h"

namespace zelvin {

// How many of the 12 light slots a vertex traces when the lights outnumber
// the slots, read when lights are added; one for both kernel builds. Two
// shadow rays a vertex, from slots half the list apart, cost little more
// than a scene with one light and reach a given noise sooner than one or
// all 12 (bench/integrators weighs them); a benchmark sets 12 to trace
// every slot, as vertices did before.
constexpr uint32_t kTracedSlotsWithManyLights = 2;
inline std::atomic<uint32_t> g_tracedSlotsWithManyLights{kTracedSlotsWithManyLights};

} // namespace zelvin

ZELVIN_KERNEL_BEGIN

struct Filter;

constexpr int kSamplerMaxDims = 64; // of each kind
constexpr int kSamplerLightSlots = 12;

// A stored sample of an image-mapped environment light (direction and
// density, distance, radiance), which does not depend on the shading point.
struct LightSample {
  Sample3f wi;
  vfloat distance;
  vvec3f radiance;
};

// One sample set; every value once per lane.
struct PrecomputedSample {
  vfloat samples1D[kSamplerMaxDims];
  vvec2f samples2D[kSamplerMaxDims];
  alignas(16) Light* lights[kSamplerLightSlots]; // the light of each slot
  LightSample lightSamples[kSamplerLightSlots];  // slots of environment-map lights
  Step1Sample lightSteps[kSamplerLightSlots];    // the other slots
};

struct PrecomputedSampler {
  int32_t numDims1; // 1D dimensions in use; prepareSamples caps it at 64
  int32_t numDims2; // 2D dimensions in use; prepareSamples caps it at 64
  Light** lights;   // every light of the scene, numLights of them
  uint32_t numLights;
  uint32_t numSampledLights;             // light slots with precomputed samples, at most 12
  int32_t lightDim2[kSamplerLightSlots]; // the 2D dimension that feeds slot l
  int32_t lightDim1[kSamplerLightSlots]; // the 1D dimension that feeds slot l
  int32_t samplesPerPixel;
  int32_t numClasses;      // pixel classes
  PrecomputedSample* sets; // numClasses * setsPerClass (+ 1), 16-byte aligned
  void* setsAllocation;
  int32_t setsPerClass;     // n = 64 * samplesPerPixel
  int32_t (*classSeeds)[2]; // per class: the scramble of 1D and first coordinates, of second coordinates
  void* classSeedsAllocation;
  float (*classOffsets)[2]; // per class, for the integrators' tiles
  void* classOffsetsAllocation;
  PrecomputedSampler* next; // chained: prepared after this one with level + 1
  bool ready;               // the configuration is complete
  Filter* filter;           // not counted; shapes 2D dimension 0 when set
  bool variantScheme;       // the 4 lanes draw from 4 stretches of the sequences
  uint64_t lightStamp;      // the scene's light stamp when its lights were taken; 0: none
  uint32_t* lightOrder;     // the positions of `lights`, by light address, then position
  uint32_t numTracedSlots;  // slots a vertex traces: all, or fewer when the lights outnumber them
  int32_t slotChoiceDim1;   // the 1D dimension that picks them when fewer
};

// Storage for numClasses classes of samplesPerPixel: setsPerClass =
// 64 * samplesPerPixel, numClasses * setsPerClass + 1 sets, and
// numClasses + 1 zeroed scrambles and offsets. Frees what was there.
// Storage that cannot be had (also a negative count, or setsPerClass past
// int32) leaves sets null.
void PrecomputedSampler__allocate(PrecomputedSampler* sampler, int32_t numClasses, int32_t samplesPerPixel);
// Whether the last allocate got all its storage.
inline bool PrecomputedSampler__hasStorage(const PrecomputedSampler& sampler) {
  return sampler.sets && sampler.classSeeds && sampler.classOffsets;
}

// Holds all count lights (storage for them, freed by reset) and gives the
// first 12 a slot with one 1D and one 2D dimension each, taken from
// numDims1 and numDims2; with more than 12 lights and fewer slots traced a
// vertex than 12, one more 1D dimension picks them. False, holding none,
// when the storage cannot be had.
bool PrecomputedSampler__addLights(PrecomputedSampler* sampler, Light* const* lights, uint32_t count);

// With more lights than slots (more than 12), each slot owns a share of the
// light list, consecutive lights, the shares as equal as they can be, and
// samples one light of its share in every set; a vertex traces
// numTracedSlots of the 12: the probability that the light at position is
// sampled at a vertex (0 past the list).
float PrecomputedSampler__selectionProbability(const PrecomputedSampler* sampler, uint32_t position);

// The positions of `lights` that hold light, ascending: [*first, *last)
// of lightOrder, empty for a light the sampler does not hold.
void PrecomputedSampler__positionsOf(const PrecomputedSampler* sampler, const Light* light, const uint32_t** first,
                                     const uint32_t** last);

// Regenerates every set when frame is a multiple of 64 (for the block
// frame / 64), else returns at once; then prepares the chained sampler
// with level + 1. The integrators pass their iteration counter and 0.
void PrecomputedSampler__prepareSamples(PrecomputedSampler* sampler, int32_t frame, int32_t level);

// Frees the sets, scrambles and offsets, clears the counts and ready, and
// resets and unchains the chained sampler (which is not freed).
void PrecomputedSampler__reset(PrecomputedSampler* sampler);

// The sequence helpers (32-bit wrap-around arithmetic).
// ((v >> 8) & 0xffffff) * 2^-24, at most 1: a value in [0, 1).
inline float PrecomputedSampler__value(uint32_t v) {
  const float f = float((v >> 8) & 0xffffffu) * (1.0f / 16777216.0f);
  return f < 1.0f ? f : 1.0f;
}
// The 32 bits of k in reverse order.
inline uint32_t PrecomputedSampler__reverse(uint32_t k) {
  k = (k << 16) | (k >> 16);
  k = ((k & 0x00ff00ffu) << 8) | ((k & 0xff00ff00u) >> 8);
  k = ((k & 0x0f0f0f0fu) << 4) | ((k & 0xf0f0f0f0u) >> 4);
  k = ((k & 0x33333333u) << 2) | ((k & 0xccccccccu) >> 2);
  return ((k & 0x55555555u) << 1) | ((k & 0xaaaaaaaau) >> 1);
}
// The second dimension of the base-2 Sobol' sequence at k, scrambled by s.
inline uint32_t PrecomputedSampler__second(uint32_t k, uint32_t s) {
  for (uint32_t v = 0x80000000u; k != 0; k >>= 1, v ^= v >> 1)
    if (k & 1) s ^= v;
  return s;
}

ZELVIN_KERNEL_END
