#pragma once
// FastPathTracer (renderer type 0x9003): a path tracer that samples every
// BRDF component at each hit and traces one ray per component; those rays
// gather emission and continue the path, weighed by the power heuristic
// against light sampling from the sampler's light slots. An infinite
// ground plane (z = 0) can catch shadows and reflections through the
// ground material. 8 x 8 tiles, 4 pixels at a time in a fixed order.
//
// Exported: FastPathTracer__new (depth, minimum contribution, epsilon,
// samples per pixel, filter type, ground-active flag, shadows-only flag,
// reflects-environment flag, image, backplate, ground material, crop
// start, crop end), count 0; FastPathTracer__update (record, filter type
// (unused), the three flags, image, backplate, crop start, crop end).

#include <cstdint>

#include "core/renderer/LightPath.h"
#include "core/renderer/Renderer.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/shapes/DifferentialGeometry.h"

ZELVIN_KERNEL_BEGIN

struct Filter;
struct Image;
struct Backplate;

constexpr int32_t kFastPathTracerMaxDepth = 37;
constexpr int32_t kFastPathTracerClasses = 3;

// groundEnvShadowsOnly and groundReflectsEnvironment of the base are the
// ground's second and third flags.
struct FastPathTracer {
  Renderer base;
  uint32_t rayCount; // rays of the last pass
  int32_t maxDepth;  // 0 to 37
  float minContribution;
  float epsilon;
  int32_t samplesPerPixel;
  Filter* filter;       // counted
  Image* image;         // counted, may be null
  Backplate* backplate; // counted, may be null
  ScratchPad* pads;     // one per worker thread, null when they could not be had
  int32_t numPads;
  int32_t pathDim2Base;
  int32_t pathDim1Base;
  PrecomputedSampler sampler;
  int32_t previousIteration; // of the last multi-camera pass
};

bool FastPathTracer__initSampler(FastPathTracer* self, const Scene* scene);

// One camera sample: traces the path's camera ray and returns its radiance;
// sets alpha (1 on a hit, 0 on a miss unless the ground changes it).
vvec3f FastPathTraceIntegrator_Li(const FastPathTracer* self, const vvec2f& pixel, LightPath& path, const Scene* scene,
                                  const PrecomputedSample& sample, vint& rayCount, vfloat& alpha, ScratchPad* pad,
                                  const vbool& active);

// The radiance leaving a hit towards the path's previous point: one bounce
// and, through recursion, the rest of the path.
vvec3f FastPathTraceIntegrator_Li(const FastPathTracer* self, const vvec2f& pixel, DifferentialGeometry dg,
                                  LightPath& path, const Scene* scene, const PrecomputedSample& sample, vint& rayCount,
                                  ScratchPad* pad, const vbool& active);

// The ground plane where a ray meets it from above: the shadows it catches
// (negative) and the reflections it shows.
vvec3f LiMatteObject(const FastPathTracer* self, LightPath& path, const vvec2f& pixel, const DifferentialGeometry& dg,
                     const Scene* scene, const PrecomputedSample& sample, vfloat& alpha, vint& rayCount,
                     ScratchPad* pad, const vbool& active);

// The components a bounce sampled, as the next-event and gathering steps read them.
struct BounceComponents {
  vint material; // each lane's composited BRDF in the pad
  vvec3f values[maxComponents];
  Sample3f samples[maxComponents];
  vbool anyTransmission;
};

// Direct light from the light slots for the lanes (next-event estimation).
void FastPathTracer__nextEvent(const FastPathTracer* self, const DifferentialGeometry& dg, const LightPath& path,
                               const vvec3f& wo, const BounceComponents& bounce, const Scene* scene,
                               const PrecomputedSample& sample, ScratchPad* pad, vvec3f& radiance, vint& rayCount,
                               const vbool& active);

// Emission the component rays found; returns the lanes whose selected
// component ended on an area light.
vbool FastPathTracer__gatherEmission(const FastPathTracer* self, const vvec2f& pixel, const DifferentialGeometry& dg,
                                     const LightPath& path, const BounceComponents& bounce, const vint& selected,
                                     const Scene* scene, ScratchPad* pad, vvec3f& radiance, const vbool& active);

ZELVIN_KERNEL_END
