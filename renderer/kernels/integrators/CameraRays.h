#pragma once
// The start of a camera sample for 4 lanes: each lane's camera, viewport-
// local pixel and reciprocal viewport size; the camera rays, one
// ray_with_size call per distinct camera; the new camera path.

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/renderer/LightPath.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/simd/simd.h"
#include "integrators/PathStart.h"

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

// For the live lanes, the first camera from 1 on whose viewport holds the
// pixel, edges included, else camera 0 with the frame pixel. rcpSizes
// holds what each camera was prepared with. A viewport of zero width or
// height claims the pixels on its edges only when emptyViewportsClaimEdges.
inline QuadViews multiView(const MultiCamera* multi, const vec2f* rcpSizes, const vint& xs, const vint& ys,
                           const vbool& live, bool emptyViewportsClaimEdges) {
  QuadViews v = frameView(rcpSizes[0], xs, ys);
  const vfloat fx = toFloat(xs), fy = toFloat(ys);
  vbool open = live;
  for (int32_t k = 1; k < multi->count && any(open); ++k) {
    const vec2f p = multi->positions[k], s = multi->sizes[k];
    if (!emptyViewportsClaimEdges && !(s.x > 0 && s.y > 0)) continue;
    const vbool in =
        open & (vfloat(p.x) <= fx) & (fx <= vfloat(p.x + s.x)) & (vfloat(p.y) <= fy) & (fy <= vfloat(p.y + s.y));
    maskedAssign(in, v.camera, vint(k));
    maskedAssign(in, v.pixel, vvec2f(trunc(fx - vfloat(p.x)), trunc(fy - vfloat(p.y))));
    maskedAssign(in, v.rcpSize, vvec2f(vfloat(rcpSizes[k].x), vfloat(rcpSizes[k].y)));
    open = andnot(open, in);
  }
  return v;
}

// The camera rays of the live lanes: one ray_with_size call per distinct
// camera. The other lanes get the defaults and a zero origin and direction.
inline void cameraRays(Camera* camera, const MultiCamera* multi, const QuadViews& views, const PrecomputedSample& set,
                       RTCRay& ray, const vbool& live) {
  Camera__setRayDefaults(ray, vbool(true));
  ray.org = ray.dir = ray.Ng = vvec3f(vfloat(0.0f));
  ray.u = ray.v = vfloat(0.0f);
  const vvec2f& jitter = set.samples2D[0];
  const vvec2f& lens = set.samples2D[1];
  if (!multi) {
    camera->ray_with_size(camera, ray, views.rcpSize, views.pixel, jitter, lens, live);
    return;
  }
  foreachUnique(live, views.camera, [&](int32_t k, const vbool& lanes) {
    Camera* c = multi->cameras[k];
    c->ray_with_size(c, ray, views.rcpSize, views.pixel, jitter, lens, lanes);
  });
}

// The path of the camera ray made in place in path.ray (not copied in: the
// record is large): in the clear medium, at the sample's time.
inline void startCameraPath(LightPath& path, const PrecomputedSample& set) {
  path.ray.time = set.samples1D[0];
  path.ray.mask = vint(0);
  startPathState(path);
}

ZELVIN_KERNEL_END
