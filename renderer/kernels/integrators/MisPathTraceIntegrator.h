#pragma once
// The radiance functions of the MIS path tracer: the camera path (what a
// camera ray sees directly) and the bounce loop (one vertex: BRDF
// sampling of every component, next-event estimation, emission found by
// the component rays, all weighted by the power heuristic, then the
// recursion along the chosen component). Rays each lane traces are
// counted in rays; the portal probes and component rays are not.

#include "core/renderer/LightPath.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/shapes/DifferentialGeometry.h"
#include "integrators/PathTracers.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

vvec3f MisPathTraceIntegrator_Li(const MisPathTracer* self, const vvec2f& pixel, LightPath& lp, const Scene* scene,
                                 const PrecomputedSample& sample, vint& rays, vfloat& alpha, ScratchPad* scratch,
                                 const vbool& active);

vvec3f MisPathTraceIntegrator_Li(const MisPathTracer* self, const vvec2f& pixel, DifferentialGeometry hit,
                                 LightPath& lp, const Scene* scene, const PrecomputedSample& sample, vint& rays,
                                 ScratchPad* scratch, const vbool& active);

ZELVIN_KERNEL_END
