#pragma once
// Small scenes and a test camera for the frame-loop and debug-renderer
// tests (compiled once per instruction set).
//
// The camera is orthographic: image position (px, py) starts its ray at
// (2 px - 1, 1 - 2 py, 1) going down -z, so the image covers [-1, 1]^2 of
// the plane z = 0 with +y at the top.

#include <embree3/rtcore.h>

#include <vector>

#include "cameras/Camera.h"
#include "core/scene/FlatScene.h"
#include "core/scene/Instance.h"
#include "core/shapes/TriangleMesh.h"
#include "core/renderer/tests/KernelTestSupport.h"

extern "C" void* FlatScene__new(RTCScene scene, int32_t numPortals, RTCScene portalScene, const void* name,
                                uint32_t numLights, void** lights, uint32_t numEnvLights, void** envLights,
                                uint32_t numInstances, void** instances);

ZELVIN_KERNEL_BEGIN
namespace testing_frame {

inline void OrthoCamera__ray(Camera*, RTCRay& ray, const vvec2f& position, const vvec2f&, const vbool& active) {
  Camera__setRayDefaults(ray, active);
  maskedAssign(
      active, ray.org,
      vvec3f(position.x * vfloat(2.0f) - vfloat(1.0f), vfloat(1.0f) - position.y * vfloat(2.0f), vfloat(1.0f)));
  maskedAssign(active, ray.dir, vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(-1.0f)));
}

// A camera record with count 0.
inline Camera* newOrthoCamera() {
  Camera* camera = kernelNew<Camera>();
  Camera__Constructor(camera, nullptr);
  camera->ray = &OrthoCamera__ray;
  return camera;
}

// One triangle, and the area light it is (if any; the scene's light list
// is the caller's).
struct Triangle {
  vec3f a, b, c;
  Material* material;
  AreaLight* light = nullptr;
};

// A flat scene of single-triangle meshes, one geometry each (geometry i
// is triangle i); count 0. The Embree device lives as long as the scene.
inline Scene* newFlatScene(const std::vector<Triangle>& triangles) {
  RTCDevice device = rtcNewDevice(nullptr);
  RTCScene scene = rtcNewScene(device);
  rtcReleaseDevice(device); // the scene keeps it
  void** instances = static_cast<void**>(kernelAlloc((triangles.size() + 1) * sizeof(void*)));
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    const vec3fa positions[3] = {vec3fa(t.a), vec3fa(t.b), vec3fa(t.c)};
    const vec4i indices = {0, 1, 2, 0};
    TriangleMesh* mesh = kernelNew<TriangleMesh>();
    TriangleMesh__Constructor(mesh, positions, nullptr, nullptr, nullptr, 3, &indices, 1);
    vec3f lower, upper;
    const uint32_t id = mesh->base.add(scene, &mesh->base, lower, upper);
    Instance* instance = kernelNew<Instance>();
    Instance__Constructor(instance, &mesh->base, t.material, t.light, id);
    RefCount__IncRef(instance);
    instances[i] = instance;
  }
  rtcCommitScene(scene);
  void* flat =
      FlatScene__new(scene, 0, nullptr, nullptr, 0, nullptr, 0, nullptr, uint32_t(triangles.size()), instances);
  rtcReleaseScene(scene); // the flat scene keeps it
  return static_cast<Scene*>(flat);
}

} // namespace testing_frame
ZELVIN_KERNEL_END
