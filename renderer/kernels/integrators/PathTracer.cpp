// The path tracer's record, its Renderer slots, passes and tiles. Its
// pause and finish are its own counters: tiles stop before their first
// and ninth group on a finish request and hold there while paused.

#include <pthread.h>

#include "core/KernelMemory.h"
#include "core/random/RandomGenerator.h"
#include "core/renderer/RenderGate.h"
#include "integrators/GroupRendering.h"
#include "integrators/PathTraceIntegrator.h"
#include "integrators/ScratchPads.h"
#include "integrators/TileLaunch.h"
#include "integrators/TracerCommon.h"

ZELVIN_KERNEL_BEGIN

namespace {

// One gate for every path tracer of the process: held tiles wait on it
// instead of spinning.
pthread_mutex_t gPauseMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gPauseCond = PTHREAD_COND_INITIALIZER;

// Callers change the counters first and broadcast afterwards. tileStops tests the counters while
// holding the same mutex, so a change cannot fall between its test and its wait and leave the tile
// asleep.
void wakeHeldTiles() {
  pthread_mutex_lock(&gPauseMutex);
  pthread_cond_broadcast(&gPauseCond);
  pthread_mutex_unlock(&gPauseMutex);
}

// The cast from the base relies on Renderer being the first field of TracerCommon and TracerCommon
// the first of PathTracer. The base destructor runs last, once the tracer's own storage is
// released.
void PathTracer__Destructor(RefCount* object, const vbool& active) {
  PathTracer* self = reinterpret_cast<PathTracer*>(object);
  TracerCommon__destruct(&self->common);
  kernelFree(self->common.scratchPads);
  self->common.scratchPads = nullptr;
  Renderer__Destructor(object, active);
}

// A toggle: 0 becomes 1 and 1 becomes 0. Tiles are woken either way; after a pause they find the
// counter still at 1 and wait again.
void PathTrace__PauseResume(Renderer* base) {
  PathTracer* self = reinterpret_cast<PathTracer*>(base);
  if (__atomic_load_n(&self->pauseRequests, __ATOMIC_ACQUIRE) == 1)
    __atomic_fetch_sub(&self->pauseRequests, 1, __ATOMIC_ACQ_REL);
  else __atomic_fetch_add(&self->pauseRequests, 1, __ATOMIC_ACQ_REL);
  wakeHeldTiles();
}

// Also through the library's gate: the frame loop stops between passes
// only there (the next pass clears finishRequests).
void PathTrace__Finish(Renderer* base) {
  PathTracer* self = reinterpret_cast<PathTracer*>(base);
  Renderer_requestFinish();
  // Counted before the pause is lifted below, so that a held tile that wakes finds the request and
  // stops instead of rendering on.
  __atomic_fetch_add(&self->finishRequests, 1, __ATOMIC_ACQ_REL);
  if (__atomic_load_n(&self->pauseRequests, __ATOMIC_ACQUIRE) == 1)
    __atomic_fetch_sub(&self->pauseRequests, 1, __ATOMIC_ACQ_REL);
  wakeHeldTiles();
}

// Holds while paused; true when the tile is to stop.
bool tileStops(PathTracer* self) {
  // This first look takes no lock, so tiles of a running tracer pass without contending for the
  // shared mutex.
  if (__atomic_load_n(&self->pauseRequests, __ATOMIC_ACQUIRE) == 1) {
    pthread_mutex_lock(&gPauseMutex);
    // Tested again after each wake: the gate is shared, so a broadcast may be meant for another
    // tracer, and pthread_cond_wait may also return without one. A finish request ends the hold
    // even while the pause counter is 1.
    while (__atomic_load_n(&self->pauseRequests, __ATOMIC_ACQUIRE) == 1 &&
           __atomic_load_n(&self->finishRequests, __ATOMIC_ACQUIRE) == 0)
      pthread_cond_wait(&gPauseCond, &gPauseMutex);
    pthread_mutex_unlock(&gPauseMutex);
  }
  return __atomic_load_n(&self->finishRequests, __ATOMIC_ACQUIRE) != 0;
}

void renderTile(void* data, int threadIndex, int, int taskIndex, int) {
  const TileArgs& a = *static_cast<const TileArgs*>(data);
  PathTracer* self = static_cast<PathTracer*>(a.tracer);
  // Pads are picked by thread, not by tile, so tiles running at once on different threads do not
  // share one.
  ScratchPad* scratch = &self->common.scratchPads[threadIndex];
  uint32_t column, row;
  tileOrigin(a, taskIndex, column, row);
  RandomGenerator rng;
  rng.seed(tileSeed(column, row, a.servers.id));
  vint rays(0);
  for (int g = 0; g < 16; ++g) {
    // Leaves the loop, not the function, so the rays of groups already traced are still added
    // below. Testing at groups 0 and 8 means a tile starts at most eight more groups after a
    // request.
    if ((g == 0 || g == 8) && tileStops(self)) break;
    const GroupLanes lanes = groupLanes(a, pathTileGroup(g), 8 * column, 8 * row);
    if (none(lanes.active)) continue;
    // One class for all four lanes, from 0 to 63: a draw of 130 gives 130 % 64 = 2. Groups without
    // an active lane are skipped earlier and use up no draw.
    const uint32_t sampleClass = rng.draw() % uint32_t(kPathClasses);
    renderGroup(a, lanes, sampleClass, rays,
                [&](LightPath& lp, const vvec2f& pixel, const PrecomputedSample& set, vint& r, vfloat& alpha,
                    const vbool& active) {
                  return PathTraceIntegrator_Li(self, pixel, lp, a.scene, set, r, alpha, scratch, active);
                });
  }
  addTileRays(self->common.rayCount, rays);
}

// Also clears the pause and finish requests of the last pass.
uint32_t renderPass(PathTracer* self, Camera* camera, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                    SwapChain* chain, int32_t accumulate, bool single) {
  TracerCommon& t = self->common;
  __atomic_store_n(&self->pauseRequests, 0, __ATOMIC_RELEASE);
  __atomic_store_n(&self->finishRequests, 0, __ATOMIC_RELEASE);
  // Only single-camera passes go back to the block of a fallen count.
  const bool rewound = single && t.base.iteration < self->lastPreparedIteration;
  // The rewound flag must be worked out before lastPreparedIteration is overwritten below. After a
  // single-camera pass at iteration 12, one at 3 is rewound (3 < 12) and one at 13 is not.
  TracerCommon__prepareSampler(&t, scene, accumulate, kPathClasses, t.maxDepth, rewound);
  const uint32_t rays =
      TracerCommon__runTiles(&t, self, camera, multi, scene, toneMapper, chain, accumulate, false, &renderTile);
  if (single) self->lastPreparedIteration = t.base.iteration;
  t.base.iteration += 1;
  return rays;
}

uint32_t PathTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper, SwapChain* chain,
                                int32_t accumulate) {
  return renderPass(reinterpret_cast<PathTracer*>(base), camera, nullptr, scene, toneMapper, chain, accumulate, true);
}

uint32_t PathTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                     SwapChain* chain, int32_t accumulate) {
  return renderPass(reinterpret_cast<PathTracer*>(base), nullptr, multi, scene, toneMapper, chain, accumulate, false);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, PathTracer__new,
                     (const int* depth, const float* minContribution, const float* epsilon, const int* spp,
                      const int* filterType, const bool* groundActive, void* backgroundImage, void* backplate,
                      void* groundMaterial, const float* cropMin, const float* cropMax),
                     (depth, minContribution, epsilon, spp, filterType, groundActive, backgroundImage, backplate,
                      groundMaterial, cropMin, cropMax)) {
  PathTracer* self = kernelNew<PathTracer>();
  Renderer__Constructor(&self->common.base, &PathTracer__Destructor, &PathTracer_renderFrame,
                        &PathTracer_renderFrameMulti, &PathTrace__PauseResume, &PathTrace__Finish);
  // kPathMaxDepth is the upper limit: clampedDepth(50, 38) gives 38. Zero and negative depths pass
  // through it unchanged, and PathTraceIntegrator_Li then returns black at once.
  TracerCommon__construct(&self->common, *depth, kPathMaxDepth, *minContribution, *epsilon, *spp, *filterType,
                          static_cast<Image*>(backgroundImage), static_cast<Backplate*>(backplate),
                          static_cast<Material*>(groundMaterial), vec2f(cropMin[0], cropMin[1]),
                          vec2f(cropMax[0], cropMax[1]));
  self->common.base.groundActive = *groundActive;
  self->common.base.groundReflectsEnvironment = false;
  self->lastPreparedIteration = 0;
  // renderTile indexes this array by thread, so it has to exist before the first pass.
  allocateScratchPads(self->common.scratchPads, self->common.numScratchPads);
  return self;
}

// Depth, minimum contribution, epsilon, samples per pixel and ground material are not taken here.
ZELVIN_KERNEL_EXPORT(void, PathTracer__update,
                     (void* tracer, const int* filterType, const bool* groundActive, void* backgroundImage,
                      void* backplate, const float* cropMin, const float* cropMax),
                     (tracer, filterType, groundActive, backgroundImage, backplate, cropMin, cropMax)) {
  (void)filterType; // the filter made at creation stays
  PathTracer* self = static_cast<PathTracer*>(tracer);
  TracerCommon__update(&self->common, static_cast<Image*>(backgroundImage), static_cast<Backplate*>(backplate),
                       vec2f(cropMin[0], cropMin[1]), vec2f(cropMax[0], cropMax[1]));
  self->common.base.groundActive = *groundActive;
}

ZELVIN_KERNEL_END
