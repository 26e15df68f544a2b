#pragma once
// Scenes and records of the integrator tests (compiled once per
// instruction set): a closed box of triangles around the origin, lights
// inside it, and a record made through the exported creator.

#include <embree3/rtcore.h>

#include <cmath>
#include <vector>

#include "core/KernelMemory.h"
#include "core/renderer/tests/SceneFixture.h"
#include "core/scene/FlatScene.h"
#include "core/scene/Instance.h"
#include "core/shapes/TriangleMesh.h"
#include "integrators/vpl/VPL.h"
#include "lights/Light.h"
#include "materials/MaterialExports.h"

extern "C" {
void* FlatScene__new(RTCScene scene, int32_t numPortals, RTCScene portalScene, const void* name, uint32_t numLights,
                     void** lights, uint32_t numEnvLights, void** envLights, uint32_t numInstances, void** instances);
void* PointLight__new(const float* position, const float* intensity);
void* VPL__new(const int* lightPathDepth, const int* cameraPathDepth, const float* minContribution,
               const float* epsilon, const int* spp, const int* filterType, const bool* groundActive,
               const bool* environmentShadowsOnly, const bool* reflectEnvironment, void* backgroundImage,
               void* backplate, void* groundMaterial, const float* cropLower, const float* cropUpper);
void VPL__update(void* renderer, const int* filterType, const bool* groundActive, const bool* environmentShadowsOnly,
                 const bool* reflectEnvironment, void* backgroundImage, void* backplate, const float* cropLower,
                 const float* cropUpper);
}

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {

using testing_kernels::countOf;
using testing_kernels::Owned;

struct Face {
  vec3f a, b, c;
};

// The 12 triangles of the axis-aligned cube of half size h.
inline std::vector<Face> boxFaces(float h) {
  const vec3f v[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                      {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 3, 7, 4}};
  std::vector<Face> faces;
  for (const auto& q : quads) {
    faces.push_back({v[q[0]], v[q[1]], v[q[2]]});
    faces.push_back({v[q[0]], v[q[2]], v[q[3]]});
  }
  return faces;
}

// A UV sphere of radius r around the origin, as faces (rings x segments
// quads, each two triangles; the poles' degenerate halves left out).
inline std::vector<Face> sphereFaces(float r, int rings, int segments) {
  auto point = [&](int i, int j) {
    const float theta = float(M_PI) * float(i) / float(rings), phi = 2.0f * float(M_PI) * float(j) / float(segments);
    return vec3f(r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta));
  };
  std::vector<Face> faces;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const vec3f a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      if (i != rings - 1) faces.push_back({a, b, c});
      if (i != 0) faces.push_back({a, c, d});
    }
  }
  return faces;
}

// A triangle mesh of the faces, counted by its owner.
inline TriangleMesh* newMesh(const std::vector<Face>& faces) {
  std::vector<vec3fa> positions;
  std::vector<vec4i> indices;
  for (const Face& f : faces) {
    const int32_t n = int32_t(positions.size());
    positions.insert(positions.end(), {vec3fa(f.a), vec3fa(f.b), vec3fa(f.c)});
    indices.push_back({n, n + 1, n + 2, 0});
  }
  TriangleMesh* mesh = kernelNew<TriangleMesh>();
  TriangleMesh__Constructor(mesh, positions.data(), nullptr, nullptr, nullptr, int32_t(positions.size()),
                            indices.data(), int32_t(indices.size()));
  return mesh;
}

// A flat scene of the faces (one geometry each, face i of materials[i]) and
// the lights, each taking a reference; count 0. The portal scene, if any,
// is the scene's (its portal slots stay empty).
inline Scene* newScene(const std::vector<Face>& faces, const std::vector<Material*>& materials,
                       const std::vector<Light*>& lights, RTCScene portalScene = nullptr) {
  RTCDevice device = rtcNewDevice(nullptr);
  RTCScene scene = rtcNewScene(device);
  rtcReleaseDevice(device);
  void** instances = static_cast<void**>(kernelAlloc((faces.size() + 1) * sizeof(void*)));
  for (size_t i = 0; i < faces.size(); ++i) {
    TriangleMesh* mesh = newMesh({faces[i]});
    vec3f lower, upper;
    const uint32_t id = mesh->base.add(scene, &mesh->base, lower, upper);
    Instance* instance = kernelNew<Instance>();
    Instance__Constructor(instance, &mesh->base, materials[i], nullptr, id);
    RefCount__IncRef(instance);
    instances[i] = instance;
  }
  rtcCommitScene(scene);
  void** lightArray = static_cast<void**>(kernelAlloc((lights.size() + 1) * sizeof(void*)));
  for (size_t i = 0; i < lights.size(); ++i) {
    RefCount__IncRef(lights[i]);
    lightArray[i] = lights[i];
  }
  void* flat = FlatScene__new(scene, 0, portalScene, nullptr, uint32_t(lights.size()), lightArray, 0, nullptr,
                              uint32_t(faces.size()), instances);
  rtcReleaseScene(scene);
  return static_cast<Scene*>(flat);
}

// All faces of one material.
inline Scene* newScene(const std::vector<Face>& faces, Material* material, const std::vector<Light*>& lights) {
  return newScene(faces, std::vector<Material*>(faces.size(), material), lights);
}

inline Light* newPointLight(const vec3f& position, const vec3f& intensity) {
  return static_cast<Light*>(PointLight__new(&position.x, &intensity.x));
}

inline Material* newMatte(float albedo) {
  const float colour[3] = {albedo, albedo, albedo}, offset[2] = {0, 0}, scale[2] = {1, 1};
  return static_cast<Material*>(Matte__new(colour, nullptr, offset, scale, 0.0f));
}

inline void OrthoCamera__rayWithSize(Camera* self, RTCRay& ray, const vvec2f& rcpSize, const vvec2f& pixel,
                                     const vvec2f& jitter, const vvec2f& lens, const vbool& active) {
  testing_frame::OrthoCamera__ray(self, ray, cameraImagePosition(rcpSize, pixel, jitter), lens, active);
}

// The frame tests' orthographic camera (SceneFixture.h) with the tiles'
// pixel form: rays from z = 1 down -z over [-1, 1]^2.
inline Camera* newTileCamera() {
  Camera* camera = testing_frame::newOrthoCamera();
  camera->ray_with_size = &OrthoCamera__rayWithSize;
  return camera;
}

struct RecordParams {
  int lightPathDepth = 3, cameraPathDepth = 3;
  float minContribution = 0.01f, epsilon = 1.0f / 65536.0f;
  int spp = 1, filter = 0x2002;
  bool groundActive = false, shadowsOnly = false, reflect = false;
  void* image = nullptr;
  void* backplate = nullptr;
  void* groundMaterial = nullptr;
  vec2f cropLower{0, 0}, cropUpper{0, 0};
};

inline VPL* newRecord(const RecordParams& p) {
  return static_cast<VPL*>(VPL__new(&p.lightPathDepth, &p.cameraPathDepth, &p.minContribution, &p.epsilon, &p.spp,
                                    &p.filter, &p.groundActive, &p.shadowsOnly, &p.reflect, p.image, p.backplate,
                                    p.groundMaterial, &p.cropLower.x, &p.cropUpper.x));
}

} // namespace testing_vpl
ZELVIN_KERNEL_END
