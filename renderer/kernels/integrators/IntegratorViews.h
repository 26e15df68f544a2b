#pragma once
// What the integrators' tiles share: the camera and viewport-local pixel
// of each lane, the frame's rows, and the background image's nearest pixel.

#include "cameras/MultiCamera.h"
#include "core/image/Image.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

// The lanes' cameras, viewport-local pixels and reciprocal viewport sizes.
struct QuadViews {
  vint camera;
  vvec2f pixel;
  vvec2f rcpSize;
};

inline QuadViews frameView(const vec2f& rcpSize, const vint& xs, const vint& ys) {
  return QuadViews{vint(0), vvec2f(toFloat(xs), toFloat(ys)), vvec2f(vfloat(rcpSize.x), vfloat(rcpSize.y))};
}

// The first camera from 1 on whose viewport holds the pixel, edges
// included, else camera 0 with the frame pixel. rcpSizes holds what each
// camera was prepared with; an empty viewport claims nothing.
inline QuadViews multiView(const MultiCamera* multi, const vec2f* rcpSizes, const vint& xs, const vint& ys,
                           const vbool& live) {
  QuadViews v = frameView(rcpSizes[0], xs, ys);
  const vfloat fx = toFloat(xs), fy = toFloat(ys);
  vbool open = live;
  for (int32_t k = 1; k < multi->count && any(open); ++k) {
    const vec2f p = multi->positions[k], s = multi->sizes[k];
    if (!(s.x > 0 && s.y > 0)) continue;
    const vbool in = open & (vfloat(p.x) <= fx) & (fx <= vfloat(p.x + s.x)) & (vfloat(p.y) <= fy) &
                     (fy <= vfloat(p.y + s.y));
    maskedAssign(in, v.camera, vint(k));
    maskedAssign(in, v.pixel, vvec2f(trunc(fx - vfloat(p.x)), trunc(fy - vfloat(p.y))));
    maskedAssign(in, v.rcpSize, vvec2f(vfloat(rcpSizes[k].x), vfloat(rcpSizes[k].y)));
    open = andnot(open, in);
  }
  return v;
}

// The nearest pixel under a normalised image position, clamped into the
// image; flipped reads row trunc(height (1 - y)).
inline vvec3f backgroundPixel(const Image* image, const vvec2f& position, bool flipped, const vbool& active) {
  const vfloat w(float(image->width)), h(float(image->height));
  const vfloat y = flipped ? h * (vfloat(1.0f) - position.y) : position.y * h;
  const vint column = max(min(truncToInt(position.x * w), vint(int32_t(image->width) - 1)), vint(0));
  const vint row = max(min(truncToInt(y), vint(int32_t(image->height) - 1)), vint(0));
  return image->get_nearest_varying(image, column, row, active);
}

ZELVIN_KERNEL_END
