#pragma once
// The radiance of a whole camera path in the path tracer: a loop over the
// bounces that adds the emission the path finds, next-event estimation
// over the diffuse components (no multiple-importance weights), and a
// BRDF sample to continue. pathWeight (divided by the pdfs) weights every
// term; the path's throughput (not divided) only ends it.

#include "core/renderer/LightPath.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"
#include "integrators/PathTracers.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

vvec3f PathTraceIntegrator_Li(const PathTracer* self, const vvec2f& pixel, LightPath& lp, const Scene* scene,
                              const PrecomputedSample& sample, vint& rays, vfloat& alpha, ScratchPad* scratch,
                              const vbool& active);

ZELVIN_KERNEL_END
