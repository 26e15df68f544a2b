// The B-spline kernels of the pixel filters. Each returns 0 beyond its
// support radius; the comparisons are exactly these, so that the tabulated
// kernels (and the distributions built from them) do not move.
#include "core/filters/Filter.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The uniform cubic B-spline on [0, 2], inner piece (0 <= u < 1) in its
// Horner form with t = 1 - u.
float bsplineInner(float u) {
  const float t = 1.0f - u;
  return (((3.0f - 3.0f * t) * t + 3.0f) * t + 1.0f) * (1.0f / 6.0f);
}
// Outer piece (1 <= u <= 2).
float bsplineOuter(float u) {
  const float t = 2.0f - u;
  return t * t * t * (1.0f / 6.0f);
}

float radius(float x, float y) { return sqrt(x * x + y * y); }

} // namespace

float BSplineFilterSmooth_eval(float x, float y) {
  const float r = radius(x, y);
  if (!(r <= 2.0f)) return 0.0f;
  return r < 1.0f ? bsplineInner(r) : bsplineOuter(r);
}

float BSplineFilterSharp_eval(float x, float y) {
  const float r = radius(x, y);
  if (!(r <= 1.5f)) return 0.0f;
  const float d = r * (4.0f / 3.0f);
  return r < 0.75f ? bsplineInner(d) : bsplineOuter(d);
}

float BSplineFilterVerySharp_eval(float x, float y) {
  const float r = radius(x, y);
  if (!(r <= 1.0f)) return 0.0f;
  return r < 0.5f ? bsplineInner(2.0f * r) : bsplineOuter(2.0f * r);
}

// Radii 0 to 0.5 map onto the inner half of the B-spline, 0.5 to 2 onto
// the outer half.
float BSplineFilterRegular_eval(float x, float y) {
  const float r = radius(x, y);
  if (!(r <= 2.0f)) return 0.0f;
  if (r < 0.5f) return bsplineInner(2.0f * r);
  return bsplineOuter(2.0f * ((r - 0.5f) * (1.0f / 3.0f) + 0.5f));
}

// The B-spline shifted by 1.5 and 2.5 with its break at r = 1.5 (so it
// rises from about 0.354 at the centre to 2/3 at r = 0.625).
float BSplineFilterVerySmooth_eval(float x, float y) {
  const float r = radius(x, y);
  if (!(r <= 2.5f)) return 0.0f;
  const float d = 0.8f * r;
  if (r < 1.5f) {
    const float t = 1.5f - d;
    return (((3.0f - 3.0f * t) * t + 3.0f) * t + 1.0f) * (1.0f / 6.0f);
  }
  const float t = 2.5f - d;
  return t * t * t * (1.0f / 6.0f);
}

ZELVIN_KERNEL_END
