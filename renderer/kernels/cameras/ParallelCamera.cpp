#include "cameras/ParallelCamera.h"

#include "cameras/CameraExports.h"
#include "cameras/OrbitNavigation.h"

ZELVIN_KERNEL_BEGIN

namespace {

ParallelCamera* parallel(Camera* camera) { return reinterpret_cast<ParallelCamera*>(camera); }

// Origins from offsets (ox, oy) from the image centre, in world units:
// from - ox X - oy Y, all along Z.
void rayAtOffsets(const ParallelCamera* c, RTCRay& ray, const vfloat& ox, const vfloat& oy, const vbool& active) {
  const AffineSpace3f& frame = c->localToWorld;
  maskedAssign(active, ray.org, c->from - ox * frame.vx - oy * frame.vy);
  maskedAssign(active, ray.dir, vvec3f(frame.vz));
  Camera__setRayDefaults(ray, active);
}

// The square of side extent spread over the normalised image.
void offsetsAt(const ParallelCamera* c, const vvec2f& position, vfloat& ox, vfloat& oy) {
  ox = position.x * c->extent - c->extent / 2.0f;
  oy = position.y * c->extent - c->extent / 2.0f;
}

// Takes a normalised image position like every other camera, so that the
// debug renderer's and picking's positions land where the tiles' do.
void ray(Camera* camera, RTCRay& r, const vvec2f& position, const vvec2f& /*lens*/, const vbool& active) {
  const ParallelCamera* c = parallel(camera);
  vfloat ox, oy;
  offsetsAt(c, position, ox, oy);
  rayAtOffsets(c, r, ox, oy, active);
}

void rayWithSize(Camera* camera, RTCRay& r, const vvec2f& rcpSize, const vvec2f& pixel, const vvec2f& jitter,
                 const vvec2f& lens, const vbool& active) {
  ray(camera, r, cameraImagePosition(rcpSize, pixel, jitter), lens, active);
}

// The image size does not matter to the square; only the frame is renewed.
void updateSize(Camera* camera, vec2f) { ParallelCamera__Refresh(parallel(camera)); }
void UpdateSize(Camera* camera, const vec2f&) { ParallelCamera__Refresh(parallel(camera)); }

// Zooms by changing the extent; the eye stays. A movement that is not a
// number counts as horizontal.
void Dolly(Camera* camera, const float& x0, const float& y0, const float& x1, const float& y1) {
  ParallelCamera* c = parallel(camera);
  const float dx = x0 - x1, dy = y1 - y0;
  const float t = (abs(dx) > abs(dy) || isnan(dx) || isnan(dy)) ? dx : y0 - y1;
  const float extent = c->extent - t;
  c->extent = (extent < kParallelMinimumExtent || isnan(extent)) ? kParallelMinimumExtent : extent;
}

void UpdateParams(Camera* camera, const vec3f& eye, const vec3f& target, const vec3f& up, const float& extent,
                  const float& /*unused*/) {
  ParallelCamera* c = parallel(camera);
  c->from = eye;
  c->to = target;
  c->up = up;
  c->extent = extent;
  ParallelCamera__Refresh(c);
}

// f2 keeps what the caller put there.
void GetParameters(Camera* camera, vec3f& eye, vec3f& target, vec3f& up, float& extent, float& /*unused*/) {
  const ParallelCamera* c = parallel(camera);
  eye = c->from;
  target = c->to;
  up = c->up;
  extent = c->extent;
}

} // namespace

void ParallelCamera__Set(ParallelCamera* c, const vec3f& up, const vec3f& to, const vec3f& from, float extent) {
  c->up = up;
  c->to = to;
  c->from = from;
  c->extent = extent;
  c->localToWorld = cameraFrame(from, to, up);
  // up's part across Z points the way of Y, so the roll is the same.
  orbitDeriveAngles(c, c->localToWorld.vz, c->up);
}

void ParallelCamera__Refresh(ParallelCamera* c) { c->localToWorld = cameraFrame(c->from, c->to, c->up); }

void ParallelCamera__Constructor(ParallelCamera* c) {
  Camera__Constructor(&c->base, &RefCount__Destructor);
  c->base.ray = &ray;
  c->base.ray_with_size = &rayWithSize;
  c->base.updateSize = &updateSize;
  using Navigation = OrbitSlots<ParallelCamera, &ParallelCamera__Refresh>;
  c->base.Pan = &Navigation::Pan;
  c->base.Rotate = &Navigation::Rotate;
  c->base.Dolly = &Dolly;
  c->base.Roll = &Navigation::Roll;
  c->base.UpdateParams = &UpdateParams;
  c->base.GetParameters = &GetParameters;
  c->base.UpdateSize = &UpdateSize;
}

ZELVIN_KERNEL_EXPORT(void*, ParallelCamera__new,
                     (const float* up, const float* to, const float* from, const float* extent),
                     (up, to, from, extent)) {
  ParallelCamera* c = kernelNew<ParallelCamera>();
  if (!c) return nullptr;
  ParallelCamera__Constructor(c);
  ParallelCamera__Set(c, vec3fAt(up), vec3fAt(to), vec3fAt(from), *extent);
  return c;
}

ZELVIN_KERNEL_EXPORT(void, ParallelCamera__Update,
                     (void* camera, const float* up, const float* to, const float* from, const float* extent),
                     (camera, up, to, from, extent)) {
  if (!camera) return;
  ParallelCamera__Set(static_cast<ParallelCamera*>(camera), vec3fAt(up), vec3fAt(to), vec3fAt(from), *extent);
}

ZELVIN_KERNEL_END
