/*
 * Casts rays in every direction around the eye by reading the image position as longitude and
 * latitude in the camera's frame. The record, its derivation and its navigation come from the
 * pinhole camera; the constructor swaps in two ray slots, and creation and updates hand their
 * values to PinHoleCamera__Set.
 */
#include "cameras/SphericalCamera.h"

#include "cameras/CameraExports.h"
#include "cameras/OrbitNavigation.h"

ZELVIN_KERNEL_BEGIN

namespace {

SphericalCamera* spherical(Camera* camera) { return reinterpret_cast<SphericalCamera*>(camera); }

// Longitude (0.5 - px) 2 pi about Y, latitude (0.5 - py) pi; the lens
// sample is not used.
void ray(Camera* camera, RTCRay& ray, const vvec2f& position, const vvec2f& /*lens*/, const vbool& active) {
  const SphericalCamera* c = spherical(camera);
  vfloat sinPhi, cosPhi, sinTheta, cosTheta;
  sincos((vfloat(0.5f) - position.x) * vfloat(orbit::kTwoPi), sinPhi, cosPhi);
  sincos((vfloat(0.5f) - position.y) * vfloat(orbit::kPi), sinTheta, cosTheta);
  const AffineSpace3f& frame = c->localToWorld;
  // Position (0.25, 0.5) gives phi = pi / 2 and theta = 0, hence +X. Along the top edge theta is
  // pi / 2 and cosTheta vanishes, so all columns meet at +Y.
  const vvec3f d = (sinPhi * cosTheta) * frame.vx + sinTheta * frame.vy + (cosPhi * cosTheta) * frame.vz;
  maskedAssign(active, ray.org, vvec3f(c->from));
  maskedAssign(active, ray.dir, normalize(d));
  Camera__setRayDefaults(ray, active);
}

void rayWithSize(Camera* camera, RTCRay& r, const vvec2f& rcpSize, const vvec2f& pixel, const vvec2f& jitter,
                 const vvec2f& lens, const vbool& active) {
  // The aspect ratio does not shape the panorama, but it is kept as the
  // pinhole camera keeps it.
  PinHoleCamera__adoptAspect(spherical(camera), rcpSize, active);
  ray(camera, r, cameraImagePosition(rcpSize, pixel, jitter), lens, active);
}

} // namespace

void SphericalCamera__Constructor(SphericalCamera* c) {
  // Has to come first: it fills the ray slots with the pinhole versions, which would otherwise
  // replace the two set below.
  PinHoleCamera__Constructor(c);
  c->base.ray = &ray;
  c->base.ray_with_size = &rayWithSize;
}

ZELVIN_KERNEL_EXPORT(void*, SphericalCamera__new,
                     (const float* up, const float* to, const float* from, const float* distance, const float* aspect,
                      const float* fov, const float* lensRadius),
                     (up, to, from, distance, aspect, fov, lensRadius)) {
  SphericalCamera* c = kernelNew<SphericalCamera>();
  if (!c) return nullptr;
  SphericalCamera__Constructor(c);
  PinHoleCamera__Set(c, vec3fAt(up), vec3fAt(to), vec3fAt(from), *distance, *aspect, *fov, *lensRadius);
  return c;
}

ZELVIN_KERNEL_EXPORT(void, SphericalCamera__Update,
                     (void* camera, const float* up, const float* to, const float* from, const float* distance,
                      const float* aspect, const float* fov, const float* lensRadius),
                     (camera, up, to, from, distance, aspect, fov, lensRadius)) {
  // A null camera is ignored. Otherwise the view is rewritten in place and the slots keep their
  // values.
  if (!camera) return;
  PinHoleCamera__Set(static_cast<SphericalCamera*>(camera), vec3fAt(up), vec3fAt(to), vec3fAt(from), *distance, *aspect,
                     *fov, *lensRadius);
}

ZELVIN_KERNEL_END
