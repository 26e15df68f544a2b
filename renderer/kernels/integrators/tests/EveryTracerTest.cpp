// Every tracer on one scene through the device: a floor under a triangle
// light lit from its front the same by all, dark from its back; a floor
// whose material has no components black in all, frame after frame; a
// floor lit only by the 1,035th of 1,100 lights.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "DeviceTracerSupport.h"
#include "api/device.h"
#include "host.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

constexpr int kSize = 24;
constexpr uint16_t kPathTracer = zelvin::kind::PathTracer, kMis = zelvin::kind::MisPathTracer,
                   kFast = zelvin::kind::FastPathTracer, kVpl = zelvin::kind::VplRenderer,
                   kElement = zelvin::kind::ElementTracer;

struct Stage {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
  Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  Device::__RTFrameBuffer* frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kSize, kSize, 1, nullptr, nullptr);
  uint32_t slot = 0;

  // A floor of 6 x 6 at z = 0 (white matte unless floorMaterial makes
  // another) seen from low in front: the view holds no light.
  explicit Stage(const std::function<Device::__RTMaterial*(Device&)>& floorMaterial = nullptr) {
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    Device::__RTMaterial* m = floorMaterial ? floorMaterial(d) : nullptr;
    if (!m) {
      m = d.rtNewMaterial(zelvin::kind::MatteMaterial);
      d.rtSetFloat3(m, zelvin::key::Colour, 0.75f, 0.75f, 0.75f);
      d.rtCommit(m);
    }
    zelvin_host::QuadMesh floor;
    floor.positions = {-3, -3, 0, 3, -3, 0, 3, 3, 0, -3, 3, 0};
    floor.normals.clear();
    for (int i = 0; i < 4; ++i) floor.normals.insert(floor.normals.end(), {0, 0, 1});
    Device::__RTShape* shape = zelvin_host::newTriangleMesh(d, floor);
    d.rtCommit(shape);
    put(d.rtNewShapePrimitive(shape, m, nullptr));
    d.rtDecRef(shape);
    d.rtDecRef(m);
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 0, 1);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, -2.5f, 0.25f);
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 30);
    d.rtSetFloat1(camera, zelvin::key::CameraAspect, 1);
    d.rtCommit(camera);
    d.rtCommit(toneMapper);
  }
  ~Stage() {
    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{frame, toneMapper, camera, scene})
      d.rtDecRef(h);
  }
  void put(Device::__RTPrimitive* primitive) {
    uint32_t id = slot++;
    d.rtSetPrimitive(scene, id, primitive);
    d.rtDecRef(primitive);
    d.rtCommit(scene);
  }
  // A point light of intensity 1 at `position`, in the next slot; the
  // scene is not committed.
  void pointLight(float x, float y, float z) {
    Device::__RTLight* l = d.rtNewLight(zelvin::kind::PointLight);
    d.rtSetFloat3(l, zelvin::key::LightPosition, x, y, z);
    d.rtSetFloat1(l, zelvin::key::LightIntensity, 1);
    d.rtCommit(l);
    Device::__RTPrimitive* primitive = d.rtNewLightPrimitive(l, nullptr, nullptr);
    uint32_t id = slot++;
    d.rtSetPrimitive(scene, id, primitive);
    d.rtDecRef(primitive);
    d.rtDecRef(l);
  }
  void light(Device::__RTLight* l) {
    d.rtCommit(l);
    put(d.rtNewLightPrimitive(l, nullptr, nullptr));
    d.rtDecRef(l);
  }
  // A triangle light of radiance 2 at height 1 over the floor's middle,
  // its front (edge1 x edge2) down to the floor or up away from it.
  void triangleLight(bool facingTheFloor) {
    Device::__RTLight* l = d.rtNewLight(zelvin::kind::TriangleLight);
    const float b[3] = {0.5f, -0.5f, 1}, c[3] = {0, 0.5f, 1};
    d.rtSetFloat3(l, zelvin::key::TriangleCorner0, -0.5f, -0.5f, 1);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner1, facingTheFloor ? b[0] : c[0], facingTheFloor ? b[1] : c[1], 1);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner2, facingTheFloor ? c[0] : b[0], facingTheFloor ? c[1] : b[1], 1);
    d.rtSetFloat3(l, zelvin::key::EnvironmentColour, 2, 2, 2);
    light(l);
  }
  Device::__RTRenderer* tracer(uint16_t type, int samples = 1) { return pass_estimate::newTracer(d, type, 4, samples); }
  std::vector<float> pixels() {
    const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
    std::vector<float> out(rgb, rgb + 3 * kSize * kSize);
    d.rtUnmapFrameBuffer(frame, 0);
    return out;
  }
  // Each pass's own image mean (from the running means) of passes 1 .. n.
  std::vector<double> passMeans(Device::__RTRenderer* r, int n) {
    std::vector<double> out;
    double previous = 0;
    for (int k = 1; k <= n; ++k) {
      Device::RenderFrameParams params{k == 1 ? 0 : 1, 0, k};
      d.rtRenderFrame(r, camera, scene, toneMapper, frame, params);
      double mean = 0;
      for (float v : pixels()) mean += v;
      mean /= 3.0 * kSize * kSize;
      out.push_back(k * mean - (k - 1) * previous);
      previous = mean;
    }
    return out;
  }
};

using pass_estimate::Estimate;
using pass_estimate::estimate;

TEST(EveryTracer, LightsTheFloorFromTheTriangleLightsFrontOnly) {
  for (bool front : {true, false}) {
    Stage stage;
    stage.triangleLight(front);
    std::vector<Estimate> found;
    for (uint16_t type : {kPathTracer, kMis, kFast, kVpl}) {
      Device::__RTRenderer* r = stage.tracer(type);
      found.push_back(estimate(stage.passMeans(r, 32)));
      stage.d.rtDecRef(r);
    }
    const Estimate& pt = found[0];
    for (size_t i = 0; i < found.size(); ++i) {
      if (!front) {
        // Nothing reaches the floor from the back: exactly black.
        EXPECT_EQ(found[i].mean, 0.0) << "tracer " << i;
        continue;
      }
      EXPECT_GT(found[i].mean, 0.01) << "tracer " << i;
      EXPECT_LE(std::fabs(found[i].mean - pt.mean), 4 * std::hypot(found[i].error, pt.error) + 1e-9)
          << "tracer " << i << ": " << found[i].mean << " +- " << found[i].error << " against " << pt.mean << " +- "
          << pt.error;
    }
  }
}

TEST(EveryTracer, RendersAMaterialWithoutComponentsBlackAndFinite) {
  // An Obj material with no diffuse and no specular colour, not dissolved,
  // appends no component: its floor shows black.
  Stage stage([](Device& d) {
    Device::__RTMaterial* m = d.rtNewMaterial(zelvin::kind::ObjMaterial);
    d.rtSetFloat3(m, zelvin::key::ObjColour4, 0, 0, 0);
    d.rtSetFloat3(m, zelvin::key::ObjColour6, 0, 0, 0);
    d.rtSetFloat1(m, zelvin::key::ObjValue2, 1);
    d.rtCommit(m);
    return m;
  });
  stage.triangleLight(true);
  for (uint16_t type : {kPathTracer, kMis, kFast, kVpl, kElement}) {
    Device::__RTRenderer* r = stage.tracer(type, 2);
    for (int run = 0; run < 2; ++run) {
      Device::RenderFrameParams params{0, 0, 4};
      stage.d.rtRenderFrame(r, stage.camera, stage.scene, stage.toneMapper, stage.frame, params);
      for (float v : stage.pixels()) ASSERT_EQ(v, 0.0f) << std::hex << type;
      EXPECT_EQ(stage.d.rtGetDroppedSampleCount(r), 0) << std::hex << type;
    }
    stage.d.rtDecRef(r);
  }
}

// A point light can only be reached by sampling it. Each of the 12 light
// slots owns a share of the lights and steps through it pass by pass; the
// last owns lights 1008 to 1099, so that at one sample per pixel any 92
// passes, here 5504 to 5595, sample light 1034 in every pixel class: that
// light, the others lying under the floor, lights the floor in every tracer.
TEST(EveryTracer, ALightPastThe1024thLightsTheFloor) {
  Stage stage;
  const auto underTheFloor = [&](int i) {
    stage.pointLight(float(i % 33) * 0.1f - 1.6f, float(i / 33 % 33) * 0.1f - 1.6f, -1);
  };
  for (int i = 0; i < 1034; ++i) underTheFloor(i);
  stage.pointLight(0, 0, 0.5f);
  for (int i = 1035; i < 1100; ++i) underTheFloor(i);
  stage.d.rtCommit(stage.scene);
  for (uint16_t type : {kPathTracer, kMis, kFast, kVpl, kElement}) {
    Device::__RTRenderer* r = stage.tracer(type);
    Device::RenderFrameParams params{1, 5504, 5596};
    stage.d.rtRenderFrame(r, stage.camera, stage.scene, stage.toneMapper, stage.frame, params);
    double mean = 0;
    for (float v : stage.pixels()) mean += v;
    mean /= 3.0 * kSize * kSize;
    EXPECT_GT(mean, 0.01) << std::hex << type;
    stage.d.rtDecRef(r);
  }
}

// A triangle light without a material standing up at y = 1, its front to
// the camera: seen straight on and in a mirror floor, every tracer shows
// its light (the path tracer's lanes that meet no material emit first).
TEST(EveryTracer, ShowsALightPrimitiveWithoutAMaterialStraightOnAndInAMirror) {
  for (bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirror" : "straight on");
    Stage stage([&](Device& d) -> Device::__RTMaterial* {
      if (!mirror) return nullptr;
      Device::__RTMaterial* m = d.rtNewMaterial(zelvin::kind::MirrorMaterial);
      d.rtCommit(m);
      return m;
    });
    Device& d = stage.d;
    Device::__RTLight* l = d.rtNewLight(zelvin::kind::TriangleLight);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner0, -1, 1, 0.05f);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner1, 0, 1, 0.65f);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner2, 1, 1, 0.05f);
    d.rtSetFloat3(l, zelvin::key::EnvironmentColour, 10, 10, 10);
    stage.light(l);
    // Straight on the camera looks level at the light; else down at the
    // floor, whose reflection meets it.
    if (!mirror) {
      d.rtSetFloat3(stage.camera, zelvin::key::CameraTarget, 0, 1, 0.3f);
      d.rtCommit(stage.camera);
    }
    // The middle pixel sees the light (straight or mirrored) and nothing else.
    std::vector<float> middle;
    for (uint16_t type : {kPathTracer, kMis, kFast, kVpl, kElement}) {
      Device::__RTRenderer* r = stage.tracer(type);
      Device::RenderFrameParams params{0, 0, 1};
      d.rtRenderFrame(r, stage.camera, stage.scene, stage.toneMapper, stage.frame, params);
      middle.push_back(stage.pixels()[3 * (kSize / 2 * kSize + kSize / 2)]);
      d.rtDecRef(r);
    }
    for (size_t i = 0; i < middle.size(); ++i) EXPECT_GT(middle[i], 0.5f) << "tracer " << i;
    EXPECT_NEAR(middle[0], middle[1], 0.05f * middle[1]);
  }
}

} // namespace
