// The element tracer's passes: one camera or a multi-camera, 8 x 8 tiles
// of 2 x 2 quads, accumulation, tone mapping and the frame-buffer write.

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/frame/SwapChain.h"
#include "core/random/RandomGenerator.h"
#include "core/renderer/Distributed.h"
#include "core/tasks/SimdTasks.h"
#include "core/tonemap/ToneMapper.h"
#include "integrators/ElementTracer.h"
#include "integrators/IntegratorSampler.h"
#include "integrators/IntegratorTiles.h"

ZELVIN_KERNEL_BEGIN

namespace {

constexpr int32_t kTile = 8;

struct TileArgs {
  ElementTracer* self;
  Camera* camera;       // the single-camera pass
  MultiCamera* multi;   // the multi-camera pass
  const Scene* scene;
  const ToneMapper* toneMapper;
  FrameBuffer* frameBuffer;
  AccuBuffer* accu;
  SPPCounter* counter;  // the multi-camera pass
  int32_t accumulate;
  uint32_t tilesX;
  ServerRows servers;
  vec2f rcpSizes[kMultiCameraCapacity];  // as the cameras were prepared; [0] the frame's
};

void renderQuad(const TileArgs& a, ScratchPad* pad, RandomGenerator& rng, const vint& xs, const vint& ys,
                const vint& rows, vbool live, vint& rays) {
  ElementTracer* self = a.self;
  const int32_t iteration = self->base.iteration;
  if (a.counter) {
    live = takeSampleCounts(a.counter, iteration, xs, ys, live);
    if (none(live)) return;
  }
  const QuadViews views = a.multi ? multiView(a.multi, a.rcpSizes, xs, ys, live) : frameView(a.rcpSizes[0], xs, ys);
  const PrecomputedSampler& sampler = self->sampler;
  const int32_t cls = int32_t(rng.draw() % uint32_t(sampler.numClasses));
  vvec3f sum(vfloat(0.0f));
  vfloat alpha = select(live, vfloat(1.0f), vfloat(0.0f));
  for (int32_t s = 0; s < self->samplesPerPixel; ++s) {
    const PrecomputedSample& set =
        sampler.sets[cls * sampler.setsPerClass + (iteration & 63) * sampler.samplesPerPixel + s];
    RTCRay ray;
    cameraRays(a.camera, a.multi, views, set, ray, live);
    LightPath path = newCameraPath(ray, set);
    const vvec2f position = cameraImagePosition(views.rcpSize, views.pixel, set.samples2D[0]);
    const vvec3f c = ElementIntegrator_Li(self, position, path, a.scene, set, rays, alpha, pad, live);
    sum = vvec3f(sum.x + select(live, c.x, vfloat(0.0f)), sum.y + select(live, c.y, vfloat(0.0f)),
                 sum.z + select(live, c.z, vfloat(0.0f)));
  }
  const vfloat n(float(self->samplesPerPixel));
  const vvec3f colour(sum.x / n, sum.y / n, sum.z / n);
  const TileOutput out{a.frameBuffer, a.accu, a.toneMapper, a.accumulate != 0, false};
  writePixels(out, xs, ys, rows, colour, alpha, live);
}

void ElementTracer__renderTile(void* data, int threadIndex, int, int taskIndex, int) {
  const TileArgs& a = *static_cast<const TileArgs*>(data);
  ElementTracer* self = a.self;
  if (threadIndex >= self->numPads) return;
  ScratchPad* pad = &self->pads[threadIndex];
  const uint32_t width = a.frameBuffer->width, height = a.frameBuffer->height;
  const int32_t tileX = int32_t(uint32_t(taskIndex) % a.tilesX), tileY = int32_t(uint32_t(taskIndex) / a.tilesX);
  const int32_t x0 = kTile * tileX, y0 = kTile * tileY;
  RandomGenerator rng;
  const uint32_t seed = uint32_t(tileY) * 81551u + uint32_t(a.servers.id) * 3433u + uint32_t(tileX) * 917u;
  rng.seed(int32_t(seed));
  const vint laneColumn = vint::laneIndex() & vint(1), laneRow = srl(vint::laneIndex(), 1);
  vint rays(0);
  for (int32_t i = 0; i < kTile; i += 2) {
    // Any finish request stops the tile; the rows it wrote stay written.
    if (__atomic_load_n(&self->finishCount, __ATOMIC_RELAXED) != 0) break;
    const vint ys = vint(y0 + i) + laneRow;
    vbool rowLive(false);
    vint rows(0);
    for (int lane = 0; lane < 4; ++lane) {
      int32_t row = 0;
      if (uint32_t(ys[lane]) < height && serverRendersRow(a.servers, ys[lane], row)) {
        rowLive = rowLive | (vint::laneIndex() == vint(lane));
        rows.lanes[lane] = row;
      }
    }
    if (none(rowLive)) continue;
    for (int32_t j = 0; j < kTile; j += 2) {
      const vint xs = vint(x0 + j) + laneColumn;
      const vbool live = rowLive & (xs < vint(int32_t(width)));
      if (none(live)) continue;
      renderQuad(a, pad, rng, xs, ys, rows, live, rays);
    }
  }
  __atomic_fetch_add(&self->rayCount, uint32_t(rays[0] + rays[1] + rays[2] + rays[3]), __ATOMIC_RELAXED);
}

// Steps every pass shares before its tiles: the counts, the sampler. False
// when the pass cannot render (no sampler storage or scratch pads).
bool beginPass(ElementTracer* self, const Scene* scene, int32_t accumulate) {
  __atomic_store_n(&self->pauseCount, 0, __ATOMIC_SEQ_CST);
  __atomic_store_n(&self->finishCount, 0, __ATOMIC_SEQ_CST);
  self->rayCount = 0;
  if (!scene || !self->pads) return false;
  if (!accumulate) {
    self->base.iteration = 0;
    self->sampler.ready = false;
  }
  const int32_t iteration = self->base.iteration;
  if (!self->sampler.ready) {
    if (!ElementTracer__initSampler(self, scene)) return false;
    prepareFreshLayout(self->sampler, iteration);
  }
  PrecomputedSampler__prepareSamples(&self->sampler, iteration, 0);
  return true;
}

void runTiles(TileArgs& args, SwapChain* swapChain) {
  const uint32_t tilesX = (swapChain->width + kTile - 1) / kTile, tilesY = (swapChain->height + kTile - 1) / kTile;
  if (tilesX == 0 || tilesY == 0) return;
  args.tilesX = tilesX;
  args.frameBuffer = SwapChain__get_buffer(swapChain);
  args.accu = SwapChain__get_accu(swapChain);
  args.servers = currentServerRows();
  args.accumulate = args.accumulate != 0;
  void* handle = nullptr;
  TileArgs* block = static_cast<TileArgs*>(SimdAlloc(&handle, sizeof(TileArgs), 16));
  *block = args;
  SimdLaunch(&handle, &ElementTracer__renderTile, block, int(tilesX), int(tilesY), 1);
  SimdSync(handle);
}

}  // namespace

uint32_t ElementTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                   SwapChain* swapChain, int32_t accumulate) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(base);
  if (beginPass(self, scene, accumulate) && camera) {
    TileArgs args{};
    args.self = self;
    args.camera = camera;
    args.scene = scene;
    args.toneMapper = toneMapper;
    args.accumulate = accumulate;
    FrameBuffer* fb = SwapChain__get_buffer(swapChain);
    args.rcpSizes[0] = cameraReciprocalSize(vec2f(float(fb->width), float(fb->height)));
    Camera__prepareImage(camera, args.rcpSizes[0]);
    runTiles(args, swapChain);
  }
  self->base.iteration += 1;
  return self->rayCount;
}

uint32_t ElementTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                        SwapChain* swapChain, int32_t accumulate) {
  ElementTracer* self = reinterpret_cast<ElementTracer*>(base);
  if (beginPass(self, scene, accumulate) && multi && multi->count > 0) {
    TileArgs args{};
    args.self = self;
    args.multi = multi;
    args.scene = scene;
    args.toneMapper = toneMapper;
    args.accumulate = accumulate;
    args.counter = SwapChain__get_sppcounter(swapChain);
    FrameBuffer* fb = SwapChain__get_buffer(swapChain);
    // Camera 0 sees the whole frame; the others their viewports.
    args.rcpSizes[0] = cameraReciprocalSize(vec2f(float(fb->width), float(fb->height)));
    for (int32_t k = 1; k < multi->count; ++k) args.rcpSizes[k] = cameraReciprocalSize(multi->sizes[k]);
    MultiCamera__prepareFrame(multi);
    Camera__prepareImage(multi->cameras[0], args.rcpSizes[0]);
    runTiles(args, swapChain);
  }
  self->base.iteration += 1;
  return self->rayCount;
}

ZELVIN_KERNEL_END
