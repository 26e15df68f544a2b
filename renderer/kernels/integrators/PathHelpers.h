#pragma once
// Per-vertex helpers both path tracers (and the fast path tracer) share:
// the throughput test, the backgrounds, the ground plane hit, shadow and
// continuation rays, absorption along a segment.

#include "core/embree/EmbreeAdapter.h"
#include "core/image/Image.h"
#include "core/renderer/LightPath.h"
#include "core/scene/Scene.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/simd/simd.h"
#include "core/simd/vmath.h"
#include "lights/Backplate.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

// max(max(x, y), z), each max giving its second operand on NaN.
inline vfloat maxComponent(const vvec3f& v) { return max(max(v.x, v.y), v.z); }

// Lanes where some channel is not 0 (NaN counts as not 0).
inline vbool anyChannelNonZero(const vvec3f& v) {
  const vfloat zero(0.0f);
  return !((v.x == zero) & (v.y == zero) & (v.z == zero));
}

// a == b in all three channels, an unordered compare counting as equal.
inline vbool equalOrUnordered(const vfloat& a, const vfloat& b) { return (a == b) | isnan(a) | isnan(b); }
inline vbool sameDirection(const vvec3f& a, const vvec3f& b) {
  return equalOrUnordered(a.x, b.x) & equalOrUnordered(a.y, b.y) & equalOrUnordered(a.z, b.z);
}

// Lanes whose transmission is not (1, 1, 1) (NaN differs).
inline vbool absorbs(const vMedium& medium) {
  const vfloat one(1.0f);
  return !((medium.transmission.x == one) & (medium.transmission.y == one) & (medium.transmission.z == one));
}

// transmission ^ distance per channel, as exp(log t * distance).
inline vvec3f attenuation(const vMedium& medium, const vfloat& distance) {
  return vvec3f(exp(log(medium.transmission.x) * distance), exp(log(medium.transmission.y) * distance),
                exp(log(medium.transmission.z) * distance));
}

// Sum of Le(wo) over the scene's environment lights, in list order.
inline vvec3f environmentRadiance(const Scene* scene, const vvec3f& wo, const vbool& active) {
  vvec3f sum(vfloat(0.0f));
  for (uint32_t i = 0; i < scene->numEnvLights; ++i) {
    const EnvironmentLight* light = reinterpret_cast<const EnvironmentLight*>(scene->envLights[i]);
    sum += select(active, light->Le(light, wo, active), vvec3f(vfloat(0.0f)));
  }
  return sum;
}

// Lanes that see the ground plane z = 0: the origin above it, the
// direction going down (NaN passes both tests).
inline vbool seesGround(const vvec3f& origin, const vvec3f& down, const vbool& active) {
  const vfloat zero(0.0f);
  return active & !(origin.z <= zero) & !(down.z <= zero);
}

// The ground hit of rays from origin along -wo (wo.z > 0): material,
// position, up normals, error bound 1 in the lanes.
inline void groundHit(DifferentialGeometry& dg, Material* groundMaterial, const vvec3f& origin, const vvec3f& wo,
                      const vbool& lanes) {
  const vfloat t = -origin.z * (vfloat(1.0f) / wo.z);
  dg.material = groundMaterial;
  maskedAssign(lanes, dg.P, vvec3f(origin.x + t * wo.x, origin.y + t * wo.y, vfloat(0.0f)));
  maskedAssign(lanes, dg.Ng, vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f)));
  maskedAssign(lanes, dg.Ns, vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f)));
  maskedAssign(lanes, dg.epsScale, vfloat(1.0f));
}

// A ray from org along dir over [tnear, tfar] with no hit yet, every
// field set (the hit's normal and coordinates 0), in every lane.
inline RTCRay newRay(const vvec3f& org, const vvec3f& dir, const vfloat& tnear, const vfloat& tfar, const vfloat& time,
                     const vint& mask) {
  RTCRay ray;
  ray.org = org;
  ray.dir = dir;
  ray.tnear = tnear;
  ray.tfar = tfar;
  ray.time = time;
  ray.mask = mask;
  ray.Ng = vvec3f(vfloat(0.0f));
  ray.u = ray.v = vfloat(0.0f);
  ray.geomID = ray.primID = ray.instID = vint(-1);
  return ray;
}

// A ray from org along dir over [tnear, tfar] with no hit yet.
inline void setRay(RTCRay& ray, const vvec3f& org, const vvec3f& dir, const vfloat& tnear, const vfloat& tfar,
                   const vfloat& time, const vint& mask, const vbool& lanes) {
  maskedAssign(lanes, ray.org, org);
  maskedAssign(lanes, ray.dir, dir);
  maskedAssign(lanes, ray.tnear, tnear);
  maskedAssign(lanes, ray.tfar, tfar);
  maskedAssign(lanes, ray.time, time);
  maskedAssign(lanes, ray.mask, mask);
  maskedAssign(lanes, ray.geomID, vint(-1));
  maskedAssign(lanes, ray.primID, vint(-1));
  maskedAssign(lanes, ray.instID, vint(-1));
}

// Shadow ray from the hit towards wi over the light's distance; the lanes
// that see the light.
inline vbool unoccluded(const Scene* scene, const DifferentialGeometry& dg, const vvec3f& wi, const vfloat& distance,
                        float epsilon, const vfloat& time, int32_t mask, const vbool& lanes) {
  const vfloat tnear = vfloat(epsilon) * dg.epsScale;
  RTCRay shadow = newRay(dg.P, wi, tnear, distance - tnear, time, vint(mask));
  rtcOccluded4(lanes, scene->scene, shadow);
  return lanes & (shadow.geomID < vint(0));
}

ZELVIN_KERNEL_END
