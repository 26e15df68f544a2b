#pragma once
// Small fixtures for the tests of shapes and scenes (compiled once per
// instruction set): counted kernel objects that release themselves, an
// Embree device, meshes, constant textures and bare materials.

#include <embree3/rtcore.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/embree/EmbreeAdapter.h"
#include "core/shapes/TriangleMesh.h"
#include "core/tests/ThisBuild.h"
#include "core/texture/Texture.h"
#include "core/records/MaterialRecord.h"

extern "C" {
void* TriangleMesh__new(const void* positions, const void* motionVectors, const void* normals, const void* texcoords,
                        int32_t numVertices, const void* triangles, int32_t numTriangles);
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* Bilinear__new(void* image, const float* scale);
void RefCount__incref(void* object);
bool RefCount__decref(void* object);
}

ZELVIN_KERNEL_BEGIN
namespace test {

// One reference to a kernel object.
template <class T>
class Held {
public:
  Held() = default;
  explicit Held(void* object) : p_(static_cast<T*>(object)) { RefCount__incref(p_); }
  Held(const Held& o) : Held(static_cast<void*>(o.p_)) {}
  Held& operator=(const Held& o) {
    Held copy(o);
    std::swap(p_, copy.p_);
    return *this;
  }
  ~Held() {
    if (p_) RefCount__decref(p_);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  int32_t count() const { return reinterpret_cast<const RefCount*>(p_)->count; }

private:
  T* p_ = nullptr;
};

struct MeshData {
  std::vector<vec3fa> positions, motionVectors, normals;
  std::vector<vec2f> texcoords;
  std::vector<vec4i> triangles;

  Held<TriangleMesh> build() const {
    const auto data = [](const auto& v) { return v.empty() ? nullptr : v.data(); };
    return Held<TriangleMesh>(TriangleMesh__new(data(positions), data(motionVectors), data(normals), data(texcoords),
                                                int32_t(positions.size()), data(triangles), int32_t(triangles.size())));
  }
};

// The square [x0, x0 + size] x [y0, y0 + size] at height z, facing +z,
// as the triangles (0, 1, 2) and (0, 2, 3), with texture coordinates
// (x, y) in [0, 1]^2 over it.
inline MeshData square(float z, float x0 = -1.0f, float y0 = -1.0f, float size = 2.0f) {
  MeshData m;
  m.positions = {vec3fa(x0, y0, z), vec3fa(x0 + size, y0, z), vec3fa(x0 + size, y0 + size, z),
                 vec3fa(x0, y0 + size, z)};
  m.texcoords = {vec2f(0, 0), vec2f(1, 0), vec2f(1, 1), vec2f(0, 1)};
  m.triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  return m;
}

// A constant-colour bilinear texture.
inline Held<Texture> constantTexture(const vec3f& colour) {
  vec3f pixel[1] = {colour};
  void* image = Image3f__new(1, 1, pixel, true);
  const vec3f one(1.0f, 1.0f, 1.0f);
  return Held<Texture>(Bilinear__new(image, &one.x)); // the texture keeps the image
}

inline void releaseMaps(RefCount* header, const vbool&) {
  Material* m = reinterpret_cast<Material*>(header);
  RefCount__DecRef(m->opacityMap);
  RefCount__DecRef(m->normalMap);
  RefCount__DecRef(m->bumpMap);
}

// A material record with no kind: no shade, maps and flags as the test sets
// them (setMap takes the reference the record holds).
inline Held<Material> bareMaterial() {
  Material* m = kernelNew<Material>();
  RefCount__Constructor(&m->header, &releaseMaps);
  m->opacityScale = m->normalScale = m->bumpScale = vec2f(1.0f, 1.0f);
  m->normalStrength = m->bumpStrength = 1.0f;
  return Held<Material>(m);
}
inline void setMap(Texture*& map, const Held<Texture>& texture) {
  RefCount__IncRef(texture.get());
  RefCount__DecRef(map);
  map = texture.get();
}

class EmbreeTest : public ::testing::Test {
public:
  static void SetUpTestSuite() { device = rtcNewDevice(nullptr); }
  static void TearDownTestSuite() {
    rtcReleaseDevice(device);
    device = nullptr;
  }

  // Rays straight down from height 10 at (x, y) per lane, threshold `time`.
  static RTCRay downwards(const vfloat& x, const vfloat& y, const vfloat& time = vfloat(0.0f),
                          const vint& depth = vint(-1)) {
    RTCRay ray;
    ray.org = vvec3f(x, y, vfloat(10.0f));
    ray.dir = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(-1.0f));
    ray.tnear = 0.0f;
    ray.tfar = 100.0f;
    ray.time = time;
    ray.mask = depth;
    ray.Ng = vvec3f(vfloat(0.0f));
    ray.u = ray.v = 0.0f;
    ray.geomID = ray.primID = ray.instID = -1;
    return ray;
  }

protected:
  ForceThisBuild build;
  static RTCDevice device;
};
inline RTCDevice EmbreeTest::device = nullptr;

} // namespace test
ZELVIN_KERNEL_END
