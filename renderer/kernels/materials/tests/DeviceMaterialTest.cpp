// Every material code through the device in this process (the api and the
// whole kernel archive): made from keys and committed, assigned to a square
// of a flat scene, hit by rays, shaded by the renderer's material
// resolution and sampled under a white furnace.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "api/device_casts.h"
#include "api/scene_handle.h"
#include "api/simd_device.h"
#include "brdfs/CompositedBRDFSample.h"
#include "core/renderer/MaterialFill.h"
#include "core/scene/Scene.h"
#include "core/tests/ThisBuild.h"
#include "materials/Material.h"

namespace {

using Device = zelvin::Device;

// The kernel object behind a committed material or scene handle.
void* kernelMaterial(Device::__RTHandle* h) {
  return zelvin::committedObject(zelvin::castParameter(h, "material", zelvin::ParameterKind::MATERIAL), "material");
}
void* kernelScene(Device::__RTHandle* h) { return zelvin::committedScene(zelvin::castScene(h)); }

struct Key {
  uint16_t key;
  float x, y, z;
  int arity;
};

class DeviceWorld {
 public:
  DeviceWorld() : device_(new zelvin::SimdDevice(1, nullptr)), d(*device_) {}
  ~DeviceWorld() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) d.rtDecRef(*it);
  }
  template <class H>
  H* own(H* h) {
    owned_.push_back(h);
    return h;
  }
  Device::__RTMaterial* material(uint16_t code, const std::vector<Key>& keys) {
    Device::__RTMaterial* m = own(d.rtNewMaterial(code));
    set(m, keys);
    d.rtCommit(m);
    return m;
  }
  void set(Device::__RTHandle* h, const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      if (k.arity == 1) d.rtSetFloat1(h, k.key, k.x);
      if (k.arity == 3) d.rtSetFloat3(h, k.key, k.x, k.y, k.z);
    }
  }
  // The square [-1, 1]^2 at z = 0 with texture coordinates, in a flat scene.
  Device::__RTScene* squareWith(Device::__RTMaterial* material) {
    const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    Device::__RTShape* shape = own(d.rtNewShape(0x8000));
    d.rtSetArray(shape, 0x60a, 0xb00a, own(d.rtNewData(0x600f, sizeof(positions), positions)), 4, 12, 0);
    d.rtSetArray(shape, 0x60c, 0xb009, own(d.rtNewData(0x600f, sizeof(uvs), uvs)), 4, 8, 0);
    d.rtSetArray(shape, 0x611, 0xb006, own(d.rtNewData(0x600f, sizeof(triangles), triangles)), 2, 12, 0);
    d.rtCommit(shape);
    Device::__RTScene* scene = own(d.rtNewScene(0x600b));
    d.rtSetInt1(scene, 0x6007, 0);
    uint32_t slot = 0;
    d.rtSetPrimitive(scene, slot, own(d.rtNewShapePrimitive(shape, material, nullptr)));
    d.rtCommit(scene);
    return scene;
  }
  // A 2 x 2 grey texture.
  Device::__RTTexture* texture() {
    const float pixels[12] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    Device::__RTImage* image = own(d.rtNewImage(0x4002, 2, 2, pixels, true));
    Device::__RTTexture* t = own(d.rtNewTexture(0x5001));
    d.rtSetImage(t, 0x5002, image);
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

}  // namespace

ZELVIN_KERNEL_BEGIN
namespace {

struct Furnace {
  uint32_t kinds = 0;     // of the lanes' composited BRDFs
  uint32_t components = 0;
  float albedo = 0;       // mean value / density of the short form, white light, wo = N
};

// Four rays straight down onto the square, shaded and sampled over a
// stratified grid.
Furnace shadeAndSample(void* sceneObject) {
  const Scene* scene = static_cast<const Scene*>(sceneObject);
  std::unique_ptr<LightPath> path(new LightPath());
  RTCRay& ray = path->ray;
  ray.org = vvec3f(vfloat(-0.5f, 0.5f, 0.25f, -0.25f), vfloat(-0.5f, 0.25f, 0.5f, 0.1f), vfloat(1.0f));
  ray.dir = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(-1.0f));
  ray.tnear = vfloat(0.0f);
  ray.tfar = vfloat(INFINITY);
  ray.time = vfloat(0.0f);
  ray.mask = vint(0);
  ray.geomID = ray.primID = ray.instID = vint(-1);
  path->medium = vMedium{vvec3f(vfloat(1.0f)), vfloat(1.0f)};
  const vbool all4(true);
  rtcIntersect4(all4, scene->scene, ray);
  Furnace f;
  if (!all(ray.geomID == vint(0))) return f;
  DifferentialGeometry dg{};
  scene->postIntersect(scene, ray, dg, all4);
  std::unique_ptr<ScratchPad> pad(new ScratchPad());
  vint padIndex(-1);
  int32_t count = 0;
  renderer_fill_materials(pad.get(), scene, *path, dg, padIndex, count, all4);
  const vvec3f wo = -ray.dir;
  const int n = 64;
  double sum = 0;
  for (int lane = 0; lane < 4; ++lane) {
    if (padIndex[lane] < 0) continue;
    const CompositedBRDF& brdf = pad->compositedBRDFs[padIndex[lane]];
    f.kinds |= brdf.type;
    f.components = brdf.numBrdfs;
    const vbool one(lane == 0, lane == 1, lane == 2, lane == 3);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        Sample3f wi;
        wi.pdf = vfloat(0.0f);
        vint kind(0);
        const vvec3f v = CompositedBRDF__sample(brdf, wo, dg, wi, kind,
                                                vvec2f(vfloat((i + 0.5f) / n), vfloat((j + 0.5f) / n)),
                                                vfloat((float((i * 5 + j * 11) % n) + 0.5f) / n), BRDF_ALL, one);
        if (wi.pdf[lane] > 0) sum += (v.x[lane] + v.y[lane] + v.z[lane]) / (3 * wi.pdf[lane]);
      }
    }
  }
  f.albedo = float(sum / (4.0 * n * n));
  return f;
}

class ZELVIN_ISA_SUITE(DeviceMaterials) : public ::testing::Test {
 protected:
  ForceThisBuild build;
  DeviceWorld world;
};

TEST_F(ZELVIN_ISA_SUITE(DeviceMaterials), EveryCodeShadesASquareOfAFlatScene) {
  struct Case {
    uint16_t code;
    std::vector<Key> keys;
    uint32_t kinds;        // every lane's, ORed
    float lowest, highest;  // white-furnace albedo at normal incidence
  };
  const Case cases[] = {
      {0x7000, {{0x10c, 0.5f, 0.5f, 0.5f, 3}}, DIFFUSE_REFLECTION, 0.49f, 0.51f},
      {0x7000, {{0x10c, 0.5f, 0.5f, 0.5f, 3}, {0x115, 1.0f, 0, 0, 1}}, DIFFUSE_REFLECTION, 0.3f, 0.5f},
      // The base is not darkened by the coat: up to colour + coat.
      {0x7001, {{0x127, 0.5f, 0.5f, 0.5f, 3}, {0x11f, 1.0f, 0, 0, 1}}, DIFFUSE_REFLECTION | GLOSSY_REFLECTION, 0.5f, 1.6f},
      // The smooth refraction's density η² scales radiance into the glass.
      {0x7002, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 1.0f, 2.0f},
      {0x7003, {{0x11f, 0.5f, 0, 0, 1}}, GLOSSY_REFLECTION | GLOSSY_TRANSMISSION, 0.9f, 1.01f},
      {0x7004, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 1.0f, 2.0f},
      {0x7005, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0.9f, 1.01f},
      {0x7006, {}, DIFFUSE_REFLECTION | DIFFUSE_TRANSMISSION, 0.2f, 1.01f},
      {0x7007, {{0x10c, 0.8f, 0.8f, 0.8f, 3}}, SPECULAR_REFLECTION, 0.79f, 0.81f},
      {0x7008, {{0x11f, 0.5f, 0, 0, 1}}, GLOSSY_REFLECTION, 0.5f, 1.01f},
      {0x7009, {}, SPECULAR_REFLECTION, 0.1f, 1.5f},
      {0x700a, {}, SPECULAR_REFLECTION | DIFFUSE_REFLECTION | GLOSSY_REFLECTION, 0.1f, 1.5f},
      {0x700b, {}, DIFFUSE_REFLECTION, 0.0f, 0.0f},  // no texture: black
      {0x700c, {{0x14d, 0.5f, 0.5f, 0.5f, 3}}, DIFFUSE_REFLECTION, 0.49f, 0.51f},
      {0x700d, {}, DIFFUSE_REFLECTION, 0.3f, 2.0f},  // two lobes, summed
      {0x700f, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0.9f, 1.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code));
    Device::__RTMaterial* m = world.material(c.code, c.keys);
    const Material* kernel = static_cast<const Material*>(kernelMaterial(m));
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->header.type, c.code);
    const Furnace f = shadeAndSample(kernelScene(world.squareWith(m)));
    EXPECT_EQ(f.kinds & c.kinds, c.kinds);
    EXPECT_GE(f.albedo, c.lowest);
    EXPECT_LE(f.albedo, c.highest);
  }
}

TEST_F(ZELVIN_ISA_SUITE(DeviceMaterials), AnUpdateRebuildsTheKindAndKeepsTheMaps) {
  Device::__RTMaterial* metal = world.material(0x7008, {{0x11f, 0.0f, 0, 0, 1}});
  Device::__RTTexture* opacity = world.texture();
  world.d.rtSetTexture(metal, 0x101, opacity);
  world.d.rtCommit(metal);
  Device::__RTScene* scene = world.squareWith(metal);
  EXPECT_EQ(shadeAndSample(kernelScene(scene)).kinds, uint32_t(SPECULAR_REFLECTION));
  const Material* kernel = static_cast<const Material*>(kernelMaterial(metal));
  world.d.rtSetFloat1(metal, 0x11f, 0.5f);
  world.d.rtUpdate(metal, nullptr, 0);
  EXPECT_EQ(kernelMaterial(metal), kernel) << "changed in place";
  EXPECT_NE(kernel->opacityMap, nullptr) << "the bridge sets the maps again";
  EXPECT_EQ(shadeAndSample(kernelScene(scene)).kinds, uint32_t(GLOSSY_REFLECTION));
}

}  // namespace
ZELVIN_KERNEL_END
