// The element tracer and the fast path tracer as the host reaches them:
// renderer types 0x9005 and 0x9003 of libzelvin's device, the element
// tracer's render-element key, a float frame buffer.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "api/device.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;

// One triangle in the plane z = 0 is seen from z = 3 with a 45 degree field of view. The view
// reaches 3 * tan(22.5°) = 1.24 to each side there, so the centre pixel hits the triangle and the
// corner pixels miss it.
class DeviceElementTracer : public ::testing::Test {
protected:
  // Must stay declared before d, because members are initialised in this order and d binds to the
  // object held here.
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTShape* triangle = nullptr;
  Device::__RTPrimitive* primitive = nullptr;
  Device::__RTScene* scene = nullptr;
  Device::__RTCamera* camera = nullptr;
  Device::__RTFrameBuffer* fb = nullptr;
  Device::__RTToneMapper* linear = nullptr;
  // Odd, so that one pixel, 33 / 2 = 16 in both directions, lies exactly in the middle.
  static constexpr int kSize = 33;

  void SetUp() override {
    triangle = d.rtNewShape(zelvin::kind::SingleTriangle);
    d.rtSetFloat3(triangle, zelvin::key::TriangleCorner0, -1, -1, 0);
    d.rtSetFloat3(triangle, zelvin::key::TriangleCorner1, 1, -1, 0);
    d.rtSetFloat3(triangle, zelvin::key::TriangleCorner2, 0, 1, 0);
    d.rtCommit(triangle);
    scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    uint32_t slot = 0;
    primitive = d.rtNewShapePrimitive(triangle, nullptr, nullptr);
    d.rtSetPrimitive(scene, slot, primitive);
    d.rtCommit(scene);
    camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 1, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, 0, 3);
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 45);
    d.rtCommit(camera);
    fb = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kSize, kSize, 1, nullptr, nullptr);
    linear = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtSetFloat1(linear, zelvin::key::Gamma, 1.0f); // gamma 1: the pass's values
    d.rtSetBool1(linear, zelvin::key::Vignetting, false);
    d.rtCommit(linear);
  }
  // Runs before the fixture's members are destroyed, so the device still exists while its handles
  // are released.
  void TearDown() override {
    for (Device::__RTHandle* h :
         std::initializer_list<Device::__RTHandle*>{primitive, triangle, scene, camera, fb, linear})
      d.rtDecRef(h);
  }
  // The centre and the top-left corner pixel of one pass.
  std::pair<const float*, const float*> render(Device::__RTRenderer* renderer) {
    Device::RenderFrameParams params{0, 0, 1};
    d.rtRenderFrame(renderer, camera, scene, linear, fb, params);
    const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(fb, false, -1));
    // Three floats per pixel: the centre starts at float 3 * (16 + 16 * 33) = 1632. Both pointers
    // lead into the mapped buffer, so they have to be read before the next render.
    return {rgb + 3 * (kSize / 2 + kSize / 2 * kSize), rgb};
  }
};

TEST_F(DeviceElementTracer, RenderElementsThroughTheDevice) {
  Device::__RTRenderer* r = d.rtNewRenderer(zelvin::kind::ElementTracer);
  struct Case {
    int code;
    float centre, corner;
  };
  // Depth: near 2, far 4; the centre hit lies 3 away.
  d.rtSetFloat1(r, 1290, 2.0f);
  d.rtSetFloat1(r, 1291, 4.0f);
  // The row that expects 0.5 is the depth: (3 - 2) / (4 - 2). The same renderer serves all four
  // rows, with a commit after each change of code.
  for (const Case c : {Case{0xc005, 1, 0}, Case{0xc004, 0.5f, 0}, Case{0xc000, 1, 0}, Case{0xc002, 0, 0}}) {
    d.rtSetInt1(r, 1292, c.code);
    d.rtCommit(r);
    const auto pixels = render(r);
    EXPECT_NEAR(pixels.first[2], c.centre, 1e-3f) << std::hex << c.code;
    // The corner ray misses, so its value is compared exactly, while the centre gets a tolerance.
    // Only the third channel is looked at.
    EXPECT_EQ(pixels.second[2], c.corner) << std::hex << c.code;
  }
  // Four frames of one pass each were rendered, yet the number is 1: it does not add up over the
  // cases.
  EXPECT_EQ(d.rtGetLastIterationNumber(r), 1);
  d.rtPauseResumeRendering(r);
  d.rtFinishFrame(r);
  d.rtDecRef(r);
}

TEST_F(DeviceElementTracer, TheFastPathTracerRendersItsPasses) {
  Device::__RTRenderer* r = d.rtNewRenderer(zelvin::kind::FastPathTracer);
  d.rtSetInt1(r, 1306, 2);
  d.rtCommit(r);
  Device::RenderFrameParams params{0, 0, 3};
  d.rtRenderFrame(r, camera, scene, linear, fb, params);
  // The three passes asked for in the parameters ran within one rtRenderFrame call.
  EXPECT_EQ(d.rtGetLastIterationNumber(r), 3);
  // No lights: the unlit triangle and the empty background are black.
  const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(fb, false, -1));
  EXPECT_EQ(rgb[3 * (kSize / 2 + kSize / 2 * kSize)], 0.0f);
  // Called twice, so that a pause is followed by its resume before the frame is finished.
  d.rtPauseResumeRendering(r);
  d.rtPauseResumeRendering(r);
  d.rtFinishFrame(r);
  d.rtDecRef(r);
}

} // namespace
