// Every light kind, the backplate, an emitter on a mesh and a portal as the
// host reaches them: libzelvin's device and bridges over the registered
// kernels, committed from default and set keys into a flat and an
// instancing scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "api/device.h"
#include "api/handle.h"
#include "api/scene_handle.h"
#include "zelvin/keys.h"

// Declared by hand so that the test can query the kernel object behind a handle directly, without
// going through the device.
extern "C" int32_t Light__getType(void* light);

namespace {

using Device = zelvin::Device;

class DeviceLights : public ::testing::Test {
protected:
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  // Every handle a test creates goes through hold(), which makes TearDown its single point of
  // release; a test must not release one itself.
  std::vector<Device::__RTHandle*> held;

  template <class H>
  H* hold(H* h) {
    held.push_back(h);
    return h;
  }
  void TearDown() override {
    // Newest first, so a scene goes before the lights and shapes put into it. gtest runs TearDown
    // before the fixture's members are destroyed, so the device still exists here.
    for (auto it = held.rbegin(); it != held.rend(); ++it) d.rtDecRef(*it);
  }

  Device::__RTImage* image() {
    std::vector<float> pixels(16 * 8 * 3, 0.5f);
    // Index 60 is the red channel of texel 20, which is column 4 of row 1: one texel far brighter
    // than the rest.
    pixels[3 * 20] = 40;
    return hold(d.rtNewImage(zelvin::kind::ImageRgbFloat, 16, 8, pixels.data(), true));
  }

  // An IES profile of 1 everywhere.
  static zelvin::Ref<zelvin::IESHelper> uniformProfile() {
    zelvin::Ref<zelvin::IESHelper> ies(new zelvin::IESHelper);
    ies->intensity.assign(zelvin::IESHelper::kWidth * zelvin::IESHelper::kHeight, 1.0f);
    ies->weights = zelvin::Array2D<float>(zelvin::IESHelper::kHeight, zelvin::IESHelper::kWidth);
    for (auto& row : ies->weights.data) row.assign(row.size(), 1.0f);
    ies->value1 = 1;
    ies->value2 = 3.14159f;
    return ies;
  }

  // Each kind committed from its defaults (and what it cannot do without),
  // then again with keys set.
  std::vector<Device::__RTLight*> lights() {
    std::vector<Device::__RTLight*> out;
    // Relies on the light kinds having consecutive codes. The position in the result is the kind's
    // offset from AmbientLight, and the tests below index by it.
    for (uint16_t type = zelvin::kind::AmbientLight; type <= zelvin::kind::IesPointLight; ++type) {
      Device::__RTLight* l = hold(d.rtNewLight(type));
      if (type == zelvin::kind::HdriLight) d.rtSetImage(l, zelvin::key::EnvironmentImage, image());
      if (type == zelvin::kind::IesPointLight) d.rtSetIESData(l, zelvin::key::IesProfile, uniformProfile());
      d.rtCommit(l);
      // Every kind gets every key, whether or not it has a use for it, so setting a key foreign to
      // a kind must not throw either.
      d.rtSetFloat3(l, zelvin::key::LightColour, 1, 0.5f, 0.25f);
      d.rtSetFloat3(l, zelvin::key::LightDirection, 0.1f, 0.2f, -1);
      d.rtSetFloat3(l, zelvin::key::LightPosition, 0, 0, 3);
      d.rtSetFloat3(l, zelvin::key::TriangleCorner0, -1, -1, 2);
      d.rtSetFloat3(l, zelvin::key::TriangleCorner1, 1, -1, 2);
      d.rtSetFloat3(l, zelvin::key::TriangleCorner2, 0, 1, 2);
      d.rtSetFloat1(l, zelvin::key::SunElevation, 30);
      d.rtCommit(l);
      out.push_back(l);
    }
    return out;
  }

  // The winding gives (Q1 - Q0) x (Q2 - Q0) = (0, 0, -4): the face points to -z and its area is 2.
  Device::__RTShape* triangle(float z) {
    Device::__RTShape* t = hold(d.rtNewShape(zelvin::kind::SingleTriangle));
    d.rtSetFloat3(t, zelvin::key::TriangleCorner0, -1, -1, z);
    d.rtSetFloat3(t, zelvin::key::TriangleCorner1, 0, 1, z);
    d.rtSetFloat3(t, zelvin::key::TriangleCorner2, 1, -1, z);
    d.rtCommit(t);
    return t;
  }
};

TEST_F(DeviceLights, EveryKindReachesItsKernelLight) {
  // One entry per kind in code order, so entry 6 belongs to the triangle light. A kind added
  // within the range needs its entry at the same position, as the loop runs to the number of
  // lights and not to the length of this array.
  const int32_t expected[] = {4, 0, 0, 0, 4, 12, 1, 12, 0};
  const std::vector<Device::__RTLight*> all = lights();
  for (size_t i = 0; i < all.size(); ++i) {
    // The device hands out opaque pointers; the cast back to the polymorphic handle base is what
    // lets dynamic_cast check the real type.
    auto* handle = dynamic_cast<zelvin::SimdNormalHandle*>(reinterpret_cast<zelvin::_RTHandle*>(all[i]));
    ASSERT_TRUE(handle);
    ASSERT_TRUE(handle->object().ptr()) << i;
    EXPECT_EQ(Light__getType(handle->object().ptr()), expected[i]) << std::hex << zelvin::kind::AmbientLight + i;
  }
  Device::__RTBackplate* backplate = hold(d.rtNewSpherical());
  d.rtSetImage(backplate, zelvin::key::BackplateImage, image());
  d.rtSetFloat1(backplate, zelvin::key::BackplateRadius, 50);
  d.rtCommit(backplate);
  // Commits the same handle a second time as a dome. Nothing is compared afterwards: the test
  // passes as long as neither commit throws.
  d.rtSetBool1(backplate, zelvin::key::BackplateHemisphere, true);
  d.rtCommit(backplate);
}

TEST_F(DeviceLights, IESProfilesWithNonFiniteValuesAreRefusedAtCommit) {
  struct Case {
    const char* what;
    std::function<void(zelvin::IESHelper&)> spoil;
    const char* message;
  } cases[] = {
      {"NaN candela", [](zelvin::IESHelper& p) { p.intensity[777] = std::nanf(""); },
       "IES data not finite: candela values"},
      {"infinite candela", [](zelvin::IESHelper& p) { p.intensity.back() = INFINITY; },
       "IES data not finite: candela values"},
      {"NaN weight", [](zelvin::IESHelper& p) { p.weights.data[3][5] = std::nanf(""); },
       "IES data not finite: sampling weights"},
      {"NaN power factor", [](zelvin::IESHelper& p) { p.value1 = std::nanf(""); },
       "IES data not finite: power factor or angle"},
  };
  for (const Case& c : cases) {
    Device::__RTLight* l = hold(d.rtNewLight(zelvin::kind::IesPointLight));
    // A fresh profile per case, so that one case's bad value cannot reach the next and each
    // message has a single cause.
    zelvin::Ref<zelvin::IESHelper> profile = uniformProfile();
    c.spoil(*profile);
    d.rtSetIESData(l, zelvin::key::IesProfile, profile);
    try {
      d.rtCommit(l);
      // Reached only when the commit did not throw. It records the failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": committed";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

TEST_F(DeviceLights, ScenesListTheLightsTheEmitterAndThePortal) {
  const std::vector<Device::__RTLight*> all = lights();
  Device::__RTMaterial* emitter = hold(d.rtNewMaterial(zelvin::kind::EmitterMaterial));
  d.rtSetFloat3(emitter, zelvin::key::LightColour, 3, 3, 3);
  d.rtCommit(emitter);
  // The same light and emitter handles go into both scenes, so they must stay usable after the
  // first scene is committed.
  for (uint16_t kind : {zelvin::kind::FlatScene, zelvin::kind::InstancingScene}) {
    SCOPED_TRACE(kind);
    Device::__RTScene* scene = hold(d.rtNewScene(kind));
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    uint32_t id = 0;
    d.rtSetPrimitive(scene, id, hold(d.rtNewShapePrimitive(triangle(0), nullptr, nullptr)));
    id = 1;
    d.rtSetPrimitive(scene, id, hold(d.rtNewShapePrimitive(triangle(2), emitter, nullptr)));
    // A flat scene numbers its geometry by slot: the triangle light's
    // mesh comes right after the two shapes.
    std::vector<Device::__RTLight*> ordered = {all[6]};
    for (size_t i = 0; i < all.size(); ++i)
      if (i != 6) ordered.push_back(all[i]);
    for (Device::__RTLight* l : ordered) {
      // In the flat scene the shapes hold slots 0 and 1, so the nine lights take 2 to 10, the
      // triangle light first. In the instancing scene each light is passed 0.
      id = kind == zelvin::kind::FlatScene ? id + 1 : 0;
      d.rtSetPrimitive(scene, id, hold(d.rtNewLightPrimitive(l, nullptr, nullptr)));
    }
    // The portal is attached before the commit, and the count checked below must include it.
    Device::__RTPortal* portal = hold(d.rtNewPortal(scene, hold(d.rtNewShapePrimitive(triangle(5), nullptr, nullptr))));
    ASSERT_TRUE(portal);
    d.rtCommit(scene);
    auto* handle = dynamic_cast<zelvin::SceneHandle*>(reinterpret_cast<zelvin::_RTHandle*>(scene));
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->kernelScene().ptr());
    EXPECT_EQ(handle->portalCount(), 1);
    // The flat scene fails this cast, so it is checked only for its kernel scene and its portal
    // count.
    if (auto* instancing = dynamic_cast<zelvin::InstancingSceneHandle*>(handle)) {
      // Nine lights, the emitter's mesh light and the portal; four lie at infinity.
      EXPECT_EQ(instancing->lightCount(), 11u);
      EXPECT_EQ(instancing->envLightCount(), 4u);
    }
  }
}

} // namespace
