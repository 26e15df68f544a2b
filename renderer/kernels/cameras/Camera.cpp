/*
 * Gives camera kinds a common table of operations and lets host code call it through C entry
 * points. The constructor fills the table with operations that do nothing, and a kind then
 * replaces those it supports. An exported call turns the void pointer into a camera, drops out on
 * null, unpacks the pointed-to values and jumps through the slot, so it needs no knowledge of the
 * kind. Ray defaults and the per-image preparation are shared by the kinds as well.
 */
#include "cameras/Camera.h"

#include "cameras/CameraExports.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The slots of an operation a kind has no use for: return at once, write
// nothing (GetParameters' outputs keep what the caller put there).
void noRay(Camera*, RTCRay&, const vvec2f&, const vvec2f&, const vbool&) {}
void noRayWithSize(Camera*, RTCRay&, const vvec2f&, const vvec2f&, const vvec2f&, const vvec2f&, const vbool&) {}
void noSize(Camera*, vec2f) {}
// Pan, Rotate, Dolly and Roll have the same signature and share this one.
void noNavigate(Camera*, const float&, const float&, const float&, const float&) {}
void noStep(Camera*) {}
void noUpdateParams(Camera*, const vec3f&, const vec3f&, const vec3f&, const float&, const float&) {}
void noGetParameters(Camera*, vec3f&, vec3f&, vec3f&, float&, float&) {}
// UpdateSize takes its size by reference and updateSize by value. They are separate slots with
// separate callers: CameraUpdateSize uses this one, the multi-camera the other, so filling one
// leaves the other idle.
void noSizeRef(Camera*, const vec2f&) {}

// No address is adjusted, so a kind must keep its Camera as the first member. Null stays null,
// which the callers test.
Camera* asCamera(void* camera) { return static_cast<Camera*>(camera); }

} // namespace

// Must run before a kind sets its own slots, since it overwrites all twelve.
void Camera__Constructor(Camera* self, RefCountDestructor destructor) {
  RefCount__Constructor(&self->header, destructor);
  self->ray = &noRay;
  self->ray_with_size = &noRayWithSize;
  self->updateSize = &noSize;
  self->Pan = &noNavigate;
  self->Rotate = &noNavigate;
  self->Dolly = &noNavigate;
  self->Roll = &noNavigate;
  self->DecreaseRadius = &noStep;
  self->IncreaseRadius = &noStep;
  self->UpdateParams = &noUpdateParams;
  self->GetParameters = &noGetParameters;
  self->UpdateSize = &noSizeRef;
}

// Origin and direction are left to the caller, and lanes outside the mask keep their values. A
// kind that wants another interval, as the baking camera does for pixels without a sample, must
// write tnear and tfar after this call.
void Camera__setRayDefaults(RTCRay& ray, const vbool& active) {
  maskedAssign(active, ray.tnear, vfloat(0.0f));
  maskedAssign(active, ray.tfar, vfloat(__builtin_inff()));
  maskedAssign(active, ray.time, vfloat(0.0f));
  maskedAssign(active, ray.mask, vint(-1));
  maskedAssign(active, ray.geomID, vint(-1));
  maskedAssign(active, ray.primID, vint(-1));
  maskedAssign(active, ray.instID, vint(-1));
}

void Camera__prepareImage(Camera* camera, const vec2f& rcpSize) {
  if (!camera) return;
  // One packet through the camera's own ray_with_size, all lanes on the
  // image's reciprocal size: whatever the tiles would adopt is adopted here,
  // by exactly the same code. Pixel 0 exists in every image.
  RTCRay scratch;
  // An 800 by 400 image arrives here as (0.00125, 0.0025).
  const vvec2f rcp(vfloat(rcpSize.x), vfloat(rcpSize.y));
  const vvec2f zero(vfloat(0.0f), vfloat(0.0f));
  const vvec2f half(vfloat(0.5f), vfloat(0.5f));
  // The ray itself is thrown away; only what the camera stores in its own record during the call
  // matters.
  camera->ray_with_size(camera, scratch, rcp, zero, half, half, vbool(true));
}

ZELVIN_KERNEL_EXPORT(void, CameraPan,
                     (void* camera, const float* x0, const float* y0, const float* x1, const float* y1),
                     (camera, x0, y0, x1, y1)) {
  // The coordinate pointers are read only once the camera is known to be non-null; with a camera,
  // all four must be valid.
  if (Camera* c = asCamera(camera)) c->Pan(c, *x0, *y0, *x1, *y1);
}

ZELVIN_KERNEL_EXPORT(void, CameraRotate,
                     (void* camera, const float* x0, const float* y0, const float* x1, const float* y1),
                     (camera, x0, y0, x1, y1)) {
  if (Camera* c = asCamera(camera)) c->Rotate(c, *x0, *y0, *x1, *y1);
}

ZELVIN_KERNEL_EXPORT(void, CameraDolly,
                     (void* camera, const float* x0, const float* y0, const float* x1, const float* y1),
                     (camera, x0, y0, x1, y1)) {
  if (Camera* c = asCamera(camera)) c->Dolly(c, *x0, *y0, *x1, *y1);
}

ZELVIN_KERNEL_EXPORT(void, CameraRoll,
                     (void* camera, const float* x0, const float* y0, const float* x1, const float* y1),
                     (camera, x0, y0, x1, y1)) {
  if (Camera* c = asCamera(camera)) c->Roll(c, *x0, *y0, *x1, *y1);
}

ZELVIN_KERNEL_EXPORT(void, CameraDecreaseRadius, (void* camera), (camera)) {
  if (Camera* c = asCamera(camera)) c->DecreaseRadius(c);
}

ZELVIN_KERNEL_EXPORT(void, CameraIncreaseRadius, (void* camera), (camera)) {
  if (Camera* c = asCamera(camera)) c->IncreaseRadius(c);
}

ZELVIN_KERNEL_EXPORT(void, CameraUpdateParams,
                     (void* camera, const float* eye, const float* target, const float* up, const float* a,
                      const float* b),
                     (camera, eye, target, up, a, b)) {
  if (Camera* c = asCamera(camera)) c->UpdateParams(c, vec3fAt(eye), vec3fAt(target), vec3fAt(up), *a, *b);
}

ZELVIN_KERNEL_EXPORT(void, CameraGetParameters,
                     (void* camera, float* eye, float* target, float* up, float* a, float* b),
                     (camera, eye, target, up, a, b)) {
  Camera* c = asCamera(camera);
  if (!c) return;
  // Start from the caller's values: a kind that writes nothing leaves them.
  vec3f e = vec3fAt(eye), t = vec3fAt(target), u = vec3fAt(up);
  // The vectors go through local copies, but a and b are bound straight to the caller's floats.
  // All five pointers must therefore be readable and writable, even for a kind that reports
  // nothing.
  c->GetParameters(c, e, t, u, *a, *b);
  storeVec3f(eye, e);
  storeVec3f(target, t);
  storeVec3f(up, u);
}

ZELVIN_KERNEL_EXPORT(void, CameraUpdateSize, (void* camera, const float* size), (camera, size)) {
  if (Camera* c = asCamera(camera)) c->UpdateSize(c, vec2fAt(size));
}

ZELVIN_KERNEL_END
