#pragma once
// Small lane helpers the integrator's sources share.

#include "core/embree/RTCRay.h"
#include "core/simd/simd.h"
#include "integrators/IntegratorMath.h"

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
inline RTCRay vplRay(const vvec3f& org, const vvec3f& dir, const vfloat& tnear, const vfloat& tfar,
                     const vfloat& time, const vint& mask) {
  RTCRay ray;
  integrator_math::setSegment(ray, org, dir, tnear, tfar, time, mask);
  return ray;
}

// The power heuristic weight of a against the other densities.
inline vfloat vplPowerWeight(const vfloat& a, const vfloat& b, const vfloat& c = vfloat(0.0f)) {
  const vfloat a2 = a * a;
  return a2 * rcp(a2 + b * b + c * c);
}

ZELVIN_KERNEL_END
