// Accumulating on after the scene's lights changed: every tracer lays its
// light table out again for the lights the scene now holds (the old ones
// may be freed), and the new passes join the running image as the host
// asked. A point light is reached only by sampling it, so the running mean
// tells which light each pass sampled.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "api/device.h"
#include "host.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

constexpr int kSize = 16;

struct Rig {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  Device::__RTFrameBuffer* frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kSize, kSize, 1, nullptr, nullptr);
  int iteration = 0;

  Rig() {
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 0, 1);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, -2.5f, 1);
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 30);
    d.rtSetFloat1(camera, zelvin::key::CameraAspect, 1);
    d.rtCommit(camera);
    d.rtCommit(toneMapper);
  }
  ~Rig() {
    d.rtDecRef(frame);
    d.rtDecRef(toneMapper);
    d.rtDecRef(camera);
  }

  // A flat scene: a white matte floor in slot 0.
  Device::__RTScene* floorScene() {
    Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    Device::__RTMaterial* m = d.rtNewMaterial(zelvin::kind::MatteMaterial);
    d.rtSetFloat3(m, zelvin::key::Colour, 0.75f, 0.75f, 0.75f); // diffuse colour
    d.rtCommit(m);
    zelvin_host::QuadMesh floor;
    floor.positions = {-3, -3, 0, 3, -3, 0, 3, 3, 0, -3, 3, 0};
    Device::__RTShape* shape = zelvin_host::newTriangleMesh(d, floor);
    d.rtCommit(shape);
    Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(shape, m, nullptr);
    uint32_t id = 0;
    d.rtSetPrimitive(scene, id, primitive);
    d.rtDecRef(primitive);
    d.rtDecRef(shape);
    d.rtDecRef(m);
    d.rtCommit(scene);
    return scene;
  }
  // A point light of `intensity` over the floor's middle into `slot`
  // (whatever was there goes), the scene committed.
  void pointLight(Device::__RTScene* scene, uint32_t slot, float intensity) {
    Device::__RTLight* l = d.rtNewLight(zelvin::kind::PointLight);
    d.rtSetFloat3(l, zelvin::key::LightPosition, 0, 0, 0.5f);
    d.rtSetFloat1(l, zelvin::key::LightIntensity, intensity);
    d.rtCommit(l);
    Device::__RTPrimitive* primitive = d.rtNewLightPrimitive(l, nullptr, nullptr);
    d.rtSetPrimitive(scene, slot, primitive);
    d.rtDecRef(primitive);
    d.rtDecRef(l);
    d.rtCommit(scene);
  }
  void clearSlot(Device::__RTScene* scene, uint32_t slot) {
    d.rtSetPrimitive(scene, slot, nullptr);
    d.rtCommit(scene);
  }
  Device::__RTRenderer* tracer(uint16_t type) {
    Device::__RTRenderer* r = d.rtNewRenderer(type);
    d.rtSetInt1(r, zelvin::key::MaxDepth, 2);
    d.rtSetInt1(r, zelvin::key::VplFirstDepth, 2); // the VPL's light and camera path depths
    d.rtSetInt1(r, zelvin::key::VplSecondDepth, 2);
    d.rtSetInt1(r, zelvin::key::SamplesPerPixel, 1);
    d.rtSetFloat3(r, zelvin::key::GroundColourA, 1, 1, 1); // no ground plane
    d.rtSetFloat3(r, zelvin::key::GroundColourB, 0, 0, 0);
    d.rtCommit(r);
    return r;
  }
  // Renders n passes, the first without accumulating when `fresh`; the
  // running image's mean.
  double passes(Device::__RTRenderer* r, Device::__RTScene* scene, int n, bool fresh = false) {
    for (int k = 0; k < n; ++k) {
      const bool restart = fresh && k == 0;
      if (restart) iteration = 0;
      Device::RenderFrameParams params{restart ? 0 : 1, 0, ++iteration};
      d.rtRenderFrame(r, camera, scene, toneMapper, frame, params);
    }
    const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
    double mean = 0;
    for (int i = 0; i < 3 * kSize * kSize; ++i) {
      EXPECT_TRUE(std::isfinite(rgb[i]));
      mean += rgb[i];
    }
    d.rtUnmapFrameBuffer(frame, 0);
    return mean / (3.0 * kSize * kSize);
  }
};

class LightChangeAccumulate : public ::testing::TestWithParam<uint16_t> {};

TEST_P(LightChangeAccumulate, SamplesTheLightsTheSceneHoldsNow) {
  Rig rig;
  Device::__RTRenderer* r = rig.tracer(GetParam());
  Device::__RTScene* scene = rig.floorScene();
  rig.pointLight(scene, 1, 1);
  const double one = rig.passes(r, scene, 4, true);
  ASSERT_GT(one, 0.005);

  // Replaced by one four times as bright: 4 passes at 1, 4 at 4.
  rig.pointLight(scene, 1, 4);
  const double replaced = rig.passes(r, scene, 4);
  EXPECT_NEAR(replaced / one, 2.5, 0.5);

  // Removed: 8 black passes more.
  rig.clearSlot(scene, 1);
  const double removed = rig.passes(r, scene, 8);
  EXPECT_NEAR(removed / one, 1.25, 0.3);

  // Another scene, the first released: 16 passes at 2.
  Device::__RTScene* other = rig.floorScene();
  rig.pointLight(other, 1, 2);
  rig.d.rtDecRef(scene);
  const double switched = rig.passes(r, other, 16);
  EXPECT_NEAR(switched / one, 1.625, 0.35);

  // A light added to a scene that had none.
  rig.clearSlot(other, 1);
  rig.passes(r, other, 2, true);
  rig.pointLight(other, 2, 1);
  const double added = rig.passes(r, other, 2);
  EXPECT_NEAR(added / one, 0.5, 0.2);

  rig.d.rtDecRef(other);
  rig.d.rtDecRef(r);
}

std::string tracerName(const ::testing::TestParamInfo<uint16_t>& info) {
  static const char* const names[] = {"PathTracer", "Mis", "Fast", "Vpl", "Element"};
  return names[info.param - zelvin::kind::PathTracer];
}

INSTANTIATE_TEST_SUITE_P(EveryTracer, LightChangeAccumulate,
                         ::testing::Values(zelvin::kind::PathTracer, zelvin::kind::MisPathTracer,
                                           zelvin::kind::FastPathTracer, zelvin::kind::VplRenderer,
                                           zelvin::kind::ElementTracer),
                         tracerName);

} // namespace
