#pragma once
// Backplate: the picture the renderers show where a camera ray leaves the
// scene. It only colours rays; it is never sampled. Spherical is its kind:
// an image on a sphere, or on a dome standing on a ground disc.

#include "core/RefCount.h"
#include "core/image/Image.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Backplate;

typedef Backplate* (*Backplate_TransformFunc)(const Backplate* self, const AffineSpace3f& xfm);
// Radiance seen from org looking back along wo (the negated ray direction);
// sets hit where it produced a value.
typedef vvec3f (*Backplate_EvalFunc)(const Backplate* self, const vvec3f& org, const vvec3f& wo, const vbool& domeFlag,
                                     vbool& hit, const vbool& active);
typedef bool (*Backplate_IsHemisphericalFunc)(const Backplate* self);

struct Backplate {
  RefCount header;
  Backplate_TransformFunc transform;
  Backplate_EvalFunc eval;
  Backplate_IsHemisphericalFunc isHemispherical;
};

struct Spherical {
  Backplate base;
  AffineSpace3f xfm;
  AffineSpace3f invXfm;
  vec3f color;
  Image* image; // counted
  float radius;
  uint8_t hemispherical;
};

Spherical* Spherical__New(const AffineSpace3f& xfm, const vec3f& color, Image* image, float radius, bool hemispherical);
// The far intersection of the ray o + t d with the sphere, -1 on a miss.
vfloat Spherical__intersectSphere(const Spherical* self, const vvec3f& o, const vvec3f& d);
vvec3f Spherical__evalSpherical(const Spherical* self, const vvec3f& o, const vvec3f& d, const vbool& active);
vvec3f Spherical__get(const Spherical* self, const vfloat& u, const vfloat& v, const vbool& active);

ZELVIN_KERNEL_END
