// What lies under a point of the image: the camera's ray through it,
// traced 4 lanes wide with the same ray in every lane.
#include "core/records/CameraRecord.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"

ZELVIN_KERNEL_BEGIN

namespace {

// x and y are normalised image coordinates, as the tiles pass them.
RTCRay pickRay(void* camera, float x, float y, void* scene) {
  Camera* c = static_cast<Camera*>(camera);
  RTCRay ray;
  Camera__setRayDefaults(ray, vbool(true));
  ray.Ng = vvec3f(vfloat(0.0f));
  ray.u = ray.v = vfloat(0.0f);
  c->ray(c, ray, vvec2f(vfloat(x), vfloat(y)), vvec2f(vfloat(0.0f), vfloat(0.0f)), vbool(true));
  const Scene* s = static_cast<const Scene*>(scene);
  if (s->scene) rtcIntersect4(vbool(true), s->scene, ray);
  return ray;
}

} // namespace

ZELVIN_KERNEL_EXPORT(bool, Renderer__pick, (void* camera, float x, float y, void* scene, float* point),
                     (camera, x, y, scene, point)) {
  const RTCRay ray = pickRay(camera, x, y, scene);
  // On a miss these come from the unchanged ray and mean nothing.
  point[0] = ray.org.x[0] + ray.tfar[0] * ray.dir.x[0];
  point[1] = ray.org.y[0] + ray.tfar[0] * ray.dir.y[0];
  point[2] = ray.org.z[0] + ray.tfar[0] * ray.dir.z[0];
  return ray.geomID[0] >= 0;
}

ZELVIN_KERNEL_EXPORT(bool, Renderer__pickObject,
                     (void* camera, float x, float y, void* scene, int* geomID, int* primID, int* instID),
                     (camera, x, y, scene, geomID, primID, instID)) {
  const RTCRay ray = pickRay(camera, x, y, scene);
  const vbool hit = ray.geomID >= vint(0);
  if (none(hit)) return false;
  *geomID = ray.geomID[0];
  *primID = ray.primID[0];
  *instID = ray.instID[0];
  return all(hit);
}

ZELVIN_KERNEL_END
