// The element tracer's passes: one camera or a multi-camera, 8 x 8 tiles
// of 2 x 2 quads, each with a class drawn from the tile's generator.

#include "core/random/RandomGenerator.h"
#include "integrators/ElementTracer.h"
#include "integrators/GroupRendering.h"
#include "integrators/SamplerLayout.h"
#include "integrators/TileLaunch.h"

// Each frame call resets the pass counters, makes sure the sampler is laid out and holds samples
// for the current iteration, then launches the tiles that shade the image. That order matters,
// because the tiles read the prepared sampler. The single-camera and multi-camera entry points
// differ only in which camera pointer they pass on. Tiles share the tracer record, polling its
// finish count and adding to its ray total, while each worker uses its own scratch pad.
ZELVIN_KERNEL_BEGIN

namespace {

void ElementTracer__renderTile(void* data, int threadIndex, int, int taskIndex, int) {
  const TileArgs& a = *static_cast<const TileArgs*>(data);
  ElementTracer* self = static_cast<ElementTracer*>(a.tracer);
  // A worker index beyond the pads has no scratch memory for its materials, so its tile is left
  // undrawn.
  if (threadIndex >= self->numPads) return;
  ScratchPad* pad = &self->pads[threadIndex];
  uint32_t column, row;
  tileOrigin(a, taskIndex, column, row);
  RandomGenerator rng;
  rng.seed(tileSeed(column, row, a.servers.id));
  vint rays(0);
  for (int y = 0; y < 8; y += 2) {
    // Any finish request stops the tile; the rows it wrote stay written.
    if (__atomic_load_n(&self->finishCount, __ATOMIC_RELAXED) != 0) break;
    for (int x = 0; x < 8; x += 2) {
      GroupLanes lanes = frameLanes(a, quadTileGroup(x, y), 8 * column, 8 * row);
      if (none(lanes.active)) continue;
      // The class is drawn before the sample-count test.
      const uint32_t sampleClass = rng.draw() % uint32_t(self->sampler.numClasses);
      // A quad that loses its last lanes here has already used its draw, so the classes of later
      // quads do not depend on the sample counts.
      takeSampleCounts(a, lanes);
      if (none(lanes.active)) continue;
      renderGroup(a, lanes, sampleClass, rays,
                  [&](LightPath& path, const vvec2f& position, const PrecomputedSample& set, vint& r, vfloat& alpha,
                      const vbool& live) {
                    return ElementIntegrator_Li(self, position, path, a.scene, set, r, alpha, pad, live);
                  });
    }
  }
  // Rays are gathered in a local and added once per tile, also after an early stop.
  addTileRays(self->rayCount, rays);
}

// Steps every pass shares before its tiles: the counts, the sampler. False
// when the pass cannot render (no sampler storage or scratch pads).
bool beginPass(ElementTracer* self, const Scene* scene, int32_t accumulate) {
  __atomic_store_n(&self->pauseCount, 0, __ATOMIC_SEQ_CST);
  __atomic_store_n(&self->finishCount, 0, __ATOMIC_SEQ_CST);
  self->rayCount = 0;
  if (!scene || !self->pads) return false;
  // A pass that does not accumulate restarts at iteration 0 and rebuilds the layout even if the
  // old one would still fit.
  if (!accumulate) {
    self->base.iteration = 0;
    self->sampler.ready = false;
  }
  // Must run before the ready test, so that a layout dropped here is rebuilt in the same pass.
  dropStaleLayout(self->sampler, scene);
  const int32_t iteration = self->base.iteration;
  if (!self->sampler.ready) {
    if (!ElementTracer__initSampler(self, scene)) return false;
    prepareFreshLayout(self->sampler, iteration);
  }
  PrecomputedSampler__prepareSamples(&self->sampler, iteration, 0);
  return true;
}

void runTiles(ElementTracer* self, Camera* camera, MultiCamera* multi, const Scene* scene, const ToneMapper* toneMapper,
              SwapChain* swapChain, int32_t accumulate) {
  const TilePass pass{self,  &self->base, &self->sampler, self->samplesPerPixel,      camera, multi,
                      scene, toneMapper,  accumulate,     fastElementTileRules(false)};
  launchTiles(pass, swapChain, &ElementTracer__renderTile);
}

} // namespace

uint32_t ElementTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                   SwapChain* swapChain, int32_t accumulate) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(base);
  if (beginPass(self, scene, accumulate) && camera)
    runTiles(self, camera, nullptr, scene, toneMapper, swapChain, accumulate);
  // The iteration advances even when nothing was rendered; the returned count is then the 0 set by
  // beginPass.
  self->base.iteration += 1;
  return self->rayCount;
}

uint32_t ElementTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                        SwapChain* swapChain, int32_t accumulate) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(base);
  if (beginPass(self, scene, accumulate) && multi && multi->count > 0)
    runTiles(self, nullptr, multi, scene, toneMapper, swapChain, accumulate);
  self->base.iteration += 1;
  return self->rayCount;
}

ZELVIN_KERNEL_END
