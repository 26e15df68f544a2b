#pragma once
// The orbit navigation that the pinhole, spherical and parallel cameras
// share. Each works on a record with the fields from, to, up (the up
// reference, used as stored) and yaw, pitch, roll (radians); the kind
// refreshes its own frame afterwards.
//
//   Pan     moves eye and target together, a thousandth of the eye-target
//           distance per pointer unit, so the scene follows the pointer;
//   Rotate  orbits the eye about the target, a quarter degree per unit;
//   Dolly   moves the eye along the view, the distance times 0.99^t;
//   Roll    turns up about the view direction, a tenth of a degree per unit.

#include "cameras/Camera.h"

ZELVIN_KERNEL_BEGIN

namespace orbit {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalvesPi = 4.712389f;
constexpr float kQuarterDegree = 0.0043633236f;
constexpr float kTenthDegree = 0.0017453294f;
constexpr float kPanStep = 0.001f;
constexpr float kDollyBase = 0.99f;
} // namespace orbit

// The viewing frame: vz = Z = normalize(to - from), vx = X = normalize(up x Z)
// (toward the image's left edge), vy = Y = normalize(Z x X) (toward its top
// edge), p = from.
inline AffineSpace3f cameraFrame(const vec3f& from, const vec3f& to, const vec3f& up) {
  const vec3f Z = normalize(to - from);
  const vec3f X = normalize(cross(up, Z));
  const vec3f Y = normalize(cross(Z, X));
  return AffineSpace3f{X, Y, Z, from};
}

// The roll-free directions about Z for a pitch: H = normalize(Z x (0, s, 0))
// and B = H x Z, with s = -1 once the pitch has left [-pi/2, pi/2] (the eye
// went over a pole, so the reference vertical flips).
inline void rollFreeBasis(const vec3f& Z, float pitch, vec3f& H, vec3f& B) {
  const float s = (pitch >= -orbit::kHalfPi && pitch <= orbit::kHalfPi) ? 1.0f : -1.0f;
  H = normalize(cross(Z, vec3f(0.0f, s, 0.0f)));
  B = cross(H, Z);
}

// up = cos(roll) B - sin(roll) H: B turned about Z by -roll.
inline vec3f rolledUp(const vec3f& Z, float pitch, float roll) {
  vec3f H, B;
  rollFreeBasis(Z, pitch, H, B);
  float s, c;
  sincos(roll, s, c);
  return c * B - s * H;
}

// The orbit angles of a view direction Z and an up direction (the frame's
// Y, or any vector whose part perpendicular to Z points the same way).
// Looking along -z with up +y gives all three 0.
template <class C>
inline void orbitDeriveAngles(C* c, const vec3f& Z, const vec3f& upward) {
  c->yaw = atan2(-Z.x, -Z.z);
  c->pitch = asin(Z.y); // NaN when |Z.y| > 1
  vec3f H, B;
  rollFreeBasis(Z, c->pitch, H, B);
  c->roll = atan2(dot(H, upward), dot(B, upward));
}

template <class C>
inline void orbitPan(C* c, float x0, float y0, float x1, float y1) {
  const vec3f D = c->to - c->from;
  const float r = length(D);
  const vec3f Zn = D / r;
  const float h = (x1 - x0) * r * orbit::kPanStep;
  const float v = (y1 - y0) * r * orbit::kPanStep;
  const vec3f delta = h * cross(c->up, Zn) + v * c->up;
  c->from += delta;
  c->to += delta;
}

template <class C>
inline void orbitRotate(C* c, float x0, float y0, float x1, float y1) {
  // Once the eye has gone over a pole up points down, and a sideways drag
  // must turn the other way to keep following the pointer.
  const float g = c->up.y >= 0.0f ? 1.0f : -1.0f;
  c->yaw += (x0 - x1) * g * orbit::kQuarterDegree;
  c->pitch += (y0 - y1) * orbit::kQuarterDegree;
  if (c->yaw < 0.0f) c->yaw += orbit::kTwoPi;
  if (c->yaw > orbit::kTwoPi) c->yaw -= orbit::kTwoPi;
  if (c->pitch < -orbit::kThreeHalvesPi) c->pitch += orbit::kTwoPi;
  if (c->pitch > orbit::kThreeHalvesPi) c->pitch -= orbit::kTwoPi;

  const float r = length(c->to - c->from);
  float sy, cy, sp, cp;
  sincos(c->yaw, sy, cy);
  sincos(c->pitch, sp, cp);
  c->from = c->to + r * vec3f(sy * cp, -sp, cy * cp);
  c->up = rolledUp(normalize(c->to - c->from), c->pitch, c->roll);
}

// t > 0 approaches the target, t < 0 backs away; on equal magnitudes the
// vertical movement counts.
inline float dollyAmount(float x0, float y0, float x1, float y1) {
  return abs(x0 - x1) > abs(y1 - y0) ? x0 - x1 : y0 - y1;
}

// Every component +inf or NaN, or every component -inf or NaN.
inline bool allSameInfinity(const vec3f& v) {
  const float inf = __builtin_inff();
  auto is = [](float a, float b) { return a == b || isnan(a); };
  return (is(v.x, inf) && is(v.y, inf) && is(v.z, inf)) || (is(v.x, -inf) && is(v.y, -inf) && is(v.z, -inf));
}

// False when the eye stays where it is.
template <class C>
inline bool orbitDolly(C* c, float x0, float y0, float x1, float y1) {
  const float t = dollyAmount(x0, y0, x1, y1);
  const float F = 1.0f - exp(t * log(orbit::kDollyBase));
  const vec3f D = c->to - c->from;
  const float move = length(D) * F;
  if (isnan(move)) return false;
  const vec3f step = normalize(D) * move;
  const vec3f from = c->from + step;
  if (allSameInfinity(step) || allSameInfinity(from)) return false;
  c->from = from;
  return true;
}

template <class C>
inline void orbitRoll(C* c, float x0, float /*y0*/, float x1, float /*y1*/) {
  c->roll += (x0 - x1) * orbit::kTenthDegree;
  c->up = rolledUp(normalize(c->to - c->from), c->pitch, c->roll);
}

// The navigation slots of a kind C whose record holds the orbit fields,
// each ending with the kind's refresh.
template <class C, void (*Refresh)(C*)>
struct OrbitSlots {
  static C* kind(Camera* camera) { return reinterpret_cast<C*>(camera); }
  static void Pan(Camera* camera, const float& x0, const float& y0, const float& x1, const float& y1) {
    orbitPan(kind(camera), x0, y0, x1, y1);
    Refresh(kind(camera));
  }
  static void Rotate(Camera* camera, const float& x0, const float& y0, const float& x1, const float& y1) {
    orbitRotate(kind(camera), x0, y0, x1, y1);
    Refresh(kind(camera));
  }
  static void Dolly(Camera* camera, const float& x0, const float& y0, const float& x1, const float& y1) {
    if (orbitDolly(kind(camera), x0, y0, x1, y1)) Refresh(kind(camera));
  }
  static void Roll(Camera* camera, const float& x0, const float& y0, const float& x1, const float& y1) {
    orbitRoll(kind(camera), x0, y0, x1, y1);
    Refresh(kind(camera));
  }
};

ZELVIN_KERNEL_END
