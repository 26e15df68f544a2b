/*
 * Keeps the state that both path tracers share in one record: counted references to filter, image,
 * backplate and ground material, plus a precomputed sampler. Construction leaves that sampler
 * empty and marked not ready. Before a pass, the prepare function lays it out when needed and
 * generates the block that holds the current iteration. The run function then hands the sampler to
 * the tile tasks and returns the rays they counted, or 0 when sampler or scratch pads are missing.
 */
#include "integrators/TracerCommon.h"

#include "core/KernelMemory.h"
#include "core/filters/Filter.h"
#include "integrators/SamplerLayout.h"
#include "integrators/TileLaunch.h"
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
  // This is the count that TracerCommon__destruct gives back, as with the three objects counted
  // below.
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
  // Makes the first TracerCommon__prepareSampler lay out a real sampler, whatever its accumulate
  // value.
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
  // Iteration, filter, ground material and sampler stay as they are, so accumulation can go on
  // after an update.
  self->base.cropMax = cropMax;
}

void TracerCommon__destruct(TracerCommon* self) {
  // The layout was made with the filter, so the sampler goes before the filter's count is dropped.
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

void TracerCommon__initSampler(TracerCommon* self, const Scene* scene, int32_t numClasses, int32_t bounceDims) {
  const SamplerLayout layout{numClasses, self->spp, bounceDims, self->filter, kPathTracerSamplerRules};
  layoutSampler(self->sampler, layout, scene, self->firstBounceDim2, self->firstBounceDim1);
}

void TracerCommon__prepareSampler(TracerCommon* self, const Scene* scene, int32_t accumulate, int32_t numClasses,
                                  int32_t bounceDims, bool rewound) {
  if (accumulate == 0) {
    self->base.iteration = 0;
    self->sampler.ready = false;
  }
  // Stands before the ready test so that a layout dropped here is built again within the same
  // pass.
  dropStaleLayout(self->sampler, scene);
  if (!self->sampler.ready) {
    TracerCommon__initSampler(self, scene, numClasses, bounceDims);
    // Uses the current iteration rather than 0, since an accumulating pass may start in the middle
    // of a block.
    prepareSampleBlock(self->sampler, self->base.iteration);
    return;
  }
  // At a block start the preparation below builds the block anyway.
  if (rewound) prepareFreshLayout(self->sampler, self->base.iteration);
  PrecomputedSampler__prepareSamples(&self->sampler, self->base.iteration, 0);
}

uint32_t TracerCommon__runTiles(TracerCommon* self, void* tracer, Camera* camera, MultiCamera* multi,
                                const Scene* scene, const ToneMapper* toneMapper, SwapChain* chain, int32_t accumulate,
                                bool toneMapWithSums, SimdTaskFunc tile) {
  // Cleared before the early return, so a pass that renders nothing also leaves 0 in the record.
  self->rayCount = 0;
  // Without sampler storage or scratch pads the pass renders nothing.
  if (!self->sampler.ready || !self->scratchPads) return 0;
  const TilePass pass{tracer, &self->base, &self->sampler, self->spp,  camera,
                      multi,  scene,       toneMapper,     accumulate, pathTracerTileRules(toneMapWithSums)};
  // The pass description is a local and the count is read right after, so this relies on
  // launchTiles returning only when the tiles are done.
  launchTiles(pass, chain, tile);
  return self->rayCount;
}

ZELVIN_KERNEL_END
