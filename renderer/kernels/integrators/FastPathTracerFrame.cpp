// The fast path tracer's passes: one camera or a multi-camera, 8 x 8 tiles
// visited in 16 fixed groups of 4 pixels, the crop window, the render gate.

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/Distributed.h"
#include "core/renderer/RenderGate.h"
#include "core/tasks/SimdTasks.h"
#include "integrators/FastPathTracer.h"
#include "integrators/IntegratorSampler.h"
#include "integrators/IntegratorTiles.h"

ZELVIN_KERNEL_BEGIN

namespace {

constexpr int32_t kTile = 8;

// The tile's pixels in 16 groups: lane l of group g at (X[g][l], Y[g][l]),
// the group's sample-set class C[g].
alignas(16) const int32_t kGroupX[16][4] = {{0, 1, 0, 1}, {3, 4, 5, 5}, {6, 7, 7, 6}, {0, 2, 2, 3},
                                            {0, 0, 1, 1}, {2, 4, 4, 3}, {6, 7, 6, 7}, {3, 4, 5, 6},
                                            {2, 1, 0, 3}, {4, 6, 4, 7}, {1, 2, 3, 2}, {4, 5, 7, 7},
                                            {3, 5, 7, 2}, {4, 6, 5, 5}, {0, 1, 1, 0}, {3, 2, 5, 6}};
alignas(16) const int32_t kGroupY[16][4] = {{0, 0, 1, 2}, {1, 0, 1, 2}, {0, 1, 2, 3}, {3, 2, 3, 3},
                                            {5, 6, 6, 7}, {5, 4, 5, 6}, {4, 4, 5, 6}, {7, 7, 6, 7},
                                            {0, 1, 2, 2}, {1, 1, 3, 3}, {3, 4, 4, 6}, {6, 5, 5, 7},
                                            {0, 0, 0, 1}, {2, 2, 3, 4}, {4, 4, 5, 7}, {5, 7, 7, 6}};
const int32_t kGroupClass[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};

struct TileArgs {
  FastPathTracer* self;
  Camera* camera;      // the single-camera pass
  MultiCamera* multi;  // the multi-camera pass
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

void renderGroup(const TileArgs& a, ScratchPad* pad, int32_t group, const vint& xs, const vint& ys, const vint& rows,
                 vbool live, vint& rays) {
  const FastPathTracer* self = a.self;
  const int32_t iteration = self->base.iteration;
  if (a.counter) {
    live = takeSampleCounts(a.counter, iteration, xs, ys, live);
    if (none(live)) return;
  }
  const QuadViews views = a.multi ? multiView(a.multi, a.rcpSizes, xs, ys, live) : frameView(a.rcpSizes[0], xs, ys);
  const PrecomputedSampler& sampler = self->sampler;
  const int32_t cls = kGroupClass[group] % sampler.numClasses;
  vvec3f sum(vfloat(0.0f));
  vfloat alpha = select(live, vfloat(1.0f), vfloat(0.0f));
  for (int32_t s = 0; s < self->samplesPerPixel; ++s) {
    const PrecomputedSample& set =
        sampler.sets[size_t(cls) * size_t(sampler.setsPerClass) + size_t(iteration & 63) * sampler.samplesPerPixel + s];
    RTCRay ray;
    cameraRays(a.camera, a.multi, views, set, ray, live);
    LightPath path = newCameraPath(ray, set);
    const vvec2f position = cameraImagePosition(views.rcpSize, views.pixel, set.samples2D[0]);
    const vvec3f c = FastPathTraceIntegrator_Li(self, position, path, a.scene, set, rays, alpha, pad, live);
    sum = vvec3f(sum.x + select(live, c.x, vfloat(0.0f)), sum.y + select(live, c.y, vfloat(0.0f)),
                 sum.z + select(live, c.z, vfloat(0.0f)));
  }
  const vfloat n(float(self->samplesPerPixel));
  const vvec3f colour(sum.x / n, sum.y / n, sum.z / n);
  // The alpha stored is what the last sample left.
  const TileOutput out{a.frameBuffer, a.accu, a.toneMapper, a.accumulate != 0, true};
  writePixels(out, xs, ys, rows, colour, alpha, live);
}

void FastPathTracer__renderTile(void* data, int threadIndex, int, int taskIndex, int) {
  // A finish request skips the tiles not yet started; a tile that waited
  // out a pause renders whole, even when a finish request resumed it.
  if (Renderer_finishRequested()) return;
  (void)Renderer_tileMayRun();
  const TileArgs& a = *static_cast<const TileArgs*>(data);
  FastPathTracer* self = a.self;
  if (threadIndex >= self->numPads) return;
  ScratchPad* pad = &self->pads[threadIndex];
  const uint32_t width = a.frameBuffer->width, height = a.frameBuffer->height;
  const int32_t x0 = kTile * int32_t(uint32_t(taskIndex) % a.tilesX);
  const int32_t y0 = kTile * int32_t(uint32_t(taskIndex) / a.tilesX);
  const vec2f cropMin = self->base.cropMin, cropMax = self->base.cropMax;
  const bool cropped = cropMax.x > 0 || cropMax.y > 0;
  vint rays(0);
  for (int32_t g = 0; g < 16; ++g) {
    const vint xs = vint(x0) + vint::load(kGroupX[g]), ys = vint(y0) + vint::load(kGroupY[g]);
    vbool live(false);
    vint rows(0);
    for (int lane = 0; lane < 4; ++lane) {
      int32_t row = 0;
      if (uint32_t(ys[lane]) < height && serverRendersRow(a.servers, ys[lane], row) && uint32_t(xs[lane]) < width) {
        live = live | (vint::laneIndex() == vint(lane));
        rows[lane] = row;
      }
    }
    if (cropped) {
      const vfloat fx = toFloat(xs), fy = toFloat(ys);
      live &= !((fx < vfloat(cropMin.x)) | (fx > vfloat(cropMax.x)) | (fy < vfloat(cropMin.y)) |
                (fy > vfloat(cropMax.y)));
    }
    if (none(live)) continue;
    renderGroup(a, pad, g, xs, ys, rows, live, rays);
  }
  __atomic_fetch_add(&self->rayCount, rays[0] + rays[1] + rays[2] + rays[3], __ATOMIC_RELAXED);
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
  if (!self->sampler.ready) {
    if (!FastPathTracer__initSampler(self, scene)) return false;
    prepareFreshLayout(self->sampler, self->base.iteration);
  }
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
  SimdLaunch(&handle, &FastPathTracer__renderTile, block, int(tilesX), int(tilesY), 1);
  SimdSync(handle);
}

}  // namespace

uint32_t FastPathTracer_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper,
                                    SwapChain* swapChain, int32_t accumulate) {
  FastPathTracer* self = reinterpret_cast<FastPathTracer*>(base);
  if (beginPass(self, scene, accumulate) && camera) {
    PrecomputedSampler__prepareSamples(&self->sampler, self->base.iteration, 0);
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
  return uint32_t(self->rayCount);
}

uint32_t FastPathTracer_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                                         SwapChain* swapChain, int32_t accumulate) {
  FastPathTracer* self = reinterpret_cast<FastPathTracer*>(base);
  if (beginPass(self, scene, accumulate) && multi && multi->count > 0) {
    const int32_t iteration = self->base.iteration;
    // The counter fell: the tables hold another block than the one it is in.
    if (iteration < self->previousIteration)
      PrecomputedSampler__prepareSamples(&self->sampler, (iteration / 64) * 64, 0);
    PrecomputedSampler__prepareSamples(&self->sampler, iteration, 0);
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
  self->previousIteration = self->base.iteration;
  self->base.iteration += 1;
  return uint32_t(self->rayCount);
}

ZELVIN_KERNEL_END
