#pragma once
// A pass's tiles: the cameras prepared with the reciprocal sizes the tiles
// pass, one task per 8 x 8 tile, each tile's ray count.

#include "core/embree/EmbreeAdapter.h"
#include "core/frame/SwapChain.h"
#include "core/tasks/SimdTasks.h"
#include "integrators/TileArgs.h"

ZELVIN_KERNEL_BEGIN

// Single-camera passes and camera 0 by the rules see the frame; the
// viewport cameras their own viewports.
inline void prepareTileCameras(TileArgs& a, const FrameBuffer* fb) {
  const vec2f frame = cameraReciprocalSize(vec2f(float(fb->width), float(fb->height)));
  a.rcpSizes[0] = frame;
  if (a.camera) Camera__prepareImage(a.camera, frame);
  if (!a.multi) return;
  MultiCamera* m = a.multi;
  for (int32_t k = 0; k < m->count; ++k) a.rcpSizes[k] = cameraReciprocalSize(m->sizes[k]);
  if (a.rules.cameraZeroTakesFrameSize) a.rcpSizes[0] = frame;
  MultiCamera__prepareFrame(m);
  if (a.rules.cameraZeroTakesFrameSize && m->count > 0) Camera__prepareImage(m->cameras[0], frame);
}

// Prepares the pass's cameras and runs tile over the chain's current frame
// buffer, one task per 8 x 8 tile; nothing is traced without tiles, a
// scene or a camera.
inline void launchTiles(const TilePass& pass, SwapChain* chain, SimdTaskFunc tile) {
  TileArgs args{};
  static_cast<TilePass&>(args) = pass;
  FrameBuffer* fb = SwapChain__get_buffer(chain);
  const uint32_t tilesX = (fb->width + 7) / 8, tilesY = (fb->height + 7) / 8;
  prepareTileCameras(args, fb);
  if (tilesX > 0 && tilesY > 0 && args.scene && (args.camera || (args.multi && args.multi->count > 0))) {
    args.frameBuffer = fb;
    args.accu = SwapChain__get_accu(chain);
    args.counter = args.multi ? SwapChain__get_sppcounter(chain) : nullptr;
    args.tilesX = tilesX;
    args.servers = currentServerRows();
    void* handle = nullptr;
    TileArgs* block = static_cast<TileArgs*>(SimdAlloc(&handle, sizeof(TileArgs), 16));
    *block = args;
    SimdLaunch(&handle, tile, block, int(tilesX), int(tilesY), 1);
    SimdSync(handle);
  }
  rtcDebug();
}

// The tile's column and row from its task index.
inline void tileOrigin(const TileArgs& a, int taskIndex, uint32_t& column, uint32_t& row) {
  column = uint32_t(taskIndex) % a.tilesX;
  row = uint32_t(taskIndex) / a.tilesX;
}

// One atomic addition of the tile's rays to the pass's count.
inline void addTileRays(uint32_t& count, const vint& rays) {
  const uint32_t n = uint32_t(rays[0]) + uint32_t(rays[1]) + uint32_t(rays[2]) + uint32_t(rays[3]);
  __atomic_fetch_add(&count, n, __ATOMIC_RELAXED);
}

ZELVIN_KERNEL_END
