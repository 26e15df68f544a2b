#pragma once
// The radiance of the frame pass. VPL_Li (camera overload) traces a
// camera ray and returns the background, a visible emitter's radiance or
// what the gathering core computes at the hit. The gathering core
// (surface overload) works in three phases at a hit: BRDF samples and
// light samples with their shadow rays; direct light and sampled light
// hits, weighted by the power heuristic; the virtual lights of two store
// slots for rough samples (factor at least 0.95) and the recursive
// continuation of the others.
//
// A tile thread owns two consecutive scratch pads: the calls made from
// the first hit work in the second, so the first hit's composites and
// sample rows survive them. rayCount counts rays per lane.

#include "core/renderer/LightPath.h"
#include "core/shapes/DifferentialGeometry.h"
#include "integrators/vpl/VPL.h"

ZELVIN_KERNEL_BEGIN

constexpr float kVplDeltaFactor = 0.95f;  // delta lights light only components rougher than this
constexpr float kVplGatherFactor = 0.95f; // samples at least this rough gather virtual lights

// The depth from which camera paths no longer continue: cameraPathDepth
// + 1, a negative depth counting as 0 (unsigned, it would never stop).
inline uint32_t VPL_cameraDepthLimit(const VPL* self) {
  return uint32_t(self->cameraPathDepth > 0 ? self->cameraPathDepth : 0) + 1;
}

vvec3f VPL_Li(const VPL* self, const vvec2f& pixel, LightPath& path, const Scene* scene,
              const PrecomputedSample* const* samples, vint& rayCount, vfloat& alpha, ScratchPad* pad,
              const vbool& active);

vvec3f VPL_Li(const VPL* self, const vvec2f& pixel, DifferentialGeometry dg, LightPath& path, const Scene* scene,
              const PrecomputedSample* const* samples, vint& rayCount, ScratchPad* pad, const vbool& active);

// The ground point dg (plane z = 0) as a shadow catcher: a difference to
// add to the background (shadows negative, reflections positive); writes
// the point's coverage into alpha on straight camera paths.
vvec3f LiMatteObject(const VPL* self, LightPath& path, const vvec2f& pixel, const DifferentialGeometry& dg,
                     const Scene* scene, const PrecomputedSample* const* samples, vfloat& alpha, vint& rayCount,
                     ScratchPad* pad, const vbool& active);

// The ground point that an escaped ray from above going down meets, as a
// hit record of the ground material.
DifferentialGeometry VPL_groundPoint(const VPL* self, const vvec3f& origin, const vvec3f& dir);

// The background of escaped rays: backplate, else background image
// (row flipped, clamped), else the environment lights.
vvec3f VPL_background(const VPL* self, const Scene* scene, const vvec2f& pixel, const RTCRay& ray, const vbool& lanes);
// The density of the portal that each lane's ray hit in the portal
// scene; 0 where no portal sits in the hit slot.
vfloat VPL_portalDensity(const Scene* scene, const RTCRay& ray, const vbool& lanes);

ZELVIN_KERNEL_END
