/*
 * Turns image positions into perspective rays for packets of lanes, with optional depth of field.
 * Creation, updates, navigation and size changes store the view inputs, then rebuild localToWorld,
 * imagePlane from it, and the focal distance from that. The ray slot only reads these derived
 * fields, so code that changes an input has to rebuild them before the next ray.
 */
#include "cameras/PinHoleCamera.h"

#include "cameras/CameraExports.h"
#include "cameras/OrbitNavigation.h"

ZELVIN_KERNEL_BEGIN

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

PinHoleCamera* pinhole(Camera* camera) { return reinterpret_cast<PinHoleCamera*>(camera); }

void deriveImagePlane(PinHoleCamera* c) {
  const vec3f& X = c->localToWorld.vx;
  const vec3f& Y = c->localToWorld.vy;
  const vec3f& Z = c->localToWorld.vz;
  // A fov of 90 degrees gives k = 0.5 / tan(45 degrees) = 0.5, so the top edge, 0.5 Y off the
  // axis, is seen at 45 degrees.
  const float k = 0.5f / tan(c->fov * 0.5f * kDegreesToRadians);
  c->imagePlane = AffineSpace3f{c->aspect * X, Y, k * Z - 0.5f * c->aspect * X - 0.5f * Y, c->from};
}

// |d(0.5, 0.5)| = k: dividing the focal distance by it puts
// from + d(px, py) * distance on the focal plane.
float centreRayLength(const PinHoleCamera* c) {
  const AffineSpace3f& ip = c->imagePlane;
  return length(ip.vz + 0.5f * ip.vx + 0.5f * ip.vy);
}

void ray(Camera* camera, RTCRay& ray, const vvec2f& position, const vvec2f& lens, const vbool& active) {
  const PinHoleCamera* c = pinhole(camera);
  const AffineSpace3f& ip = c->imagePlane;
  // d stays unnormalised because its part along Z is k for every position, and the focal point
  // below depends on that; with a unit direction the points in focus would lie on a sphere.
  const vvec3f d = ip.vz + (vfloat(1.0f) - position.x) * ip.vx + (vfloat(1.0f) - position.y) * ip.vy;
  vvec3f org = vvec3f(c->from);
  vvec3f dir = normalize(d);

  // A lens sample of exactly (0.5, 0.5) is the lens centre: a pinhole ray.
  const vbool centre = (lens.x == vfloat(0.5f)) & (lens.y == vfloat(0.5f));
  // Through the disk mapping below, (0.5, 0.5) would land about 0.71 of the radius off the axis,
  // so such lanes have to skip it. Lanes of one packet can differ, hence the selects further down.
  const vbool thin = c->lensRadius == 0.0f ? vbool(false) : andnot(active, centre);
  if (any(thin)) {
    // The sample mapped uniformly onto the lens disk.
    const vfloat rho = c->lensRadius * sqrt(lens.x);
    vfloat s, co;
    sincos(vfloat(orbit::kTwoPi) * lens.y, s, co);
    const vvec3f lensPoint = c->from + (rho * co) * c->localToWorld.vx + (rho * s) * c->localToWorld.vy;
    // With k = 0.5 and a focal distance of 10 the stored distance is 20, and 20 * 0.5 puts the
    // point 10 along Z.
    const vvec3f focalPoint = c->from + d * c->distance;
    org = select(thin, lensPoint, org);
    dir = select(thin, normalize(focalPoint - lensPoint), dir);
  }
  maskedAssign(active, ray.org, org);
  maskedAssign(active, ray.dir, dir);
  Camera__setRayDefaults(ray, active);
}

void rayWithSize(Camera* camera, RTCRay& r, const vvec2f& rcpSize, const vvec2f& pixel, const vvec2f& jitter,
                 const vvec2f& lens, const vbool& active) {
  // Has to precede the ray, which reads the imagePlane that a new aspect rebuilds.
  PinHoleCamera__adoptAspect(pinhole(camera), rcpSize, active);
  ray(camera, r, cameraImagePosition(rcpSize, pixel, jitter), lens, active);
}

void updateSize(Camera* camera, vec2f size) {
  PinHoleCamera* c = pinhole(camera);
  c->aspect = size.x / size.y;
  PinHoleCamera__Refresh(c);
}

void UpdateSize(Camera* camera, const vec2f& size) { updateSize(camera, size); }

void DecreaseRadius(Camera* camera) {
  PinHoleCamera* c = pinhole(camera);
  // Stops at zero, so 0.5 becomes 0 and the ray slot's test for a closed lens holds.
  c->lensRadius = max(0.0f, c->lensRadius - 1.0f);
}

void IncreaseRadius(Camera* camera) { pinhole(camera)->lensRadius += 1.0f; }

// fov and lens radius; a negative lens radius keeps the current one.
void UpdateParams(Camera* camera, const vec3f& eye, const vec3f& target, const vec3f& up, const float& fov,
                  const float& lensRadius) {
  PinHoleCamera* c = pinhole(camera);
  c->from = eye;
  c->to = target;
  c->up = up;
  // Stored before the refresh, which looks at the radius to decide whether to divide the focal
  // distance. A NaN fails this test too and keeps the old radius.
  if (lensRadius >= 0.0f) c->lensRadius = lensRadius;
  c->fov = fov;
  PinHoleCamera__Refresh(c);
}

void GetParameters(Camera* camera, vec3f& eye, vec3f& target, vec3f& up, float& fov, float& lensRadius) {
  const PinHoleCamera* c = pinhole(camera);
  eye = c->from;
  target = c->to;
  up = c->up;
  fov = c->fov;
  lensRadius = c->lensRadius;
}

} // namespace

void PinHoleCamera__Set(PinHoleCamera* c, const vec3f& up, const vec3f& to, const vec3f& from, float distance,
                        float aspect, float fov, float lensRadius) {
  c->up = up;
  c->to = to;
  c->from = from;
  c->distance = distance;
  c->aspect = aspect;
  c->fov = fov;
  c->lensRadius = lensRadius;
  c->localToWorld = cameraFrame(from, to, up);
  deriveImagePlane(c);
  // Needs the image plane derived above. Unlike in a refresh, the focal distance is the caller's
  // value, not the eye-target distance.
  if (c->lensRadius > 0.0f) c->distance = c->distance / centreRayLength(c);
  orbitDeriveAngles(c, c->localToWorld.vz, c->localToWorld.vy);
}

void PinHoleCamera__Refresh(PinHoleCamera* c) {
  c->localToWorld = cameraFrame(c->from, c->to, c->up);
  c->distance = length(c->to - c->from);
  deriveImagePlane(c);
  if (c->lensRadius > 0.0f) c->distance = length(c->to - c->from) / centreRayLength(c);
}

void PinHoleCamera__adoptAspect(PinHoleCamera* c, const vvec2f& rcpSize, const vbool& active) {
  // Reciprocal sizes swap the quotient: (1/200, 1/100) gives 0.01 / 0.005 = 2, the width over the
  // height.
  const vfloat ratio = rcpSize.y / rcpSize.x;
  const int differing = movemask(active & (ratio != vfloat(c->aspect)));
  if (!differing) return;
  // The mask is not zero here, as __builtin_clz requires. Mask 0b0101 has 29 leading zeros, so
  // lane 31 - 29 = 2 is taken.
  c->aspect = ratio[31 - __builtin_clz(unsigned(differing))];
  PinHoleCamera__Refresh(c);
}

void PinHoleCamera__Constructor(PinHoleCamera* c) {
  // Runs first so that the slots assigned below are the ones that stay. No view field is set here;
  // PinHoleCamera__Set has to follow before rays are asked for.
  Camera__Constructor(&c->base, &RefCount__Destructor);
  c->base.ray = &ray;
  c->base.ray_with_size = &rayWithSize;
  c->base.updateSize = &updateSize;
  using Navigation = OrbitSlots<PinHoleCamera, &PinHoleCamera__Refresh>;
  c->base.Pan = &Navigation::Pan;
  c->base.Rotate = &Navigation::Rotate;
  c->base.Dolly = &Navigation::Dolly;
  c->base.Roll = &Navigation::Roll;
  c->base.DecreaseRadius = &DecreaseRadius;
  c->base.IncreaseRadius = &IncreaseRadius;
  c->base.UpdateParams = &UpdateParams;
  c->base.GetParameters = &GetParameters;
  c->base.UpdateSize = &UpdateSize;
}

ZELVIN_KERNEL_EXPORT(void*, PinHoleCamera__new,
                     (const float* up, const float* to, const float* from, const float* distance, const float* aspect,
                      const float* fov, const float* lensRadius),
                     (up, to, from, distance, aspect, fov, lensRadius)) {
  PinHoleCamera* c = kernelNew<PinHoleCamera>();
  if (!c) return nullptr;
  PinHoleCamera__Constructor(c);
  PinHoleCamera__Set(c, vec3fAt(up), vec3fAt(to), vec3fAt(from), *distance, *aspect, *fov, *lensRadius);
  return c;
}

ZELVIN_KERNEL_EXPORT(void, PinHoleCamera__Update,
                     (void* camera, const float* up, const float* to, const float* from, const float* distance,
                      const float* aspect, const float* fov, const float* lensRadius),
                     (camera, up, to, from, distance, aspect, fov, lensRadius)) {
  if (!camera) return;
  PinHoleCamera__Set(static_cast<PinHoleCamera*>(camera), vec3fAt(up), vec3fAt(to), vec3fAt(from), *distance, *aspect,
                     *fov, *lensRadius);
}

ZELVIN_KERNEL_END
