#pragma once
// Fixtures for the scene tests (compiled once per instruction set): a small
// area light kind, shapes that record their post-intersection calls, an
// emitting material, and flat scenes built over Embree the way the host's
// flat scene handle builds them.

#include <utility>
#include <vector>

#include "core/scene/FlatScene.h"
#include "core/shapes/tests/MeshFixtures.h"
#include "lights/Emitter.h"

extern "C" {
void* FlatScene__new(RTCScene scene, int32_t numPortals, RTCScene portalScene, const void* name, uint32_t numLights,
                     void** lights, uint32_t numEnvLights, void** envLights, uint32_t numInstances, void** instances);
void* Instance__new(void* shape, void* material, void* light, uint32_t id);
void Instance__update(void* instance, void* shape, void* material, void* light);
uint32_t Shape__add(RTCScene scene, void* shape, float* lower, float* upper);
bool Scene_UpdateMaterial(void* scene, uint32_t id, void* material);
}

ZELVIN_KERNEL_BEGIN
namespace test {

// An area light of a given kind, with an optional shape (not counted) and
// a constant radiance.
struct TestLight {
  AreaLight base;
  Shape* surface;
  vec3f radiance;
};

inline Shape* testLightShape(const Light* light) { return reinterpret_cast<const TestLight*>(light)->surface; }

inline vvec3f testLightLe(const AreaLight* light, const DifferentialGeometry&, const vvec3f&, const vbool&,
                          const vbool&) {
  const vec3f& r = reinterpret_cast<const TestLight*>(light)->radiance;
  return vvec3f(vfloat(r.x), vfloat(r.y), vfloat(r.z));
}

inline Held<TestLight> testLight(int32_t type, Shape* surface = nullptr, vec3f radiance = vec3f(1, 2, 3)) {
  TestLight* light = kernelNew<TestLight>();
  AreaLight__Constructor(&light->base, &Light__Destructor, type, nullptr, surface ? &testLightShape : nullptr, nullptr,
                         nullptr, &testLightLe, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  light->surface = surface;
  light->radiance = radiance;
  return Held<TestLight>(light);
}

inline Light* asLight(const Held<TestLight>& light) { return &light->base.base; }

// Records every postIntersect call: the shape's tag and the lanes.
struct PostIntersectCall {
  int tag;
  int lanes; // movemask
  const Material* material;
};
struct RecordingShape {
  TriangleMesh mesh; // a real mesh underneath, so that it can also be traced
  int tag;
  std::vector<PostIntersectCall>* log;
};

inline void recordPostIntersect(const Shape* shape, const RTCRay&, DifferentialGeometry& dg, const vbool& active) {
  const RecordingShape* r = reinterpret_cast<const RecordingShape*>(shape);
  r->log->push_back({r->tag, movemask(active), dg.material});
}

inline Held<RecordingShape> recordingShape(int tag, std::vector<PostIntersectCall>* log) {
  RecordingShape* shape = kernelNew<RecordingShape>();
  const MeshData square = test::square(0.0f);
  TriangleMesh__Constructor(&shape->mesh, square.positions.data(), nullptr, nullptr, square.texcoords.data(), 4,
                            square.triangles.data(), 2);
  shape->mesh.base.postIntersect = &recordPostIntersect;
  shape->tag = tag;
  shape->log = log;
  return Held<RecordingShape>(shape);
}

// The emitter material as the flat scene sees it: require-light set, and
// the light it made through Emitter__AddNewLight (defined by the tests).
struct TestEmitter {
  Material base;
  TestLight* light; // counted
};

inline Light* testEmitterLight(const Material* material) {
  TestLight* light = reinterpret_cast<const TestEmitter*>(material)->light;
  return light ? &light->base.base : nullptr;
}

inline void releaseEmitter(RefCount* header, const vbool& active) {
  RefCount__DecRef(reinterpret_cast<TestEmitter*>(header)->light);
  releaseMaps(header, active);
}

inline Held<Material> testEmitter() {
  TestEmitter* emitter = kernelNew<TestEmitter>();
  RefCount__Constructor(&emitter->base.header, &releaseEmitter);
  emitter->base.requireLight = true;
  emitter->base.getLight = &testEmitterLight;
  return Held<Material>(emitter);
}

// One primitive of a flat scene: a shape in scene space, its material and
// its light (any may be null).
struct Primitive {
  Shape* shape;
  Material* material;
  AreaLight* light;
};

// A flat scene over a new Embree scene, primitive i as geometry i, with
// the lights the host would pass.
class FlatSceneBuilder {
public:
  explicit FlatSceneBuilder(RTCDevice device) : embree_(rtcNewScene(device)) {}
  ~FlatSceneBuilder() { rtcReleaseScene(embree_); }

  void add(const Primitive& p) {
    if (p.shape) {
      vec3f lower, upper;
      EXPECT_EQ(Shape__add(embree_, p.shape, &lower.x, &upper.x), uint32_t(instances_.size()));
    }
    instances_.push_back(Instance__new(p.shape, p.material, p.light, uint32_t(instances_.size())));
  }
  void addLight(Light* light) {
    lights_.push_back(light);
    if (light->lightType & 4) envLights_.push_back(light);
  }

  Held<FlatScene> build() {
    rtcCommitScene(embree_);
    return Held<FlatScene>(FlatScene__new(embree_, 0, nullptr, "default", uint32_t(lights_.size()), handOver(lights_),
                                          uint32_t(envLights_.size()), handOver(envLights_),
                                          uint32_t(instances_.size()), handOver(instances_)));
  }

  RTCScene embree() const { return embree_; }

private:
  // Kernel memory with one reference per entry, as the scene keeps it.
  template <class T>
  static void** handOver(const std::vector<T*>& objects) {
    if (objects.empty()) return nullptr;
    void** array = static_cast<void**>(kernelAlloc(objects.size() * sizeof(void*)));
    for (size_t i = 0; i < objects.size(); ++i) {
      array[i] = objects[i];
      RefCount__incref(array[i]);
    }
    return array;
  }

  RTCScene embree_;
  std::vector<void*> instances_;
  std::vector<Light*> lights_, envLights_;
};

// A packet whose lanes carry the given hits (no tracing): geomID, primID 0,
// instID, barycentrics (0.25, 0.25), coming down from height 10.
inline RTCRay hitPacket(const vint& geomID, const vint& instID = vint(-1)) {
  RTCRay ray = EmbreeTest::downwards(vfloat(0.0f), vfloat(0.0f));
  ray.geomID = geomID;
  ray.primID = 0;
  ray.instID = instID;
  ray.tfar = 10.0f;
  ray.u = ray.v = 0.25f;
  return ray;
}

// A hit-point record full of markers.
inline DifferentialGeometry markedRecord() {
  DifferentialGeometry dg;
  dg.material = nullptr;
  dg.light = vptr<AreaLight>(reinterpret_cast<AreaLight*>(uintptr_t(0x77)));
  dg.P = dg.Ng = dg.Ns = vvec3f(vfloat(7.0f));
  dg.st = vvec2f(vfloat(7.0f));
  dg.epsScale = dg.portalPdf = 7.0f;
  return dg;
}

} // namespace test
ZELVIN_KERNEL_END
