/*
 * Draws a frame as square tiles, one task per tile, with packets of four camera rays whose hit
 * barycentrics become the colour. The pass launches the tasks, waits for them, advances the
 * iteration counter and returns the number of rays. Both render slots that the creator installs
 * end in this pass, the multi-camera one with its first camera.
 */
#include "core/debug/DebugRenderer.h"

#include "core/records/CameraRecord.h"
#include "core/records/MultiCameraRecord.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/Distributed.h"
#include "core/scene/Scene.h"
#include "core/tasks/SimdTasks.h"

#if ZELVIN_ISA_LEVEL == 0
// Exported once (the SSE2 build); nothing in the library reads or writes it.
extern "C" {
__attribute__((visibility("default"))) int DebugRenderer__frameID = 0;
}
#endif

ZELVIN_KERNEL_BEGIN

vvec3f randomID(const vint& id) {
  const vfloat scale(1.0f / 255.0f);
  // The mask with 255 is the mod 256. Id 1 gives 391 + 5083 = 5474, and 5474 mod 256 = 98, so x is
  // 98 / 255.
  return vvec3f(toFloat((id * vint(391) + vint(5083)) & vint(255)) * scale,
                toFloat((id * vint(143) + vint(2145)) & vint(255)) * scale,
                toFloat((id * vint(133) + vint(2261)) & vint(255)) * scale);
}

namespace {

// One block shared by all tiles of a pass; the tiles only read it, and add to the count behind
// rays.
struct TileArgs {
  const DebugRenderer* self;
  Camera* camera;
  const Scene* scene;
  FrameBuffer* frameBuffer;
  int32_t tilesX;
  ServerRows servers;
  uint32_t* rays; // the pass's ray count, summed atomically by the tiles
};

void DebugRenderer__renderTile(void* data, int, int, int taskIndex, int) {
  TileArgs* args = static_cast<TileArgs*>(data);
  FrameBuffer* fb = args->frameBuffer;
  Camera* camera = args->camera;
  const RTCScene scene = args->scene->scene;
  const int32_t width = int32_t(fb->width), height = int32_t(fb->height);
  // Tasks number the tiles row by row: with 3 tiles across, task 5 is tx 2, ty 1. Tiles at the
  // right and bottom edges are cut to the frame, so at width 17 tile 1 covers only x = 16.
  const int32_t tx = taskIndex % args->tilesX, ty = taskIndex / args->tilesX;
  const int32_t x0 = tx * kDebugTileSize, x1 = min(x0 + kDebugTileSize, width);
  const int32_t y0 = ty * kDebugTileSize, y1 = min(y0 + kDebugTileSize, height);
  const int32_t spp = args->self->samplesPerPixel;
  uint32_t rays = 0;
  for (int32_t y = y0; y < y1; ++y) {
    int32_t row;
    // With several servers, y is the row in the whole frame and fixes the camera position, while
    // row is where this server stores it in its own buffer.
    if (!serverRendersRow(args->servers, y, row)) continue;
    const vfloat py((float(y) + 0.5f) * fb->invHeight);
    for (int32_t x = x0; x < x1; x += 4) {
      const vint xs = vint(x) + vint::laneIndex();
      // Lanes past the tile's right edge are off, so they neither write pixels nor count as rays:
      // with x = 16 and x1 = 17 only lane 0 runs.
      const vbool active = xs < vint(x1);
      const vvec2f position((toFloat(xs) + vfloat(0.5f)) * vfloat(fb->invWidth), py);
      // The samples share one position and one lens sample, so each repeats the same ray and
      // overwrites the same colour; more samples raise the ray count but do not smooth the image.
      for (int32_t s = 0; s < spp; ++s) {
        RTCRay ray;
        Camera__setRayDefaults(ray, vbool(true));
        // A camera whose ray slot writes nothing (the baking camera's) gets
        // a ray that misses, not whatever the stack held.
        ray.org = ray.dir = ray.Ng = vvec3f(vfloat(0.0f));
        camera->ray(camera, ray, position, vvec2f(vfloat(0.0f), vfloat(0.0f)), active);
        // The intersection writes u and v only for lanes that hit, so these zeros give a miss, or
        // a null scene, the colour (0, 0, 1).
        ray.u = ray.v = vfloat(0.0f);
        if (scene) rtcIntersect4(active, scene, ray);
        const vvec3f colour(ray.u, ray.v, vfloat(1.0f) - ray.u - ray.v);
        fb->set(fb, xs, vint(row), colour, active);
        rays += uint32_t(popcnt(active));
      }
    }
  }
  // One addition per tile keeps contention low. Relaxed order is enough because the pass reads the
  // sum only after SimdSync.
  __atomic_fetch_add(args->rays, rays, __ATOMIC_RELAXED);
}

uint32_t DebugRenderer__pass(DebugRenderer* self, Camera* camera, const Scene* scene, SwapChain* swapChain) {
  FrameBuffer* fb = SwapChain__get_buffer(swapChain);
  // Rounds up so that a partial tile gets a task: width 17 gives (17 + 15) / 16 = 2.
  const int32_t tilesX = int32_t((fb->width + kDebugTileSize - 1) / kDebugTileSize);
  const int32_t tilesY = int32_t((fb->height + kDebugTileSize - 1) / kDebugTileSize);
  uint32_t rays = 0;
  if (tilesX > 0 && tilesY > 0) {
    void* handle = nullptr;
    TileArgs* args = static_cast<TileArgs*>(SimdAlloc(&handle, sizeof(TileArgs), 16));
    *args = TileArgs{self, camera, scene, fb, tilesX, currentServerRows(), &rays};
    SimdLaunch(&handle, &DebugRenderer__renderTile, args, tilesX, tilesY, 1);
    // The tiles hold a pointer to the local variable rays, so the pass must not return before they
    // have all finished.
    SimdSync(handle);
  }
  rtcDebug();
  self->base.iteration += 1;
  return rays;
}

uint32_t DebugRenderer__renderFrame(Renderer* base, Camera* camera, Scene* scene, ToneMapper*, SwapChain* swapChain,
                                    int32_t) {
  return DebugRenderer__pass(reinterpret_cast<DebugRenderer*>(base), camera, scene, swapChain);
}

// The same pass through the multi-camera's first camera. Without one (the
// device refuses that case) the pass draws nothing but still counts.
uint32_t DebugRenderer__renderFrameMulti(Renderer* base, MultiCamera* multi, Scene* scene, ToneMapper*,
                                         SwapChain* swapChain, int32_t) {
  if (multi->count < 1) {
    base->iteration += 1;
    return 0;
  }
  return DebugRenderer__pass(reinterpret_cast<DebugRenderer*>(base), multi->cameras[0], scene, swapChain);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, DebugRenderer__new, (const int* depth, const int* samplesPerPixel),
                     (depth, samplesPerPixel)) {
  DebugRenderer* self = kernelNew<DebugRenderer>();
  // The constructor comes first because it sets up the header and slots; the two null arguments
  // leave pauseResume and finish empty.
  Renderer__Constructor(&self->base, &Renderer__Destructor, &DebugRenderer__renderFrame,
                        &DebugRenderer__renderFrameMulti, nullptr, nullptr);
  self->depth = *depth;
  self->samplesPerPixel = *samplesPerPixel;
  return self;
}

ZELVIN_KERNEL_END
