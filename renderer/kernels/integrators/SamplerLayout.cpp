/*
 * Lays out the dimensions of a precomputed sampler and fills its per-class tables and the
 * selection probabilities of its lights. A layout runs in a fixed order: storage, class tables,
 * pixel, lens and time dimensions, lights, then one block of bounce dimensions whose start is
 * handed back to the caller. The light stamp kept with it later tells whether the scene's lights
 * still match.
 */
#include "integrators/SamplerLayout.h"

#include "core/random/RandomGenerator.h"
#include "core/scene/Scene.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

namespace {

void drawClassTables(PrecomputedSampler& s, int32_t classes, const SamplerRules& rules) {
  RandomGenerator rng;
  // A fixed seed gives the same tables on each layout with the same class count and rules.
  rng.seed(5741);
  s.classSeeds[0][0] = s.classSeeds[0][1] = 0;
  if (rules.keepClassOffsets) s.classOffsets[0][0] = s.classOffsets[0][1] = 0.0f;
  const float offsetScale = 1.0f / (2.0f * float(classes));
  const int32_t last = rules.drawSparePair ? classes : classes - 1;
  for (int32_t k = 1; k <= last; ++k) {
    s.classSeeds[k][0] = int32_t(rng.draw());
    s.classSeeds[k][1] = int32_t(rng.draw());
    // Drawn even when the offsets are not kept, so the seeds of later classes do not depend on
    // that rule.
    const float u = rng.drawFloat(), v = rng.drawFloat();
    if (rules.keepClassOffsets) {
      s.classOffsets[k][0] = u * offsetScale;
      s.classOffsets[k][1] = v * offsetScale;
    }
  }
}

bool addLights(PrecomputedSampler& s, const Scene* scene, const SamplerRules& rules) {
  const uint32_t lights = scene ? scene->numLights : 0;
  if (!PrecomputedSampler__addLights(&s, lights ? scene->lights : nullptr, lights)) return false;
  // No lights is a success, and returning here avoids the division by a zero count below.
  if (s.numLights == 0) return true;
  if (s.numLights > uint32_t(kSamplerLightSlots)) {
    for (uint32_t i = 0; i < s.numLights; ++i)
      s.lights[i]->selectionProbability = PrecomputedSampler__selectionProbability(&s, i);
    return true;
  }
  const float slots = float(s.numSampledLights), count = float(s.numLights);
  const float probability = rules.probabilityByReciprocal ? slots * (1.0f / count) : slots / count;
  for (uint32_t i = 0; i < s.numLights; ++i) s.lights[i]->selectionProbability = probability;
  return true;
}

} // namespace

bool layoutSampler(PrecomputedSampler& s, const SamplerLayout& layout, const Scene* scene, int32_t& dim2Base,
                   int32_t& dim1Base) {
  PrecomputedSampler__reset(&s);
  s.filter = nullptr;
  PrecomputedSampler__allocate(&s, layout.classes, layout.samplesPerPixel);
  if (!PrecomputedSampler__hasStorage(s)) {
    PrecomputedSampler__reset(&s);
    return false;
  }
  drawClassTables(s, layout.classes, layout.rules);
  s.numDims2 = 2; // pixel and lens samples
  s.numDims1 = 1; // time
  if (!addLights(s, scene, layout.rules)) {
    PrecomputedSampler__reset(&s);
    return false;
  }
  const int32_t bounces = layout.bounceDimensions > 0 ? layout.bounceDimensions : 0;
  // With numDims2 at 4 and 12 bounces, the base is 4 and the total 16; depth d reads base + d.
  dim2Base = s.numDims2;
  s.numDims2 += bounces;
  dim1Base = s.numDims1;
  s.numDims1 += bounces;
  s.filter = layout.filter;
  s.lightStamp = Scene__lightStampOf(scene);
  s.ready = true;
  return true;
}

void dropStaleLayout(PrecomputedSampler& sampler, const Scene* scene) {
  if (sampler.lightStamp != Scene__lightStampOf(scene)) sampler.ready = false;
}

ZELVIN_KERNEL_END
