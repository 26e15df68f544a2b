// The MIS path tracer's record, its Renderer slots, passes and tiles.

#include "core/KernelMemory.h"
#include "core/renderer/RenderGate.h"
#include "integrators/GroupRendering.h"
#include "integrators/MisPathTraceIntegrator.h"
#include "integrators/ScratchPads.h"
#include "integrators/TileLaunch.h"
#include "integrators/TracerCommon.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Tears down the shared tracer state first, then the scratch pads allocated at creation, and the
// Renderer base last, because the earlier steps still use the object.
void MisPathTracer__Destructor(RefCount* object, const vbool& active) {
  MisPathTracer* self = reinterpret_cast<MisPathTracer*>(object);
  TracerCommon__destruct(&self->common);
  kernelFree(self->common.scratchPads);
  self->common.scratchPads = nullptr;
  Renderer__Destructor(object, active);
}

// Both slots only forward to the render gate, which renderTile asks before it starts a tile.
void MisPathTrace__PauseResume(Renderer* self) { Renderer_gatePauseResume(self); }
void MisPathTrace__Finish(Renderer* self) { Renderer_gateFinish(self); }

// Task body for one tile: data is the pass's TileArgs, shared by all tiles and only read here, and
// taskIndex selects the tile.
void renderTile(void* data, int threadIndex, int, int taskIndex, int) {
  const TileArgs& a = *static_cast<const TileArgs*>(data);
  // A finish request ends tiles that have not started, also those that
  // waited at a pause it released.
  if (Renderer_finishRequested()) return;
  // Asked before the pad is touched or a ray is counted, so a refused tile leaves no trace in the
  // pass.
  if (!Renderer_tileMayRun()) return;
  MisPathTracer* self = static_cast<MisPathTracer*>(a.tracer);
  // One pad per thread keeps tiles that run at the same time from overwriting each other's
  // materials and component rays. threadIndex must therefore stay below the number of pads
  // allocated.
  ScratchPad* scratch = &self->common.scratchPads[threadIndex];
  uint32_t column, row;
  tileOrigin(a, taskIndex, column, row);
  vint rays(0);
  // The tile code supplies path, pixel and sample set for each packet; the lambda adds the tracer,
  // the scene and this thread's pad.
  renderMisOrderTile(a, column, row, rays,
                     [&](LightPath& lp, const vvec2f& pixel, const PrecomputedSample& set, vint& r, vfloat& alpha,
                         const vbool& active) {
                       return MisPathTraceIntegrator_Li(self, pixel, lp, a.scene, set, r, alpha, scratch, active);
                     });
  // Rays are summed locally and added to the shared count once per tile, not once per packet.
  addTileRays(self->common.rayCount, rays);
}

// Renders one pass for either camera type: exactly one of camera and multi is set by the two
// callers below, the other is null. Returns the ray count that the tile run reports.
uint32_t renderPass(MisPathTracer* self, Camera* camera, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                    SwapChain* chain, int32_t accumulate) {
  TracerCommon& t = self->common;
  // The sampler has to be ready before the tiles start, since they draw their sample sets from it.
  TracerCommon__prepareSampler(&t, scene, accumulate, kMisClasses, t.maxDepth + 1, false);
  const uint32_t rays =
      TracerCommon__runTiles(&t, self, camera, multi, scene, toneMapper, chain, accumulate, true, &renderTile);
  // Advanced only after the tiles have run, so a whole pass works with one iteration number: the
  // first of two passes that start at 0 uses 0, the second 1.
  t.base.iteration += 1;
  return rays;
}

// The cast from Renderer needs the base to sit at the very start of MisPathTracer, as do the casts
// in the destructor and the multi-camera slot.
uint32_t MisPathTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                   SwapChain* chain, int32_t accumulate) {
  return renderPass(reinterpret_cast<MisPathTracer*>(base), camera, nullptr, scene, toneMapper, chain, accumulate);
}

uint32_t MisPathTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                        SwapChain* chain, int32_t accumulate) {
  return renderPass(reinterpret_cast<MisPathTracer*>(base), nullptr, multi, scene, toneMapper, chain, accumulate);
}

} // namespace

// Creates the tracer with its slots, settings and scratch pads. The scalar arguments are pointers
// that are read without a null test, and cropMin and cropMax must each point to two floats.
ZELVIN_KERNEL_EXPORT(void*, MisPathTracer__new,
                     (const int* depth, const float* minContribution, const float* epsilon, const int* spp,
                      const int* filterType, const bool* groundActive, const bool* groundEnvShadowsOnly,
                      const bool* groundReflectsEnvironment, void* backgroundImage, void* backplate,
                      void* groundMaterial, const float* cropMin, const float* cropMax),
                     (depth, minContribution, epsilon, spp, filterType, groundActive, groundEnvShadowsOnly,
                      groundReflectsEnvironment, backgroundImage, backplate, groundMaterial, cropMin, cropMax)) {
  MisPathTracer* self = kernelNew<MisPathTracer>();
  Renderer__Constructor(&self->common.base, &MisPathTracer__Destructor, &MisPathTracer_renderFrame,
                        &MisPathTracer_renderFrameMulti, &MisPathTrace__PauseResume, &MisPathTrace__Finish);
  TracerCommon__construct(&self->common, *depth, kMisMaxDepth, *minContribution, *epsilon, *spp, *filterType,
                          static_cast<Image*>(backgroundImage), static_cast<Backplate*>(backplate),
                          static_cast<Material*>(groundMaterial), vec2f(cropMin[0], cropMin[1]),
                          vec2f(cropMax[0], cropMax[1]));
  self->common.base.groundActive = *groundActive;
  self->common.base.groundEnvShadowsOnly = *groundEnvShadowsOnly;
  self->common.base.groundReflectsEnvironment = *groundReflectsEnvironment;
  // These are the pads that renderTile indexes by thread; the destructor frees them.
  allocateScratchPads(self->common.scratchPads, self->common.numScratchPads);
  return self;
}

// Replaces backgrounds, crop and ground switches on an existing tracer. Depth, minimum
// contribution, epsilon, samples per pixel and ground material are not parameters here, so
// changing them takes a new tracer.
ZELVIN_KERNEL_EXPORT(void, MisPathTracer__update,
                     (void* tracer, const int* filterType, const bool* groundActive, const bool* groundEnvShadowsOnly,
                      const bool* groundReflectsEnvironment, void* backgroundImage, void* backplate,
                      const float* cropMin, const float* cropMax),
                     (tracer, filterType, groundActive, groundEnvShadowsOnly, groundReflectsEnvironment,
                      backgroundImage, backplate, cropMin, cropMax)) {
  (void)filterType; // the filter made at creation stays
  MisPathTracer* self = static_cast<MisPathTracer*>(tracer);
  TracerCommon__update(&self->common, static_cast<Image*>(backgroundImage), static_cast<Backplate*>(backplate),
                       vec2f(cropMin[0], cropMin[1]), vec2f(cropMax[0], cropMax[1]));
  self->common.base.groundActive = *groundActive;
  self->common.base.groundEnvShadowsOnly = *groundEnvShadowsOnly;
  self->common.base.groundReflectsEnvironment = *groundReflectsEnvironment;
}

ZELVIN_KERNEL_END
