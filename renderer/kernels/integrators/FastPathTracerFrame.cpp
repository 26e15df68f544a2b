// The fast path tracer's passes: one camera or a multi-camera, 8 x 8 tiles
// visited in the 16 groups of the MIS order, the crop window, the render gate.

#include "core/renderer/RenderGate.h"
#include "integrators/FastPathTracer.h"
#include "integrators/GroupRendering.h"
#include "integrators/SamplerLayout.h"
#include "integrators/TileLaunch.h"

ZELVIN_KERNEL_BEGIN

namespace {

void FastPathTracer__renderTile(void* data, int threadIndex, int, int taskIndex, int) {
  // A finish request skips the tiles not yet started; a tile that waited
  // out a pause renders whole, even when a finish request resumed it.
  if (Renderer_finishRequested()) return;
  (void)Renderer_tileMayRun();
  const TileArgs& a = *static_cast<const TileArgs*>(data);
  FastPathTracer* self = static_cast<FastPathTracer*>(a.tracer);
  if (threadIndex >= self->numPads) return;
  ScratchPad* pad = &self->pads[threadIndex];
  uint32_t column, row;
  tileOrigin(a, taskIndex, column, row);
  vint rays(0);
  renderMisOrderTile(a, column, row, rays,
                     [&](LightPath& path, const vvec2f& position, const PrecomputedSample& set, vint& r, vfloat& alpha,
                         const vbool& live) {
                       return FastPathTraceIntegrator_Li(self, position, path, a.scene, set, r, alpha, pad, live);
                     });
  addTileRays(self->rayCount, rays);
}

// The sampler and the sets of the pass (the frame loop resets the render
// gate once per call, so that a finish between two passes is kept). False
// when the pass cannot render (no sampler storage or scratch pads).
bool beginPass(FastPathTracer* self, const Scene* scene, int32_t accumulate) {
  self->rayCount = 0;
  if (!scene || !self->pads) return false;
  if (!accumulate) {
    self->base.iteration = 0;
    self->sampler.ready = false;
  }
  dropStaleLayout(self->sampler, scene);
  if (!self->sampler.ready) {
    if (!FastPathTracer__initSampler(self, scene)) return false;
    prepareFreshLayout(self->sampler, self->base.iteration);
  }
  return true;
}

void runTiles(FastPathTracer* self, Camera* camera, MultiCamera* multi, const Scene* scene,
              const ToneMapper* toneMapper, SwapChain* swapChain, int32_t accumulate) {
  const TilePass pass{self,  &self->base, &self->sampler, self->samplesPerPixel,     camera, multi,
                      scene, toneMapper,  accumulate,     fastElementTileRules(true)};
  launchTiles(pass, swapChain, &FastPathTracer__renderTile);
}

} // namespace

uint32_t FastPathTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                    SwapChain* swapChain, int32_t accumulate) {
  FastPathTracer* self = reinterpret_cast<FastPathTracer*>(base);
  // The sets are prepared also without a camera: the block's later passes read them.
  if (beginPass(self, scene, accumulate)) {
    PrecomputedSampler__prepareSamples(&self->sampler, self->base.iteration, 0);
    if (camera) runTiles(self, camera, nullptr, scene, toneMapper, swapChain, accumulate);
  }
  self->base.iteration += 1;
  return self->rayCount;
}

uint32_t FastPathTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                         SwapChain* swapChain, int32_t accumulate) {
  FastPathTracer* self = reinterpret_cast<FastPathTracer*>(base);
  if (beginPass(self, scene, accumulate)) {
    const int32_t iteration = self->base.iteration;
    // The counter fell: the tables hold another block than the one it is in.
    if (iteration < self->previousIteration) prepareSampleBlock(self->sampler, iteration);
    PrecomputedSampler__prepareSamples(&self->sampler, iteration, 0);
    if (multi && multi->count > 0) runTiles(self, nullptr, multi, scene, toneMapper, swapChain, accumulate);
  }
  self->previousIteration = self->base.iteration;
  self->base.iteration += 1;
  return self->rayCount;
}

ZELVIN_KERNEL_END
