#include "core/sampler/PrecomputedSampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "core/filters/Filter.h"
#include "core/random/RandomGenerator.h"
#include "core/shapes/DifferentialGeometry.h"

ZELVIN_KERNEL_BEGIN

namespace {

// seed(x): 0 becomes 1, otherwise x without its sign bit.
void seedGenerator(RandomGenerator& rng, uint32_t x) { rng.seed(x == 0 ? 1 : int32_t(x & 0x7fffffffu)); }

// perm = 0 .. n - 1, then swap perm[j] with perm[draw mod n] for every j.
void shuffle(RandomGenerator& rng, uint32_t* perm, uint32_t n) {
  for (uint32_t j = 0; j < n; ++j) perm[j] = j;
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t r = rng.draw() % n;
    const uint32_t t = perm[j];
    perm[j] = perm[r];
    perm[r] = t;
  }
}

struct Scratch {
  KernelArray<uint32_t> perm; // n
  KernelArray<float> t;       // n: a 1D stretch, or the x of the grid cells
  KernelArray<float> t2;      // the y of the grid cells
  uint32_t cells;             // g * g

  Scratch(uint32_t n, uint32_t g) : perm(n), t(size_t(g) * g), t2(size_t(g) * g), cells(g * g) {}
};

// The side of the smallest square grid with at least n cells.
uint32_t gridSide(uint32_t n) {
  uint32_t g = uint32_t(sqrt(float(n)));
  if (g * g < n) ++g;
  return g;
}

// 1D dimension m of class i: one shuffled stretch of the second Sobol'
// dimension, the same in every lane, or one stretch per lane.
void prepare1D(PrecomputedSampler* s, PrecomputedSample* sets, Scratch& w, uint32_t m, uint32_t i, uint32_t L,
               uint32_t b) {
  const uint32_t n = uint32_t(s->setsPerClass);
  const uint32_t s1 = uint32_t(s->classSeeds[i][0]);
  RandomGenerator rng;
  seedGenerator(rng, m * 5419u + i * 5939u + b * 3559u - 7919u * L * n);
  const int lanes = s->variantScheme ? 4 : 1;
  for (int k = 0; k < lanes; ++k) {
    const uint32_t base = s->variantScheme ? (4u * L + uint32_t(k)) * n : L * n;
    shuffle(rng, w.perm.get(), n);
    for (uint32_t j = 0; j < n; ++j)
      w.t[w.perm[j]] = PrecomputedSampler__value(PrecomputedSampler__second(base + j, s1));
    for (uint32_t c = 0; c < n; ++c) {
      vfloat& value = sets[c].samples1D[m];
      if (s->variantScheme) value[k] = w.t[c];
      else value = vfloat(w.t[c]);
    }
  }
}

// 2D dimension m of class i: a g x g grid of (radical inverse, second
// Sobol' dimension) points, shuffled over the sets; dimension 0 goes
// through the pixel filter when there is one.
void prepare2D(PrecomputedSampler* s, PrecomputedSample* sets, Scratch& w, uint32_t m, uint32_t i, uint32_t L,
               uint32_t b) {
  const uint32_t n = uint32_t(s->setsPerClass);
  const uint32_t g = gridSide(n);
  const uint32_t s1 = uint32_t(s->classSeeds[i][0]), s2 = uint32_t(s->classSeeds[i][1]);
  RandomGenerator rng;
  seedGenerator(rng, m * 3929u + i * 7541u + b * 3559u + 5639u + 6967u * L * n);
  const bool filtered = m == 0 && s->filter && !s->variantScheme;
  const int lanes = s->variantScheme ? 4 : 1;
  for (int k = 0; k < lanes; ++k) {
    const uint32_t base = s->variantScheme ? (4u * L + uint32_t(k)) * n : L * n;
    for (uint32_t r = 0; r < g; ++r) {
      for (uint32_t col = 0; col < g; ++col) {
        const uint32_t q = r * g + col;
        w.t[q] = PrecomputedSampler__value(PrecomputedSampler__reverse(base + q) ^ s1);
        w.t2[q] = max(PrecomputedSampler__value(PrecomputedSampler__second(base + col * g + r, s2)), 1.0f / 8388608.0f);
      }
    }
    shuffle(rng, w.perm.get(), n);
    if (s->variantScheme) {
      for (uint32_t c = 0; c < n; ++c) {
        vvec2f& value = sets[c].samples2D[m];
        value.x[k] = w.t[w.perm[c]];
        value.y[k] = w.t2[w.perm[c]];
      }
      continue;
    }
    // Four sets at a time through the filter's lanes.
    for (uint32_t c = 0; c < n; c += 4) {
      vvec2f pairs(vfloat(0.0f), vfloat(0.0f));
      const uint32_t count = min(4u, n - c);
      for (uint32_t l = 0; l < count; ++l) {
        pairs.x[int(l)] = w.t[w.perm[c + l]];
        pairs.y[int(l)] = w.t2[w.perm[c + l]];
      }
      if (filtered) pairs = Filter__Sample(s->filter, pairs) + vfloat(0.5f);
      for (uint32_t l = 0; l < count; ++l)
        sets[c + l].samples2D[m] = vvec2f(vfloat(pairs.x[int(l)]), vfloat(pairs.y[int(l)]));
    }
  }
}

// With more lights than slots, slot l owns the share [first, first + size)
// of the light list.
void shareOf(const PrecomputedSampler* s, uint32_t l, uint32_t& first, uint32_t& size) {
  const uint64_t n = s->numLights, slots = s->numSampledLights;
  first = uint32_t(l * n / slots);
  size = uint32_t((l + 1) * n / slots) - first;
}

// Light slots of class i: the slot's light and its stored sample, either a
// complete environment sample or the first step of two-step sampling.
void prepareLights(PrecomputedSampler* s, PrecomputedSample* sets, uint32_t i, uint32_t L) {
  const uint32_t n = uint32_t(s->setsPerClass);
  const uint32_t slots = s->numSampledLights;
  const bool shared = s->numLights > uint32_t(kSamplerLightSlots);
  DifferentialGeometry unfilled;
  std::memset(static_cast<void*>(&unfilled), 0, sizeof(unfilled));
  for (uint32_t l = 0; l < slots; ++l) {
    uint32_t first = l, size = 1;
    if (shared) shareOf(s, l, first, size);
    // Every set samples one light of each share, so that every pass sees
    // across the whole list; pixel sample after pixel sample (pass after
    // pass) a slot steps through its share, each class a part of the
    // share ahead of the previous one.
    const uint64_t start = uint64_t(L) * n + uint64_t(i) * size / uint32_t(s->numClasses);
    for (uint32_t c = 0; c < n; ++c) {
      PrecomputedSample& set = sets[c];
      Light* light = s->lights[first + uint32_t((start + c) % size)];
      set.lights[l] = light;
      const vvec2f u2 = set.samples2D[s->lightDim2[l]];
      vfloat u1 = set.samples1D[s->lightDim1[l]];
      if (light->lightType & 8) {
        LightSample& out = set.lightSamples[l];
        out.radiance = light->sample(light, unfilled, out.wi, out.distance, u2, u1, vbool(true));
      } else {
        light->sampleS1(light, set.lightSteps[l], u2, u1, vbool(true));
      }
    }
  }
}

} // namespace

void PrecomputedSampler__allocate(PrecomputedSampler* sampler, int32_t numClasses, int32_t samplesPerPixel) {
  kernelFree(sampler->setsAllocation);
  kernelFree(sampler->classSeedsAllocation);
  kernelFree(sampler->classOffsetsAllocation);
  sampler->numClasses = numClasses;
  sampler->samplesPerPixel = samplesPerPixel;
  // Sizes past setsPerClass's range or the byte count's leave no storage,
  // as a failed allocation does.
  const bool representable = numClasses >= 0 && samplesPerPixel >= 0 && samplesPerPixel <= INT32_MAX / 64;
  sampler->setsPerClass = representable ? 64 * samplesPerPixel : 0;
  const size_t sets = size_t(numClasses) * size_t(sampler->setsPerClass) + 1;
  const bool fits = representable && sets <= SIZE_MAX / sizeof(PrecomputedSample);
  sampler->setsAllocation = fits ? kernelAlloc(sets * sizeof(PrecomputedSample)) : nullptr;
  sampler->sets = static_cast<PrecomputedSample*>(sampler->setsAllocation);
  sampler->classSeedsAllocation = kernelAlloc((size_t(numClasses) + 1) * sizeof(int32_t[2]));
  sampler->classSeeds = static_cast<int32_t(*)[2]>(sampler->classSeedsAllocation);
  sampler->classOffsetsAllocation = kernelAlloc((size_t(numClasses) + 1) * sizeof(float[2]));
  sampler->classOffsets = static_cast<float(*)[2]>(sampler->classOffsetsAllocation);
}

namespace {
bool byAddress(const PrecomputedSampler* s, uint32_t a, uint32_t b) {
  const std::less<const Light*> before;
  if (s->lights[a] != s->lights[b]) return before(s->lights[a], s->lights[b]);
  return a < b;
}
} // namespace

bool PrecomputedSampler__addLights(PrecomputedSampler* sampler, Light* const* lights, uint32_t count) {
  kernelFree(sampler->lights);
  kernelFree(sampler->lightOrder);
  sampler->numLights = 0;
  sampler->lights = count ? static_cast<Light**>(kernelAlloc(sizeof(Light*) * size_t(count))) : nullptr;
  sampler->lightOrder = count ? static_cast<uint32_t*>(kernelAlloc(sizeof(uint32_t) * size_t(count))) : nullptr;
  if (count && (!sampler->lights || !sampler->lightOrder)) {
    kernelFree(sampler->lights);
    kernelFree(sampler->lightOrder);
    sampler->lights = nullptr;
    sampler->lightOrder = nullptr;
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    sampler->lights[sampler->numLights++] = lights[i];
    if (sampler->numSampledLights < uint32_t(kSamplerLightSlots)) {
      sampler->lightDim2[sampler->numSampledLights] = sampler->numDims2++;
      sampler->lightDim1[sampler->numSampledLights] = sampler->numDims1++;
      ++sampler->numSampledLights;
    }
  }
  sampler->numTracedSlots = sampler->numSampledLights;
  sampler->slotChoiceDim1 = -1;
  const uint32_t traced = g_tracedSlotsWithManyLights.load(std::memory_order_relaxed);
  if (count > uint32_t(kSamplerLightSlots) && traced != 0 && traced < sampler->numSampledLights) {
    sampler->numTracedSlots = traced;
    sampler->slotChoiceDim1 = sampler->numDims1++;
  }
  for (uint32_t i = 0; i < count; ++i) sampler->lightOrder[i] = i;
  std::sort(sampler->lightOrder, sampler->lightOrder + count,
            [&](uint32_t a, uint32_t b) { return byAddress(sampler, a, b); });
  return true;
}

float PrecomputedSampler__selectionProbability(const PrecomputedSampler* sampler, uint32_t position) {
  for (uint32_t l = 0; l < sampler->numSampledLights; ++l) {
    uint32_t first, size;
    shareOf(sampler, l, first, size);
    if (position >= first + size) continue;
    const uint32_t slots = sampler->numSampledLights, traced = sampler->numTracedSlots;
    if (traced == 0 || traced >= slots) return 1.0f / float(size);
    return float(traced) / (float(slots) * float(size));
  }
  return 0.0f;
}

void PrecomputedSampler__positionsOf(const PrecomputedSampler* sampler, const Light* light, const uint32_t** first,
                                     const uint32_t** last) {
  const uint32_t* order = sampler->lightOrder;
  const uint32_t* end = order ? order + sampler->numLights : order;
  const std::less<const Light*> before;
  *first =
      std::lower_bound(order, end, light, [&](uint32_t p, const Light* l) { return before(sampler->lights[p], l); });
  *last =
      std::upper_bound(*first, end, light, [&](const Light* l, uint32_t p) { return before(l, sampler->lights[p]); });
}

namespace {
int32_t clampDims(int32_t n) { return n < 0 ? 0 : n > kSamplerMaxDims ? kSamplerMaxDims : n; }
} // namespace

void PrecomputedSampler__prepareSamples(PrecomputedSampler* sampler, int32_t frame, int32_t level) {
  for (; sampler; sampler = sampler->next, ++level) {
    if (frame % 64 != 0) return;
    // A set has room for kSamplerMaxDims of each kind: more would write
    // past samples1D into samples2D and past samples2D into the lights.
    sampler->numDims1 = clampDims(sampler->numDims1);
    sampler->numDims2 = clampDims(sampler->numDims2);
    const uint32_t L = uint32_t(frame / 64);
    const uint32_t n = uint32_t(sampler->setsPerClass);
    if (n == 0 || !sampler->sets) continue;
    Scratch scratch(n, gridSide(n));
    for (int32_t i = 0; i < sampler->numClasses; ++i) {
      PrecomputedSample* sets = sampler->sets + size_t(i) * n;
      for (int32_t m = 0; m < sampler->numDims1; ++m)
        prepare1D(sampler, sets, scratch, uint32_t(m), uint32_t(i), L, uint32_t(level));
      for (int32_t m = 0; m < sampler->numDims2; ++m)
        prepare2D(sampler, sets, scratch, uint32_t(m), uint32_t(i), L, uint32_t(level));
      if (sampler->numSampledLights != 0) prepareLights(sampler, sets, uint32_t(i), L);
    }
  }
}

void PrecomputedSampler__reset(PrecomputedSampler* sampler) {
  while (sampler) {
    kernelFree(sampler->setsAllocation);
    kernelFree(sampler->classSeedsAllocation);
    kernelFree(sampler->classOffsetsAllocation);
    sampler->setsAllocation = nullptr;
    sampler->sets = nullptr;
    sampler->classSeedsAllocation = nullptr;
    sampler->classSeeds = nullptr;
    sampler->classOffsetsAllocation = nullptr;
    sampler->classOffsets = nullptr;
    kernelFree(sampler->lights);
    sampler->lights = nullptr;
    kernelFree(sampler->lightOrder);
    sampler->lightOrder = nullptr;
    sampler->numDims1 = 0;
    sampler->numDims2 = 0;
    sampler->numLights = 0;
    sampler->numSampledLights = 0;
    sampler->numTracedSlots = 0;
    sampler->slotChoiceDim1 = -1;
    sampler->ready = false;
    sampler->variantScheme = false;
    sampler->lightStamp = 0;
    PrecomputedSampler* next = sampler->next;
    sampler->next = nullptr;
    sampler = next;
  }
}

ZELVIN_KERNEL_END
