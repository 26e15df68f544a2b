/*
 * Rebuilds a sampler from empty: storage first, then the per-class tables, then dimension numbers
 * handed out in sequence to camera, lights and bounces. The ready flag is set last, so a failed
 * allocation leaves the sampler reset.
 */
#include "integrators/IntegratorSampler.h"

#include "core/random/RandomGenerator.h"
#include "core/scene/Scene.h"

ZELVIN_KERNEL_BEGIN

bool layoutSampler(PrecomputedSampler& s, const SamplerLayout& layout, const Scene* scene, int32_t& dim2Base,
                   int32_t& dim1Base) {
  PrecomputedSampler__reset(&s);
  s.variantScheme = false;
  s.next = nullptr;
  s.filter = nullptr;
  PrecomputedSampler__allocate(&s, layout.classes, layout.samplesPerPixel);
  if (!s.sets || !s.classSeeds || !s.classOffsets) {
    PrecomputedSampler__reset(&s);
    return false;
  }
  RandomGenerator rng;
  // The fixed seed gives the same class tables on every layout, provided the draws keep their
  // order.
  rng.seed(5741);
  s.classSeeds[0][0] = s.classSeeds[0][1] = 0;
  s.classOffsets[0][0] = s.classOffsets[0][1] = 0.0f;
  const float offsetScale = 1.0f / (2.0f * float(layout.classes));
  for (int32_t k = 1; k < layout.classes; ++k) {
    s.classSeeds[k][0] = int32_t(rng.draw());
    s.classSeeds[k][1] = int32_t(rng.draw());
    s.classOffsets[k][0] = rng.drawFloat() * offsetScale;
    s.classOffsets[k][1] = rng.drawFloat() * offsetScale;
  }
  s.numDims2 = 2;  // pixel and lens samples
  s.numDims1 = 1;  // time
  const uint32_t lights = scene->numLights < uint32_t(kSamplerMaxLights) ? scene->numLights : kSamplerMaxLights;
  for (uint32_t i = 0; i < lights; ++i) {
    s.lights[s.numLights++] = scene->lights[i];
    // Lights past the last slot stay listed but get no dimensions of their own.
    if (s.numSampledLights < uint32_t(kSamplerLightSlots)) {
      s.lightDim2[s.numSampledLights] = s.numDims2++;
      s.lightDim1[s.numSampledLights] = s.numDims1++;
      ++s.numSampledLights;
    }
  }
  // This writes to the scene's own lights: 30 lights sharing 12 slots each get 0.4.
  for (uint32_t i = 0; i < s.numLights; ++i)
    s.lights[i]->selectionProbability = float(s.numSampledLights) / float(s.numLights);
  // With 3 lights the bounces start at 2D dimension 5 and 1D dimension 4.
  dim2Base = s.numDims2;
  s.numDims2 += layout.pathDimensions;
  dim1Base = s.numDims1;
  s.numDims1 += layout.pathDimensions;
  s.filter = layout.filter;
  s.ready = true;
  return true;
}

ZELVIN_KERNEL_END
