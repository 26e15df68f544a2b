#pragma once
// A device in this process (the api and the whole kernel archive) with
// the helpers that put a material on a square of a flat scene, hit it
// straight down, shade the hits through the renderer's material
// resolution and sample the result under a white furnace. Compiled once
// per instruction set; the material tests and the materials demo use it.

#include <cmath>
#include <memory>
#include <vector>

#include "api/device_casts.h"
#include "api/scene_handle.h"
#include "api/simd_device.h"
#include "brdfs/CompositedBRDFSample.h"
#include "core/renderer/MaterialFill.h"
#include "core/scene/Scene.h"
#include "materials/Material.h"
#include "zelvin/keys.h"

namespace testing_device {

using Device = zelvin::Device;

// The kernel object behind a committed material or scene handle.
inline void* kernelMaterial(Device::__RTHandle* h) {
  return zelvin::committedObject(zelvin::castParameter(h, "material", zelvin::ParameterKind::MATERIAL), "material");
}
inline void* kernelScene(Device::__RTHandle* h) { return zelvin::committedScene(zelvin::castScene(h)); }

struct Key {
  uint16_t key;
  float x, y, z;
  int arity; // 1 or 3 floats
};

class DeviceWorld {
public:
  DeviceWorld() : device_(new zelvin::SimdDevice(1, nullptr)), d(*device_) {}
  ~DeviceWorld() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) d.rtDecRef(*it);
  }
  DeviceWorld(const DeviceWorld&) = delete;
  DeviceWorld& operator=(const DeviceWorld&) = delete;

  template <class H>
  H* own(H* h) {
    owned_.push_back(h);
    return h;
  }
  Device::__RTMaterial* material(uint16_t code, const std::vector<Key>& keys) {
    Device::__RTMaterial* m = own(d.rtNewMaterial(code));
    for (const Key& k : keys) {
      if (k.arity == 1) d.rtSetFloat1(m, k.key, k.x);
      if (k.arity == 3) d.rtSetFloat3(m, k.key, k.x, k.y, k.z);
    }
    d.rtCommit(m);
    return m;
  }
  // The square [-1, 1]^2 at z = 0 facing +z, with texture coordinates.
  Device::__RTScene* squareWith(Device::__RTMaterial* material) {
    const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    Device::__RTShape* shape = own(d.rtNewShape(zelvin::kind::TriangleMesh));
    d.rtSetArray(shape, zelvin::key::MeshPositions, zelvin::data::Float3,
                 own(d.rtNewData(zelvin::kind::DataCopy, sizeof(positions), positions)), 4, 12, 0);
    d.rtSetArray(shape, zelvin::key::MeshTexCoords, zelvin::data::Float2,
                 own(d.rtNewData(zelvin::kind::DataCopy, sizeof(uvs), uvs)), 4, 8, 0);
    d.rtSetArray(shape, zelvin::key::MeshTriangles, zelvin::data::Int3,
                 own(d.rtNewData(zelvin::kind::DataCopy, sizeof(triangles), triangles)), 2, 12, 0);
    d.rtCommit(shape);
    Device::__RTScene* scene = own(d.rtNewScene(zelvin::kind::FlatScene));
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    uint32_t slot = 0;
    d.rtSetPrimitive(scene, slot, own(d.rtNewShapePrimitive(shape, material, nullptr)));
    d.rtCommit(scene);
    return scene;
  }
  // A 2 x 2 grey texture.
  Device::__RTTexture* texture() {
    const float pixels[12] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    Device::__RTImage* image = own(d.rtNewImage(zelvin::kind::ImageRgbFloat, 2, 2, pixels, true));
    Device::__RTTexture* t = own(d.rtNewTexture(zelvin::kind::BilinearTexture));
    d.rtSetImage(t, zelvin::key::TextureImage, image);
    d.rtCommit(t);
    return t;
  }

private:
  std::unique_ptr<zelvin::SimdDevice> device_;

public:
  Device& d;

private:
  std::vector<Device::__RTHandle*> owned_;
};

} // namespace testing_device

ZELVIN_KERNEL_BEGIN
namespace testing_device {

// The shaded hits of four rays straight down onto the square (in the
// clear medium every path starts in).
struct ShadedHits {
  std::unique_ptr<LightPath> path{new LightPath()};
  std::unique_ptr<ScratchPad> pad{new ScratchPad()};
  DifferentialGeometry dg{};
  vint padIndex{-1};
  bool hit = false;
};

inline void shadeHits(const Scene* scene, ShadedHits& h) {
  RTCRay& ray = h.path->ray;
  ray.org = vvec3f(vfloat(-0.5f, 0.5f, 0.25f, -0.25f), vfloat(-0.5f, 0.25f, 0.5f, 0.1f), vfloat(1.0f));
  ray.dir = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(-1.0f));
  ray.tnear = vfloat(0.0f);
  ray.tfar = vfloat(INFINITY);
  ray.time = vfloat(0.0f);
  ray.mask = vint(0);
  ray.geomID = ray.primID = ray.instID = vint(-1);
  h.path->medium = vMedium{vvec3f(vfloat(1.0f)), vfloat(1.0f)};
  const vbool all4(true);
  rtcIntersect4(all4, scene->scene, ray);
  h.hit = all(ray.geomID == vint(0));
  if (!h.hit) return;
  scene->postIntersect(scene, ray, h.dg, all4);
  int32_t count = 0;
  renderer_fill_materials(h.pad.get(), scene, *h.path, h.dg, h.padIndex, count, all4);
}

// The composited BRDF of one lane.
inline const CompositedBRDF* brdfOfLane(const ShadedHits& h, int lane) {
  return h.padIndex[lane] < 0 ? nullptr : &h.pad->compositedBRDFs[h.padIndex[lane]];
}

struct Furnace {
  uint32_t kinds = 0; // of the lanes' composited BRDFs, ORed
  float albedo = 0;   // mean value / density of the short form over the lanes, white light
};

// The albedo for wo at `degrees` from the normal, over an n x n grid.
inline Furnace furnace(const ShadedHits& h, float degrees, int n = 64) {
  Furnace f;
  if (!h.hit) return f;
  const float a = degrees * 3.14159265f / 180.0f;
  const vvec3f wo(vfloat(std::sin(a)), vfloat(0.0f), vfloat(std::cos(a)));
  double sum = 0;
  for (int lane = 0; lane < 4; ++lane) {
    const CompositedBRDF* brdf = brdfOfLane(h, lane);
    if (!brdf) continue;
    f.kinds |= brdf->type;
    const vbool one(lane == 0, lane == 1, lane == 2, lane == 3);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        Sample3f wi;
        wi.pdf = vfloat(0.0f);
        vint kind(0);
        const vvec2f s(vfloat((i + 0.5f) / n), vfloat((j + 0.5f) / n));
        const vfloat ss((float((i * 5 + j * 11) % n) + 0.5f) / n);
        const vvec3f v = CompositedBRDF__sample(*brdf, wo, h.dg, wi, kind, s, ss, BRDF_ALL, one);
        if (wi.pdf[lane] > 0) sum += (v.x[lane] + v.y[lane] + v.z[lane]) / (3 * wi.pdf[lane]);
      }
    }
  }
  f.albedo = float(sum / (4.0 * n * n));
  return f;
}

inline Furnace furnaceOf(void* scene, float degrees) {
  ShadedHits h;
  shadeHits(static_cast<const Scene*>(scene), h);
  return furnace(h, degrees);
}

} // namespace testing_device
ZELVIN_KERNEL_END
