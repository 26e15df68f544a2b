#pragma once
// What several light kinds share: constants, the start ray of an emitted
// path, uniform sphere and triangle points, the concentric disc, the
// emission from the bounding sphere's disc of a light at infinity and the
// inverse of a light frame.

#include <cmath>

#include "brdfs/Sampling.h"
#include "core/embree/RTCRay.h"
#include "core/simd/lanes.h"
#include "lights/Light.h"
#include "core/records/Sample3f.h"
#include "core/simd/affine.h"
#include "core/simd/simd.h"
#include "core/simd/vmath.h"
#include "raykernels/rtcore_additions.h"

ZELVIN_KERNEL_BEGIN

constexpr float kPi = 3.14159274f;
constexpr float kFourPi = 12.566371f;
constexpr float kQuarterPi = 0.785398185f;
constexpr float kTwoPiSquared = 19.7392101f;
constexpr float kFourPiSquared = 39.47842f;
constexpr float kOneOverFourPi = 0.0795774683f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kInfinity = INFINITY;

inline vec3f v3(const float* p) { return vec3f(p[0], p[1], p[2]); }
inline vec2f v2(const float* p) { return vec2f(p[0], p[1]); }

// The start ray of a light path: unbounded, depth mask -1, no hit.
inline void setEmittedRay(RTCRay& ray, const vvec3f& org, const vvec3f& dir, const vbool& active) {
  maskedAssign(active, ray.org, org);
  maskedAssign(active, ray.dir, dir);
  maskedAssign(active, ray.tnear, vfloat(0.0f));
  maskedAssign(active, ray.tfar, vfloat(kInfinity));
  maskedAssign(active, ray.time, vfloat(0.0f));
  maskedAssign(active, ray.mask, vint(-1));
  maskedAssign(active, ray.geomID, vint(-1));
  maskedAssign(active, ray.primID, vint(-1));
  maskedAssign(active, ray.instID, vint(-1));
}

// A uniform direction on the unit sphere: z = 1 - 2 s.y at azimuth 2π s.x.
inline vvec3f uniformSphereDirection(const vvec2f& s) {
  const vfloat z = vfloat(1.0f) - vfloat(2.0f) * s.y;
  const vfloat r = vfloat(2.0f) * sqrt(max(vfloat(0.0f), (vfloat(1.0f) - s.y) * s.y));
  vfloat sinPhi, cosPhi;
  sincos(vfloat(kTwoPi) * s.x, sinPhi, cosPhi);
  return vvec3f(cosPhi * r, sinPhi * r, z);
}

// A uniform point of triangle (q0, q1, q2) from s: weights 1 - √s.x on q0,
// s.y √s.x on q1, the rest on q2.
struct TrianglePoint {
  vvec3f position;
  vfloat w0, w1, w2;
};
inline TrianglePoint uniformTrianglePoint(const vvec3f& q0, const vvec3f& q1, const vvec3f& q2, const vvec2f& s) {
  const vfloat su = sqrt(s.x);
  TrianglePoint p;
  p.w0 = vfloat(1.0f) - su;
  p.w1 = s.y * su;
  p.w2 = vfloat(1.0f) - p.w0 - p.w1;
  p.position = q2 + (q0 - q2) * p.w0 + (q1 - q2) * p.w1;
  return p;
}

// Shirley and Chiu's concentric map of s in [0, 1)² onto the unit disc.
inline vvec2f concentricDisc(const vvec2f& s) {
  const vfloat a = vfloat(2.0f) * s.x - vfloat(1.0f);
  const vfloat b = vfloat(2.0f) * s.y - vfloat(1.0f);
  const vbool right = a >= -b;
  const vbool firstHalf = a > b;
  const vfloat ba = b * rcp(a), ab = a * rcp(b);
  const vfloat r = select(right, select(firstHalf, a, b), select(firstHalf, -b, -a));
  const vfloat alpha =
      select(right, select(firstHalf, select(b > vfloat(0.0f), ba, ba + vfloat(8.0f)), vfloat(2.0f) - ab),
             select(firstHalf, vfloat(6.0f) - ab, vfloat(4.0f) + ba));
  vfloat sinA, cosA;
  sincos(alpha * vfloat(kQuarterPi), sinA, cosA);
  // The centre (and unordered input) maps to the origin.
  const vbool centre = ((a == vfloat(0.0f)) & (b == vfloat(0.0f))) | isnan(a) | isnan(b);
  return vvec2f(select(centre, vfloat(0.0f), r * cosA), select(centre, vfloat(0.0f), r * sinA));
}

// The start of a path from a light at infinity seen along d (from the scene
// towards the light): a point of the disc of radius R that touches the
// bounding sphere on the light's side, running along -d.
inline void emitFromSphereDisc(const RTCBoundingSphere& sphere, const vvec3f& d, const vvec2f& s2, RTCRay& ray,
                               const vbool& active) {
  const vvec2f disc = concentricDisc(s2);
  vvec3f T, B;
  tangentFrame(d, T, B);
  const float R = sphere.radius;
  const vvec3f centre(vfloat(sphere.centerX), vfloat(sphere.centerY), vfloat(sphere.centerZ));
  const vvec3f org = centre + d * vfloat(R) + T * (disc.x * vfloat(R)) + B * (disc.y * vfloat(R));
  setEmittedRay(ray, org, -d, active);
}

// The inverse of an affine frame by cofactors; a singular frame gives
// non-finite values.
inline AffineSpace3f inverseFrame(const AffineSpace3f& a) {
  const vec3f r0 = cross(a.vy, a.vz), r1 = cross(a.vz, a.vx), r2 = cross(a.vx, a.vy);
  const float inv = rcp(dot(a.vx, r0));
  AffineSpace3f m;
  // Rows r0, r1, r2 become the columns' components.
  m.vx = vec3f(r0.x, r1.x, r2.x) * inv;
  m.vy = vec3f(r0.y, r1.y, r2.y) * inv;
  m.vz = vec3f(r0.z, r1.z, r2.z) * inv;
  m.p = -xfmVector(m, a.p);
  return m;
}

// b after a: linear part b.l · a.l, translation b.l · a.p + b.p.
inline AffineSpace3f composeFrames(const AffineSpace3f& b, const AffineSpace3f& a) {
  return AffineSpace3f{xfmVector(b, a.vx), xfmVector(b, a.vy), xfmVector(b, a.vz), xfmPoint(b, a.p)};
}

inline AffineSpace3f frameOf(const float* vx, const float* vy, const float* vz, const float* p) {
  return AffineSpace3f{v3(vx), v3(vy), v3(vz), v3(p)};
}

// d / |d|, with a zero (or non-finite) vector kept at zero so that the
// lights fed the bridges' default direction stay black instead of NaN.
inline vec3f normalizeOrZero(const vec3f& d) {
  const float l2 = dot(d, d);
  if (!(l2 > 0.0f) || !std::isfinite(l2)) return vec3f(0.0f);
  return d * rsqrt(l2);
}

ZELVIN_KERNEL_END

ZELVIN_KERNEL_BEGIN

// Next-event sampling of a point at `position` from the shading point P:
// the unit direction towards it, density selectionProbability · dist² (the
// 1/dist² fall-off reaches the integrator through the density) and the
// distance. A shading point on the light (dist 0 or NaN) gets density 0,
// distance 0 and a zero direction; the result tells the lit lanes.
inline vbool samplePointPosition(const vec3f& position, const vvec3f& P, float selectionProbability, Sample3f& wi,
                                 vfloat& dist, const vbool& active) {
  const vvec3f d = vvec3f(position) - P;
  const vfloat len = sqrt(dot(d, d));
  const vbool lit = len > vfloat(0.0f);
  const vvec3f dir = select(lit, d * rcp(len), vvec3f(vfloat(0.0f)));
  maskedAssign(active, wi.v, dir);
  maskedAssign(active, wi.pdf, select(lit, vfloat(selectionProbability) * len * len, vfloat(0.0f)));
  maskedAssign(active, dist, select(lit, len, vfloat(0.0f)));
  return active & lit;
}

ZELVIN_KERNEL_END

ZELVIN_KERNEL_BEGIN

// eval and pdf of the lights no ray can hit.
inline vvec3f Light_evalBlack(const Light*, const DifferentialGeometry&, const vvec3f&, const vbool&) {
  return vvec3f(vfloat(0.0f));
}
inline vfloat Light_pdfZero(const Light*, const DifferentialGeometry&, const vvec3f&, const vbool&) {
  return vfloat(0.0f);
}

ZELVIN_KERNEL_END
