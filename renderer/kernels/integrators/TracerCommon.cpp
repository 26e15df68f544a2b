#include "integrators/TracerCommon.h"

#include "core/KernelMemory.h"
#include "core/filters/Filter.h"
#include "core/random/RandomGenerator.h"
#include "core/scene/Scene.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

void TracerCommon__construct(TracerCommon* self, int32_t depth, int32_t depthLimit, float minContribution,
                             float epsilon, int32_t spp, int32_t filterType, Image* backgroundImage,
                             Backplate* backplate, Material* groundMaterial, const vec2f& cropMin,
                             const vec2f& cropMax) {
  self->maxDepth = clampedDepth(depth, depthLimit);
  self->minContribution = minContribution;
  self->epsilon = epsilon;
  self->spp = spp;
  self->base.iteration = 0;
  self->filter = Filter__new(filterType);
  RefCount__IncRef(self->filter);
  self->backgroundImage = backgroundImage;
  self->backplate = backplate;
  self->base.groundMaterial = groundMaterial;
  RefCount__IncRef(backgroundImage);
  RefCount__IncRef(backplate);
  RefCount__IncRef(groundMaterial);
  self->firstBounceDim2 = self->firstBounceDim1 = 0;
  // The empty sampler: no classes, no samples, one set, one seed pair.
  PrecomputedSampler__reset(&self->sampler);
  PrecomputedSampler__allocate(&self->sampler, 0, 0);
  self->sampler.ready = false;
  self->base.cropMin = cropMin;
  self->base.cropMax = cropMax;
}

void TracerCommon__update(TracerCommon* self, Image* backgroundImage, Backplate* backplate, const vec2f& cropMin,
                          const vec2f& cropMax) {
  RefCount__DecRef(self->backgroundImage);
  RefCount__DecRef(self->backplate);
  self->backgroundImage = backgroundImage;
  RefCount__IncRef(backgroundImage);
  self->backplate = backplate;
  RefCount__IncRef(backplate);
  self->base.cropMin = cropMin;
  self->base.cropMax = cropMax;
}

void TracerCommon__destruct(TracerCommon* self) {
  PrecomputedSampler__reset(&self->sampler);
  RefCount__DecRef(self->filter);
  RefCount__DecRef(self->backgroundImage);
  RefCount__DecRef(self->backplate);
  RefCount__DecRef(self->base.groundMaterial);
  self->filter = nullptr;
  self->backgroundImage = nullptr;
  self->backplate = nullptr;
  self->base.groundMaterial = nullptr;
}

void TracerCommon__prepareBlock(TracerCommon* self, int32_t iteration) {
  PrecomputedSampler__prepareSamples(&self->sampler, (iteration / 64) * 64, 0);
}

void TracerCommon__initSampler(TracerCommon* self, const Scene* scene, int32_t numClasses, int32_t bounceDims) {
  PrecomputedSampler& s = self->sampler;
  PrecomputedSampler__reset(&s);
  PrecomputedSampler__allocate(&s, numClasses, self->spp);
  s.filter = nullptr;
  s.ready = false;
  s.next = nullptr;

  // Class 0 keeps (0, 0); every further class takes four draws and keeps two.
  RandomGenerator rng;
  rng.seed(5741);
  s.classSeeds[0][0] = s.classSeeds[0][1] = 0;
  for (int32_t c = 1; c <= numClasses; ++c) {
    s.classSeeds[c][0] = int32_t(rng.draw());
    s.classSeeds[c][1] = int32_t(rng.draw());
    rng.draw();
    rng.draw();
  }

  s.numDims2 = 2;
  s.numDims1 = 1;
  s.numLights = 0;
  s.numSampledLights = 0;
  const uint32_t lights = scene ? scene->numLights : 0;
  for (uint32_t i = 0; i < lights; ++i) {
    Light* light = scene->lights[i];
    // The sampler holds 1024 lights; the rest are never chosen.
    if (i >= uint32_t(kSamplerMaxLights)) {
      light->selectionProbability = 0.0f;
      continue;
    }
    s.lights[s.numLights++] = light;
    if (s.numSampledLights < uint32_t(kSamplerLightSlots)) {
      s.lightDim2[s.numSampledLights] = s.numDims2++;
      s.lightDim1[s.numSampledLights] = s.numDims1++;
      ++s.numSampledLights;
    }
  }
  if (s.numLights != 0) {
    const float probability = float(s.numSampledLights) * (1.0f / float(s.numLights));
    for (uint32_t i = 0; i < s.numLights; ++i) s.lights[i]->selectionProbability = probability;
  }

  self->firstBounceDim2 = s.numDims2;
  self->firstBounceDim1 = s.numDims1;
  // A negative maximum depth bounces never: no dimensions, not fewer.
  const int32_t bounces = bounceDims > 0 ? bounceDims : 0;
  s.numDims2 += bounces;
  s.numDims1 += bounces;
  s.filter = self->filter;
  s.ready = true;
}

ZELVIN_KERNEL_END
