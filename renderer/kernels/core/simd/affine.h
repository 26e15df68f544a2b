#pragma once
// AffineSpace3f: the linear part as columns vx, vy, vz, then the
// translation p: 12 floats in that order.

#include "core/simd/vec.h"

ZELVIN_KERNEL_BEGIN

struct AffineSpace3f {
  vec3f vx, vy, vz, p;
};

static_assert(sizeof(AffineSpace3f) == 48, "kernel record layout");

// x * vx + y * vy + z * vz + p
template <class T>
inline Vec3<T> xfmPoint(const AffineSpace3f& a, const Vec3<T>& v) {
  return v.x * a.vx + v.y * a.vy + v.z * a.vz + a.p;
}
// A direction: the linear part only.
template <class T>
inline Vec3<T> xfmVector(const AffineSpace3f& a, const Vec3<T>& v) {
  return v.x * a.vx + v.y * a.vy + v.z * a.vz;
}
// A normal: the inverse transpose of the linear part, not renormalised.
// A singular linear part gives non-finite values.
template <class T>
inline Vec3<T> xfmNormal(const AffineSpace3f& a, const Vec3<T>& n) {
  const float d = dot(a.vx, cross(a.vy, a.vz));
  const vec3f r0 = cross(a.vy, a.vz) / d;
  const vec3f r1 = cross(a.vz, a.vx) / d;
  const vec3f r2 = cross(a.vx, a.vy) / d;
  return n.x * r0 + n.y * r1 + n.z * r2;
}

ZELVIN_KERNEL_END
