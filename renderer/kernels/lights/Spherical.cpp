/*
 * Colours rays that leave the scene from an image wrapped around a sphere, optionally with a flat
 * ground disc in place of its lower half. Spherical__eval takes a ray into the local frame, tries
 * the ground first and passes the remaining lanes to evalSpherical, which finds the point on the
 * sphere. Both paths turn their point into image coordinates and read the image through
 * Spherical__get. setParams serves construction as well as update.
 */
#include "lights/Backplate.h"

#include "lights/LightHelpers.h"

ZELVIN_KERNEL_BEGIN

namespace {

const Spherical* self(const Backplate* b) { return reinterpret_cast<const Spherical*>(b); }

// u once around local z: 0 towards -x, 0.25 towards +y.
vfloat azimuthU(const vfloat& x, const vfloat& y) {
  // At (-1, 0) the angle is atan2(0, 1) = 0. At (0, -1) it is -π/2, which is raised by 2π to 3π/2
  // and gives u = 0.75, so that u does not go negative.
  vfloat phi = atan2(y, -x);
  phi = select(phi < vfloat(0.0f), phi + vfloat(kTwoPi), phi);
  return phi * vfloat(0.15915494f);
}

Backplate* Spherical__transform(const Backplate* b, const AffineSpace3f& T) {
  const Spherical* s = self(b);
  return &Spherical__New(composeFrames(T, s->xfm), s->color, s->image, s->radius, s->hemispherical)->base;
}

bool Spherical__isHemispherical(const Backplate* b) { return self(b)->hemispherical != 0; }

vvec3f Spherical__eval(const Backplate* b, const vvec3f& org, const vvec3f& wo, const vbool& domeFlag, vbool& hit,
                       const vbool& active) {
  const Spherical* s = self(b);
  // The linear part only: the backplate stays centred on the origin.
  const vvec3f d = xfmVector(s->invXfm, -wo);
  const vvec3f o = xfmVector(s->invXfm, org);
  vvec3f radiance(vfloat(0.0f));
  vbool ground(false);
  if (s->hemispherical) {
    // The ray meets the plane z = 0 here: from o.z = 2 with d.z = -1, t is 2. For a level ray the
    // division has no useful result, and the test d.z < 0 keeps that lane out.
    const vfloat t = -o.z * rcp(d.z);
    const vfloat x = o.x + t * d.x, y = o.y + t * d.y;
    ground = active & (d.z < vfloat(0.0f)) & (t >= vfloat(0.0f)) & (x * x + y * y <= vfloat(s->radius * s->radius));
    if (any(ground)) {
      const vfloat u = azimuthU(x, y);
      // Maps the disc to the lower half of the image: the centre gets v = 0 and the rim v = 0.5.
      // evalSpherical gives its horizon 0.5 as well, so the ground and the dome join without a
      // seam.
      const vfloat v = sqrt(x * x + y * y) * vfloat(0.5f * rcp(s->radius));
      radiance = select(ground, Spherical__get(s, u, v, ground), radiance);
    }
  }
  const vbool dome = active & !ground & domeFlag;
  if (any(dome)) radiance = select(dome, Spherical__evalSpherical(s, o, d, dome), radiance);
  // Adds to the hits the caller passed in and clears none of them.
  hit = hit | ground | dome;
  return radiance;
}

void setParams(Spherical* s, const AffineSpace3f& xfm, const vec3f& color, Image* image, float radius,
               bool hemispherical) {
  s->xfm = xfm;
  s->invXfm = inverseFrame(xfm);
  s->color = color;
  // The new image is held before the old one goes.
  Image* old = s->image;
  // Taking the new count first matters when an update passes the image already held, whose last
  // count could otherwise be dropped.
  RefCount__IncRef(image);
  s->image = image;
  RefCount__DecRef(old);
  s->radius = radius;
  s->hemispherical = hemispherical ? 1 : 0;
}

void Spherical__Destructor(RefCount* object, const vbool& active) {
  RefCount__DecRef(reinterpret_cast<Spherical*>(object)->image);
  RefCount__Destructor(object, active);
}

} // namespace

Spherical* Spherical__New(const AffineSpace3f& xfm, const vec3f& color, Image* image, float radius,
                          bool hemispherical) {
  Spherical* s = kernelNew<Spherical>();
  RefCount__Constructor(&s->base.header, &Spherical__Destructor);
  s->base.transform = &Spherical__transform;
  s->base.eval = &Spherical__eval;
  s->base.isHemispherical = &Spherical__isHemispherical;
  // The fields must be set through setParams, which takes the count on the image that the
  // destructor gives back.
  setParams(s, xfm, color, image, radius, hemispherical);
  return s;
}

vvec3f Spherical__get(const Spherical* s, const vfloat& u, const vfloat& v, const vbool& active) {
  return s->image->get_bilinear_varying(s->image, u, v, active) * vvec3f(s->color);
}

// Returns the larger root, the far side of the sphere, or -1 for a miss; d need not be unit. From
// the centre with radius 2 and a unit d, a = 1, b = 0 and c = -4, so root = 4 and q = 2. The
// candidates are 2 and -4 / 2 = -2, and t is 2.
vfloat Spherical__intersectSphere(const Spherical* s, const vvec3f& o, const vvec3f& d) {
  const vfloat a = dot(d, d), b = vfloat(2.0f) * dot(o, d);
  const vfloat c = dot(o, o) - vfloat(s->radius * s->radius);
  const vfloat disc = b * b - vfloat(4.0f) * a * c;
  const vfloat root = sqrt(max(disc, vfloat(0.0f)));
  const vfloat q = select(b < vfloat(0.0f), (-b - root) * vfloat(0.5f), (-b + root) * vfloat(0.5f));
  const vfloat t = max(q * rcp(a), c * rcp(q));
  return select(disc < vfloat(0.0f), vfloat(-1.0f), t);
}

vvec3f Spherical__evalSpherical(const Spherical* s, const vvec3f& o, const vvec3f& d, const vbool& active) {
  const vfloat t = Spherical__intersectSphere(s, o, d);
  // Rejects a miss, reported as -1, and also a sphere lying wholly behind the ray.
  const vbool hit = active & (t >= vfloat(0.0f));
  if (none(hit)) return vvec3f(vfloat(0.0f));
  const vvec3f P = o + d * t;
  const vfloat u = azimuthU(P.x, P.y);
  // Rounding can push P.z / radius slightly past 1, where acos has no value, hence the clamp.
  const vfloat cz = clamp(P.z * vfloat(rcp(s->radius)), vfloat(-1.0f), vfloat(1.0f));
  // The top of the sphere gets v = 1, the horizon 0.5 and the bottom 0.
  const vfloat v = vfloat(1.0f) - acos(cz) * vfloat(0.31830987f);
  return select(hit, Spherical__get(s, u, v, hit), vvec3f(vfloat(0.0f)));
}

ZELVIN_KERNEL_EXPORT(void*, Spherical__new,
                     (const float* vx, const float* vy, const float* vz, const float* p, const float* color,
                      void* image, const float* radius, const bool* hemispherical),
                     (vx, vy, vz, p, color, image, radius, hemispherical)) {
  if (!image) return nullptr;
  return Spherical__New(frameOf(vx, vy, vz, p), v3(color), static_cast<Image*>(image), *radius, *hemispherical);
}

ZELVIN_KERNEL_EXPORT(void, Spherical__Update,
                     (void* backplate, const float* vx, const float* vy, const float* vz, const float* p,
                      const float* color, void* image, const float* radius, const bool* hemispherical),
                     (backplate, vx, vy, vz, p, color, image, radius, hemispherical)) {
  if (!image) return;
  setParams(static_cast<Spherical*>(backplate), frameOf(vx, vy, vz, p), v3(color), static_cast<Image*>(image), *radius,
            *hemispherical);
}

ZELVIN_KERNEL_END
