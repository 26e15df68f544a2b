#pragma once
// What a pass hands its tile tasks, and the rules in which the tracers'
// tiles differ: each tracer keeps its own, so that folding their tiles
// into one set changed no pixel.

#include <cstdint>

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameBuffer.h"
#include "core/renderer/Distributed.h"
#include "core/renderer/Renderer.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/tonemap/ToneMapper.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

struct TileRules {
  // A group's lanes in other processes' bands are traced too (never
  // written): Embree's packet traversal gives last-bit different hits for
  // another set of active rays, so a pixel would otherwise depend on how
  // many processes share the image.
  bool traceOtherBands;
  // A NaN crop bound hides every pixel (else it hides none).
  bool nanCropHidesAll;
  // Multi-camera passes: a viewport of zero width or height claims the
  // pixels on its edges (else nothing); camera 0 takes the frame's size
  // (else the size of its own viewport).
  bool emptyViewportsClaimEdges;
  bool cameraZeroTakesFrameSize;
  // Means as products with 1 / count (else as quotients).
  bool averageByReciprocal;
  // The tone mapper gets the pass count and alpha sum (else 0 and 0).
  bool toneMapWithSums;
};

constexpr TileRules pathTracerTileRules(bool toneMapWithSums) {
  return TileRules{true, true, true, false, true, toneMapWithSums};
}
constexpr TileRules fastElementTileRules(bool toneMapWithSums) {
  return TileRules{false, false, false, true, false, toneMapWithSums};
}

// The tracer's part of a pass.
struct TilePass {
  void* tracer;             // the tracer record, for its tile function
  const Renderer* renderer; // its base: iteration and crop window
  const PrecomputedSampler* sampler;
  int32_t samplesPerPixel;
  Camera* camera;     // single-camera passes
  MultiCamera* multi; // multi-camera passes
  const Scene* scene;
  const ToneMapper* toneMapper; // may be null
  int32_t accumulate;
  TileRules rules;
};

// The argument block of a pass's tile tasks: the tracer's part and the
// frame's, which launchTiles fills.
struct TileArgs : TilePass {
  FrameBuffer* frameBuffer;
  AccuBuffer* accu;
  SPPCounter* counter; // multi-camera passes
  uint32_t tilesX;
  ServerRows servers;                   // read once per pass
  vec2f rcpSizes[kMultiCameraCapacity]; // as the cameras were prepared; [0] for single-camera passes too
};

ZELVIN_KERNEL_END
