#pragma once
// The ground plane z = 0 as a shadow catcher, one form per path tracer:
// it adds no colour of its own but returns what scene objects take away
// from the light the ground would receive (negative, grey for image-mapped
// environments) plus what its reflection component sees, and sets the
// lane's coverage from both. The caller adds the result to the background
// it has already put into the lane.

#include "core/renderer/LightPath.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/shapes/DifferentialGeometry.h"
#include "integrators/PathTracers.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

// Shades the ground into the fifth composited BRDF of the scratch pad;
// reflections continue through the MIS bounce loop.
vvec3f LiMatteObject(const MisPathTracer* self, LightPath& lp, const vvec2f& pixel, const DifferentialGeometry& ground,
                     const Scene* scene, const PrecomputedSample& sample, vfloat& alpha, vint& rays,
                     ScratchPad* scratch, const vbool& active);

// Reflections continue through PathTraceIntegrator_Li.
vvec3f LiMatteObject(const PathTracer* self, LightPath& lp, const vvec2f& pixel, DifferentialGeometry ground,
                     const Scene* scene, const PrecomputedSample& sample, vfloat& alpha, vint& rays,
                     ScratchPad* scratch, const vbool& active);

ZELVIN_KERNEL_END
