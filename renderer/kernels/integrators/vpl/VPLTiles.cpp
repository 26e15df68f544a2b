// The frame operations and their camera tiles.

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/Distributed.h"
#include "core/renderer/RenderGate.h"
#include "core/tasks/SimdTasks.h"
#include "core/tonemap/ToneMapper.h"
#include "integrators/PathStart.h"
#include "integrators/TilePixelOrder.h"
#include "integrators/vpl/VPLFrame.h"
#include "integrators/vpl/VPLGather.h"

// Renders one frame into a swap chain, for a single camera or a multi-camera. A frame entry
// prepares its cameras, begins the frame, lets runTiles do the work, then ends the frame and
// returns the ray count. runTiles cuts the image into blocks of 8 x 8 pixels, starts one task per
// block and waits for them. A task traces its pixels four at a time, puts the averaged samples
// into the accumulation buffer and writes the running mean to the frame buffer. Tasks work on
// separate blocks, so only the ray count is added atomically.
ZELVIN_KERNEL_BEGIN

namespace {

// The offsets in the tile groups must stay below this size, or neighbouring tiles would write the
// same pixels without a lock.
constexpr int32_t kVplTileSize = 8;

// One copy serves all tasks of a frame, which only read the record itself. The buffers and the
// integrator behind its pointers are what they write to.
struct TileArgs {
  VPL* self;
  Camera* camera;     // single-camera frames
  MultiCamera* multi; // multi-camera frames
  const Scene* scene;
  const ToneMapper* toneMapper;
  FrameBuffer* frameBuffer;
  AccuBuffer* accu;
  SPPCounter* counter; // multi-camera frames
  int32_t accumulate;
  int32_t tilesX;
  ServerRows servers;
};

// Per lane: the camera (index into the multi-camera, 0 for a single one),
// the pixel in its viewport and the viewport's reciprocal size.
struct LaneViews {
  vint camera;
  vvec2f local;
  vvec2f rcpSize;
};

LaneViews singleView(const FrameBuffer* fb, const vint& x, const vint& y) {
  return LaneViews{vint(0), vvec2f(toFloat(x), toFloat(y)), vvec2f(vfloat(fb->invWidth), vfloat(fb->invHeight))};
}

// The first viewport after the main one that holds the pixel, else the
// main camera over the whole frame.
LaneViews multiView(const MultiCamera* multi, const FrameBuffer* fb, const vint& x, const vint& y) {
  LaneViews v = singleView(fb, x, y);
  for (int lane = 0; lane < 4; ++lane) {
    const float px = float(x[lane]), py = float(y[lane]);
    for (int32_t k = 1; k < multi->count; ++k) {
      const vec2f p = multi->positions[k], z = multi->sizes[k];
      if (p.x <= px && px <= p.x + z.x && p.y <= py && py <= p.y + z.y) {
        v.camera[lane] = k;
        // The difference is not negative here, so the cast rounds down to a whole pixel: column 6
        // in a viewport starting at 4.5 becomes local column 1.
        v.local.x[lane] = float(int32_t(px - p.x));
        v.local.y[lane] = float(int32_t(py - p.y));
        v.rcpSize.x[lane] = 1.0f / z.x;
        v.rcpSize.y[lane] = 1.0f / z.y;
        break;
      }
    }
  }
  return v;
}

// Each distinct camera of the group's lanes is called with its own lanes,
// whose reciprocal sizes are those it was prepared with: the tiles then
// only read the cameras.
void cameraRays(Camera* camera, const MultiCamera* multi, const LaneViews& views, const vvec2f& offset,
                const vvec2f& lens, RTCRay& ray, const vbool& active) {
  // A null multi is what marks a single-camera frame; all lanes then share one camera and one
  // reciprocal size.
  if (!multi) {
    camera->ray_with_size(camera, ray, views.rcpSize, views.local, offset, lens, active);
    return;
  }
  foreachUnique(active, views.camera, [&](int32_t k, const vbool& lanes) {
    Camera* c = multi->cameras[k];
    c->ray_with_size(c, ray, views.rcpSize, views.local, offset, lens, lanes);
  });
}

// Multi is fixed at compile time, so single-camera tiles never touch the sample counter, which
// runTiles lets be null for them.
template <bool Multi>
void renderTile(void* data, int threadIndex, int, int t, int) {
  const TileArgs* args = static_cast<const TileArgs*>(data);
  // A stop request drops tiles that have not begun; one past this check still finishes its pixels.
  if (Renderer_finishRequested()) return;
  if (RenderCheckPause) RenderCheckPause();
  VPL* self = args->self;
  FrameBuffer* fb = args->frameBuffer;
  const int32_t width = int32_t(fb->width), height = int32_t(fb->height);
  // Tiles are numbered row by row: with 3 tiles across, tile 5 starts at x = 2 * 8 = 16 and y = 1
  // * 8 = 8.
  const int32_t x0 = (t % args->tilesX) * kVplTileSize, y0 = (t / args->tilesX) * kVplTileSize;
  const vec2f cropMin = self->base.cropMin, cropMax = self->base.cropMax;
  // The window is off while neither upper bound is above 0, so the default of all zeros renders
  // the whole frame.
  const bool cropped = cropMax.x > 0 || cropMax.y > 0;
  const int32_t n = self->base.iteration;
  const PrecomputedSampler& cs = self->cameraSampler;
  const PrecomputedSampler& as = self->auxCameraSampler;
  // Each thread has two pads of its own, so the index must be the thread's and not the tile's.
  ScratchPad* pads = self->scratchPads + 2 * threadIndex;
  vint rays(0);
  for (const TileGroup& group : kMisTileGroups) {
    vint x, y;
    for (int lane = 0; lane < 4; ++lane) {
      x[lane] = x0 + group.x[lane];
      y[lane] = y0 + group.y[lane];
    }
    vbool active(false);
    vint row(0);
    int32_t bits = 0;
    for (int lane = 0; lane < 4; ++lane) {
      int32_t out = 0;
      // Tiles at the right and bottom edges reach past the frame, so the bounds are tested per
      // lane. The row handed back in out is used for the accumulation and frame buffers, while y
      // stays the row in the whole image.
      const bool inFrame = y[lane] < height && x[lane] < width && serverRendersRow(args->servers, y[lane], out);
      const float fx = float(x[lane]), fy = float(y[lane]);
      // Both ends of the window are inside: bounds 10 and 20 keep 11 columns.
      const bool inCrop = !cropped || (cropMin.x <= fx && fx <= cropMax.x && cropMin.y <= fy && fy <= cropMax.y);
      if (inFrame && inCrop) bits |= 1 << lane;
      row[lane] = out;
    }
    active = vbool(bits & 1, bits & 2, bits & 4, bits & 8);
    if (bits == 0) continue;
    LaneViews views = singleView(fb, x, y);
    Camera* camera = args->camera;
    if (Multi) {
      int32_t* counts = args->counter->counts;
      for (int lane = 0; lane < 4; ++lane) {
        if (!(bits & (1 << lane))) continue;
        int32_t& c = counts[size_t(y[lane]) * args->counter->width + size_t(x[lane])];
        // A pixel ahead of the iteration counter sits this frame out. In iteration 0 a count of 7
        // stays 7 and is skipped, while a count of 0 is rendered and becomes 1.
        if (c > n) bits &= ~(1 << lane);
        else c += 1;
      }
      active = vbool(bits & 1, bits & 2, bits & 4, bits & 8);
      if (bits == 0) continue;
      views = multiView(args->multi, fb, x, y);
    }
    vfloat alpha(1.0f);
    vvec3f sum(vfloat(0.0f));
    const int32_t c = group.sampleClass;
    for (int32_t s = 0; s < self->spp; ++s) {
      // The sample class wraps at each table's own class count, as the two tables may differ in
      // it. Frames repeat after 64: with 2 samples per pixel, iteration 70 and s = 1 use set 6 * 2
      // + 1 = 13 of the class.
      const PrecomputedSample* sets[2] = {
          cs.sets + ((c % cs.numClasses) * cs.setsPerClass + (n & 63) * cs.samplesPerPixel + s),
          as.sets + ((c % as.numClasses) * as.setsPerClass + (n & 63) * as.samplesPerPixel + s)};
      const vvec2f offset = sets[0]->samples2D[0];
      LightPath path;
      Camera__setRayDefaults(path.ray, active);
      path.ray.Ng = vvec3f(vfloat(0.0f));
      path.ray.u = path.ray.v = vfloat(0.0f);
      cameraRays(camera, args->multi, views, offset, sets[0]->samples2D[1], path.ray, active);
      // Set after the camera call, so the table's time stands whatever the camera wrote to the
      // ray.
      path.ray.time = sets[0]->samples1D[0];
      startPathState(path);
      // A lane whose ray starts at infinity has nothing to trace and adds nothing to the sum.
      const vbool traced = active & (path.ray.tnear < vfloat(__builtin_inff()));
      if (none(traced)) continue;
      // The position is relative to the lane's viewport: local pixel 2 with offset 0.5 in a width
      // of 8 gives 0.3125.
      const vvec2f position((views.local.x + offset.x) * views.rcpSize.x, (views.local.y + offset.y) * views.rcpSize.y);
      const vvec3f L = VPL_Li(self, position, path, args->scene, sets, rays, alpha, pads, traced);
      // Lanes outside the mask keep their earlier sum. The division below still uses the full
      // sample count, so a dropped sample counts as black.
      maskedAssign(Renderer_keepFiniteSamples(&self->base, L, traced), sum, Renderer_saturatedSum(sum, L));
    }
    const vvec3f colour = sum * vfloat(1.0f / float(self->spp));
    vvec3f shown(vfloat(0.0f));
    vfloat weight(0.0f), alphaSum(0.0f);
    for (int lane = 0; lane < 4; ++lane) {
      if (!active[lane]) continue;
      const size_t index = size_t(row[lane]) * args->accu->width + size_t(x[lane]);
      AccuPixel& p = args->accu->sums[index];
      float& a = args->accu->alphaSums[index];
      if (args->accumulate) {
        p.r = Renderer_saturatedSum(p.r, colour.x[lane]);
        p.g = Renderer_saturatedSum(p.g, colour.y[lane]);
        p.b = Renderer_saturatedSum(p.b, colour.z[lane]);
        p.weight += 1.0f;
        a += alpha[lane];
      } else {
        // Without accumulation the old sums are replaced and the weight restarts at 1, so the mean
        // below is this frame's colour alone.
        p = AccuPixel{colour.x[lane], colour.y[lane], colour.z[lane], 1.0f};
        a = alpha[lane];
      }
      shown.x[lane] = p.r / p.weight;
      shown.y[lane] = p.g / p.weight;
      shown.z[lane] = p.b / p.weight;
      weight[lane] = p.weight;
      alphaSum[lane] = a;
    }
    if (args->toneMapper)
      shown = args->toneMapper->ToneMap(args->toneMapper, shown, weight, alphaSum, x, y, vec2ui(fb->width, fb->height),
                                        active);
    // Without a tone mapper the plain mean is written. The column is the image's, the row the one
    // from serverRendersRow.
    fb->set(fb, x, row, shown, active);
  }
  const uint32_t total = uint32_t(rays[0] + rays[1] + rays[2] + rays[3]);
  // Relaxed order is enough, because runTiles reads the total only after SimdSync.
  __atomic_fetch_add(&self->rayCount, total, __ATOMIC_RELAXED);
}

uint32_t runTiles(VPL* self, TileArgs& tile, SwapChain* swapChain, bool multi) {
  FrameBuffer* fb = SwapChain__get_buffer(swapChain);
  // Rounded up so that a partial tile covers the rest: 13 x 9 pixels take 2 x 2 tiles.
  const int32_t tilesX = int32_t((fb->width + kVplTileSize - 1) / kVplTileSize);
  const int32_t tilesY = int32_t((fb->height + kVplTileSize - 1) / kVplTileSize);
  tile.frameBuffer = fb;
  tile.accu = SwapChain__get_accu(swapChain);
  tile.counter = SwapChain__get_sppcounter(swapChain);
  tile.tilesX = tilesX;
  tile.servers = currentServerRows();
  // When this fails no task starts and no pixel is written, but the callers still end the frame.
  if (VPL_canRender(self) && tilesX > 0 && tilesY > 0 && tile.accu &&
      (!multi || (tile.counter && tile.multi->count > 0))) {
    void* handle = nullptr;
    // The tasks read this copy, so every field has to be set before it is made.
    TileArgs* args = static_cast<TileArgs*>(SimdAlloc(&handle, sizeof(TileArgs), 16));
    *args = tile;
    SimdLaunch(&handle, multi ? &renderTile<true> : &renderTile<false>, args, tilesX * tilesY, 1, 1);
    SimdSync(handle);
  }
  return self->rayCount;
}

} // namespace

// The camera is prepared before any task starts, since the tiles share it. The tiles read the
// iteration counter as they run, so the frame may end only after runTiles has returned.
uint32_t VPL_renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper* toneMapper, SwapChain* swapChain,
                         int32_t accumulate) {
  VPL* self = reinterpret_cast<VPL*>(base);
  FrameBuffer* fb = SwapChain__get_buffer(swapChain);
  Camera__prepareImage(camera, cameraReciprocalSize(vec2f(float(fb->width), float(fb->height))));
  const int32_t n = VPL_beginFrame(self, scene, accumulate);
  // Zeroed, so multi stays null and cameraRays takes the single-camera path.
  TileArgs tile{};
  tile.self = self;
  tile.camera = camera;
  tile.scene = scene;
  tile.toneMapper = toneMapper;
  tile.accumulate = accumulate;
  runTiles(self, tile, swapChain, false);
  VPL_endFrame(self, n);
  return self->rayCount;
}

// Follows the order of VPL_renderFrame, with each tile picking a camera per lane and keeping the
// per-pixel sample counts.
uint32_t VPL_renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper* toneMapper,
                              SwapChain* swapChain, int32_t accumulate) {
  VPL* self = reinterpret_cast<VPL*>(base);
  // Camera 0 covers the frame: its lanes pass the frame's reciprocal size.
  MultiCamera__prepareFrame(multi);
  if (multi->count > 0) {
    FrameBuffer* fb = SwapChain__get_buffer(swapChain);
    Camera__prepareImage(multi->cameras[0], cameraReciprocalSize(vec2f(float(fb->width), float(fb->height))));
  }
  const int32_t n = VPL_beginFrame(self, scene, accumulate);
  TileArgs tile{};
  tile.self = self;
  tile.multi = multi;
  tile.camera = multi->cameras[0];
  tile.scene = scene;
  tile.toneMapper = toneMapper;
  tile.accumulate = accumulate;
  runTiles(self, tile, swapChain, true);
  VPL_endFrame(self, n);
  return self->rayCount;
}

ZELVIN_KERNEL_END
