#pragma once
// Small lane helpers the integrator's sources share.

#include "core/embree/RTCRay.h"
#include "core/simd/simd.h"
#include "integrators/IntegratorMath.h"
#include "integrators/PowerHeuristic.h"

ZELVIN_KERNEL_BEGIN

constexpr float kVplInfinity = __builtin_inff();

// Some channel is neither 0 nor NaN.
inline vbool vplNotBlack(const vvec3f& c) {
  const vfloat zero(0.0f);
  return (c.x > zero) | (c.x < zero) | (c.y > zero) | (c.y < zero) | (c.z > zero) | (c.z < zero);
}

// Neither 0 nor NaN.
inline vbool vplNonZero(const vfloat& p) { return (p > vfloat(0.0f)) | (p < vfloat(0.0f)); }

// A ray from org along dir between tnear and tfar with no hit.
inline RTCRay vplRay(const vvec3f& org, const vvec3f& dir, const vfloat& tnear, const vfloat& tfar, const vfloat& time,
                     const vint& mask) {
  RTCRay ray;
  integrator_math::setSegment(ray, org, dir, tnear, tfar, time, mask);
  return ray;
}

ZELVIN_KERNEL_END
