#pragma once
// Kernel images: pixel arrays with colour look-ups by pixel (nearest) and
// by texture coordinates (bilinear, and a bump look-up of height
// differences). One record head, Image, for four pixel formats; every
// look-up returns linear RGB floats whatever the storage.
//
// Coordinates: pixel (x, y) is element x + y * width, rows without gaps;
// texture coordinates wrap with period 1, there is no half-pixel offset
// (pixel (i, j) sits unblended at u = i / width, v = j / height) and
// v = 0 is row 0.
//
// FloatImage holds one float per pixel and has no look-ups; its readers
// index the array directly.

#include <cstdint>

#include "core/RefCount.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct vec3uc {
  uint8_t r, g, b;
};
static_assert(sizeof(vec3uc) == 3, "3 bytes per pixel");

// The same type as the distributions' and tone mappers' sizes.
using vec2ui = Vec2<uint32_t>;

struct Image;

typedef vec3f (*Image_GetNearestUniformFunc)(const Image* self, int32_t x, int32_t y);
// Reads only the active lanes' pixels.
typedef vvec3f (*Image_GetNearestVaryingFunc)(const Image* self, const vint& x, const vint& y, const vbool& active);
typedef vvec3f (*Image_GetBilinearVaryingFunc)(const Image* self, const vfloat& u, const vfloat& v,
                                               const vbool& active);
// Writes du and dv in the active lanes only.
typedef void (*Image_GetBumpBilinearVaryingFunc)(const Image* self, const vfloat& u, const vfloat& v, vfloat& du,
                                                 vfloat& dv, const vbool& active);

struct Image {
  RefCount header;
  uint32_t width, height;
  Image_GetNearestUniformFunc get_nearest_uniform;
  Image_GetNearestVaryingFunc get_nearest_varying;
  Image_GetBilinearVaryingFunc get_bilinear_varying;
  Image_GetBumpBilinearVaryingFunc get_bump_bilinear_varying;
};

// The four kinds: the pixel array and whether the image allocated it (and
// frees it on destruction).
struct Image3c { // RGB, 8 bits per channel
  Image base;
  vec3uc* data;
  bool owned;
};
struct Image3ca { // r in bits 0-7, g 8-15, b 16-23, a 24-31 (not read)
  Image base;
  uint32_t* data;
  bool owned;
};
struct Image3f { // RGB floats
  Image base;
  vec3f* data;
  bool owned;
};
struct Image3fa { // RGB floats and a fourth (not read)
  Image base;
  vec3fa* data;
  bool owned;
};

struct FloatImage {
  RefCount header;
  int32_t width, height;
  float* data;
  bool owned;
};

// Header with the destructor, the size, the kind's nearest slots and the
// shared bilinear and bump slots.
void Image__Constructor(Image* self, RefCountDestructor destructor, const vec2ui size,
                        Image_GetNearestUniformFunc get_nearest_uniform,
                        Image_GetNearestVaryingFunc get_nearest_varying);

// The kinds' constructors (the creators Image3c__new etc. call them).
void Image3c__Constructor(Image3c* self, const vec2ui size, vec3uc* data, bool owned);
void Image3ca__Constructor(Image3ca* self, const vec2ui size, uint32_t* data, bool owned);
void Image3f__Constructor(Image3f* self, const vec2ui size, vec3f* data, bool owned);
void Image3fa__Constructor(Image3fa* self, const vec2ui size, vec3fa* data, bool owned);

vvec3f get_bilinear_varying(const Image* self, const vfloat& u, const vfloat& v, const vbool& active);
void get_bump_bilinear_varying(const Image* self, const vfloat& u, const vfloat& v, vfloat& du, vfloat& dv,
                               const vbool& active);

// u - floor(u): every coordinate repeats with period 1; magnitudes of 2^23
// and more (no fraction left) give 0.
inline vfloat wrapCoordinate(const vfloat& u) { return u - floor(u); }

// The texel column (or row) of a wrapped coordinate on an axis of n pixels:
// trunc(u' * n), at most n - 1 (a u' that rounds to 1, or NaN, gives the
// last one).
inline vint nearestTexel(const vfloat& wrapped, uint32_t n) {
  const vint x = truncToInt(wrapped * vfloat(float(n)));
  // Unsigned minimum: a negative conversion result counts as huge.
  const vint last(int32_t(n - 1));
  const vbool beyond = vint(x ^ vint(INT32_MIN)) > vint(last ^ vint(INT32_MIN));
  return select(beyond, last, x);
}

ZELVIN_KERNEL_END
