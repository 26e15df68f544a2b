#pragma once
// The frame passes of both path tracers: sampler rebuild or preparation,
// the camera set-up, one task per 8 x 8 tile, the pass's ray count.

#include "cameras/MultiCamera.h"
#include "core/frame/SwapChain.h"
#include "core/tasks/SimdTasks.h"
#include "integrators/TileRendering.h"
#include "integrators/TracerCommon.h"

ZELVIN_KERNEL_BEGIN

// Fills the argument block and runs the tile tasks of one pass; returns
// the rays the tiles counted. Exactly one of camera and multi is set.
inline uint32_t runTracerTiles(void* tracer, TracerCommon* common, Camera* camera, MultiCamera* multi,
                               Scene* scene, ToneMapper* toneMapper, SwapChain* chain, int32_t accumulate,
                               SimdTaskFunc tile) {
  FrameBuffer* fb = SwapChain__get_buffer(chain);
  common->rayCount = 0;
  const uint32_t tilesX = (fb->width + 7) / 8, tilesY = (fb->height + 7) / 8;
  if (camera) Camera__prepareImage(camera, cameraReciprocalSize(vec2f(float(fb->width), float(fb->height))));
  if (multi) MultiCamera__prepareFrame(multi);
  if (tilesX > 0 && tilesY > 0 && scene && (camera || (multi && multi->count > 0))) {
    void* handle = nullptr;
    TileArgs* args = static_cast<TileArgs*>(SimdAlloc(&handle, sizeof(TileArgs), 16));
    *args = TileArgs{tracer, common, camera, multi, scene, toneMapper, fb, SwapChain__get_accu(chain),
                     accumulate, tilesX, multi ? SwapChain__get_sppcounter(chain) : nullptr, currentServerRows()};
    SimdLaunch(&handle, tile, args, int(tilesX), int(tilesY), 1);
    SimdSync(handle);
  }
  rtcDebug();
  return common->rayCount;
}

// Scratch pads for every thread of the task system (extra threads of
// the device's create included).
inline void allocateScratchPads(TracerCommon* common) {
  common->numScratchPads = SimdThreadCount();
  common->scratchPads =
      static_cast<ScratchPad*>(kernelAlloc(sizeof(ScratchPad) * size_t(common->numScratchPads)));
}

ZELVIN_KERNEL_END
