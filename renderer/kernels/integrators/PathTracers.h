#pragma once
// The two path-tracing integrators: MisPathTracer (renderer type 0x9002,
// next-event estimation and BRDF sampling weighted by the power heuristic)
// and PathTracer (0x9001, next-event estimation over diffuse components
// only). Both begin with the Renderer base; the fields up to the sampler
// are shared, so the tile and sampler code serves both through
// TracerCommon.
//
// Exported (ZELVIN_KERNEL_EXPORT): MisPathTracer__new, MisPathTracer__update,
// PathTracer__new, PathTracer__update. Everything else is reached through
// the Renderer slots.

#include <cstdint>

#include "core/dispatch/EntryDispatch.h"
#include "core/renderer/Renderer.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"

ZELVIN_KERNEL_BEGIN

struct Filter;
struct Image;
struct Backplate;

// Depth clamps: a path never needs more than the sampler's 64 dimensions.
constexpr int32_t kMisMaxDepth = 37;
constexpr int32_t kPathMaxDepth = 38;
// Sample classes of the sampler.
constexpr int32_t kMisClasses = 3;
constexpr int32_t kPathClasses = 64;

struct TracerCommon {
  Renderer base;
  uint32_t rayCount; // rays of the current pass, summed atomically by the tiles
  int32_t maxDepth;
  float minContribution;
  float epsilon;
  int32_t spp;             // at least 1 (the device makes it so)
  Filter* filter;          // counted; made once at creation
  Image* backgroundImage;  // counted, may be null
  Backplate* backplate;    // counted, may be null
  int32_t firstBounceDim2; // first bounce dimensions of the sampler
  int32_t firstBounceDim1;
  PrecomputedSampler sampler;
  ScratchPad* scratchPads; // one per task-system thread (SimdThreadCount)
  int32_t numScratchPads;
};

struct MisPathTracer {
  TracerCommon common;
};

struct PathTracer {
  TracerCommon common;
  int32_t pauseRequests;  // 0 running, 1 paused; changed atomically
  int32_t finishRequests; // finish requests since the pass started
  int32_t lastPreparedIteration;
};

// This build's creators, for kernel code and tests.
ZELVIN_KERNEL_HIDDEN void* ZELVIN_KERNEL_BUILD_NAME(MisPathTracer__new)(
    const int* depth, const float* minContribution, const float* epsilon, const int* spp, const int* filterType,
    const bool* groundActive, const bool* groundEnvShadowsOnly, const bool* groundReflectsEnvironment,
    void* backgroundImage, void* backplate, void* groundMaterial, const float* cropMin, const float* cropMax);
ZELVIN_KERNEL_HIDDEN void ZELVIN_KERNEL_BUILD_NAME(MisPathTracer__update)(void* tracer, const int* filterType,
                                                                          const bool* groundActive,
                                                                          const bool* groundEnvShadowsOnly,
                                                                          const bool* groundReflectsEnvironment,
                                                                          void* backgroundImage, void* backplate,
                                                                          const float* cropMin, const float* cropMax);
ZELVIN_KERNEL_HIDDEN void* ZELVIN_KERNEL_BUILD_NAME(PathTracer__new)(const int* depth, const float* minContribution,
                                                                     const float* epsilon, const int* spp,
                                                                     const int* filterType, const bool* groundActive,
                                                                     void* backgroundImage, void* backplate,
                                                                     void* groundMaterial, const float* cropMin,
                                                                     const float* cropMax);
ZELVIN_KERNEL_HIDDEN void ZELVIN_KERNEL_BUILD_NAME(PathTracer__update)(void* tracer, const int* filterType,
                                                                       const bool* groundActive, void* backgroundImage,
                                                                       void* backplate, const float* cropMin,
                                                                       const float* cropMax);

// maxDepth from a creator's depth: no lower clamp.
inline int32_t clampedDepth(int32_t depth, int32_t limit) { return depth <= limit ? depth : limit; }

ZELVIN_KERNEL_END
