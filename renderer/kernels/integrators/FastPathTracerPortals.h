#pragma once
// Rays towards the environment through the scene's portals: which lanes
// pass a portal, and the portal's density of the point they pass.

#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"
#include "integrators/IntegratorMath.h"
#include "lights/PortalLight.h"

ZELVIN_KERNEL_BEGIN

// The lanes whose ray from origin along dir hits a portal; q = its portal
// density there (other lanes keep q).
inline vbool throughPortal(const Scene* scene, const vvec3f& origin, const vvec3f& dir, const vfloat& tnear,
                           const vfloat& time, const vint& mask, vfloat& q, const vbool& lanes) {
  RTCRay ray;
  integrator_math::setSegment(ray, origin, dir, tnear, vfloat(__builtin_inff()), time, mask);
  rtcIntersect4(lanes, scene->portalScene, ray);
  const vbool hit = lanes & (ray.geomID >= vint(0));
  foreachUnique(hit, ray.geomID, [&](int32_t id, const vbool& group) {
    if (id >= scene->numPortals || !scene->portals[id]) return;
    DifferentialGeometry portalPoint;
    portalPoint.portalPdf = vfloat(0.0f);
    PortalLight__postIntersect(scene->portals[id], ray, portalPoint, group);
    maskedAssign(group, q, portalPoint.portalPdf);
  });
  return hit;
}

ZELVIN_KERNEL_END
