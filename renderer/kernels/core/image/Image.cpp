/*
 * Fills in the common head of an image and does the filtered look-ups that the pixel kinds share.
 * Both look-ups turn texture coordinates into a cell with cellAt, fetch the texels around it
 * through the image's own get_nearest_varying slot and blend them, so they need not know the
 * storage format.
 */
#include "core/image/Image.h"

ZELVIN_KERNEL_BEGIN

namespace {

// (x + k) mod n for 0 <= x < n and k <= 2.
vint wrapIndex(const vint& x, int32_t k, int32_t n) {
  // Two conditional subtractions are needed for very small images: with n = 1, x = 0 and k = 2 the
  // index goes 2, 1, 0.
  vint t = x + vint(k);
  t = select(t >= vint(n), t - vint(n), t);
  return select(t >= vint(n), t - vint(n), t);
}

// The cell of a wrapped coordinate: its first texel, clamped to the image,
// and the fraction beyond it.
struct Cell {
  vint x0, y0;
  vfloat fx, fy;
};

Cell cellAt(const Image* self, const vfloat& u, const vfloat& v) {
  const vfloat xs = wrapCoordinate(u) * vfloat(float(self->width));
  const vfloat ys = wrapCoordinate(v) * vfloat(float(self->height));
  Cell c;
  // With width 4, u = 1.3 wraps to 0.3, giving xs = 1.2, column 1 and fraction 0.2. A tiny
  // negative u can wrap to exactly 1, giving xs = 4; the clamp then keeps column 3 and the
  // fraction becomes 1.
  c.x0 = clamp(truncToInt(xs), vint(0), vint(int32_t(self->width) - 1));
  c.y0 = clamp(truncToInt(ys), vint(0), vint(int32_t(self->height) - 1));
  c.fx = xs - toFloat(c.x0);
  c.fy = ys - toFloat(c.y0);
  return c;
}

vvec3f lerp(const vvec3f& a, const vvec3f& b, const vfloat& f) { return a * (vfloat(1.0f) - f) + b * f; }
vfloat lerp(const vfloat& a, const vfloat& b, const vfloat& f) { return a * (vfloat(1.0f) - f) + b * f; }

} // namespace

void Image__Constructor(Image* self, RefCountDestructor destructor, const vec2ui size,
                        Image_GetNearestUniformFunc get_nearest_uniform,
                        Image_GetNearestVaryingFunc get_nearest_varying) {
  RefCount__Constructor(&self->header, destructor);
  self->width = size.x;
  self->height = size.y;
  self->get_nearest_uniform = get_nearest_uniform;
  self->get_nearest_varying = get_nearest_varying;
  self->get_bilinear_varying = &get_bilinear_varying;
  self->get_bump_bilinear_varying = &get_bump_bilinear_varying;
}

// The right neighbour wraps to column 0, the lower one stays in the last row.
vvec3f get_bilinear_varying(const Image* self, const vfloat& u, const vfloat& v, const vbool& active) {
  const Cell c = cellAt(self, u, v);
  const vint x1 = wrapIndex(c.x0, 1, int32_t(self->width));
  // In the last row y1 equals y0, so fy has no effect there and row 0 does not bleed in.
  const vint y1 = min(c.y0 + vint(1), vint(int32_t(self->height) - 1));
  const auto at = [&](const vint& x, const vint& y) { return self->get_nearest_varying(self, x, y, active); };
  const vvec3f c00 = at(c.x0, c.y0), c10 = at(x1, c.y0), c01 = at(c.x0, y1), c11 = at(x1, y1);
  return lerp(lerp(c00, c10, c.fx), lerp(c01, c11, c.fx), c.fy);
}

// Height differences per pixel step along x and y; both axes wrap.
void get_bump_bilinear_varying(const Image* self, const vfloat& u, const vfloat& v, vfloat& du, vfloat& dv,
                               const vbool& active) {
  const Cell c = cellAt(self, u, v);
  const int32_t w = int32_t(self->width), h = int32_t(self->height);
  const vint x1 = wrapIndex(c.x0, 1, w), x2 = wrapIndex(c.x0, 2, w);
  const vint y1 = wrapIndex(c.y0, 1, h), y2 = wrapIndex(c.y0, 2, h);
  const auto height = [&](const vint& x, const vint& y) { return self->get_nearest_varying(self, x, y, active).x; };
  // The differences below use eight texels of the 3 x 3 block; the corner (x2, y2) is not needed.
  const vfloat h00 = height(c.x0, c.y0), h10 = height(x1, c.y0), h20 = height(x2, c.y0);
  const vfloat h01 = height(c.x0, y1), h11 = height(x1, y1), h21 = height(x2, y1);
  const vfloat h02 = height(c.x0, y2), h12 = height(x1, y2);
  // Neighbouring differences are blended, so the slope varies continuously across cells. Heights
  // 0, 1, 3 in a row with fx = 0.25 give 1 * 0.75 + 2 * 0.25 = 1.25.
  const vfloat slopeX = lerp(lerp(h10 - h00, h20 - h10, c.fx), lerp(h11 - h01, h21 - h11, c.fx), c.fy);
  const vfloat slopeY = lerp(lerp(h01 - h00, h11 - h10, c.fx), lerp(h02 - h01, h12 - h11, c.fx), c.fy);
  // Inactive lanes keep the caller's du and dv.
  maskedAssign(active, du, slopeX);
  maskedAssign(active, dv, slopeY);
}

ZELVIN_KERNEL_END
