// The frame output, tone mappers and debug renderer as the host reaches
// them: libzelvin's device with the kernels registered in its table.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "api/device.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;

// Gives each test a device of its own. Handles made in a test are released there, while the device
// still exists.
class DeviceFrame : public ::testing::Test {
protected:
  std::unique_ptr<Device> device{create(0, nullptr)};
  // Must stay below device: members are initialised in order of declaration, and this one
  // dereferences the pointer.
  Device& d = *device;
};

// Follows the addresses of a two-buffer frame buffer through two swaps, once per pixel format.
TEST_F(DeviceFrame, FrameBuffersMapSwapAndAlpha) {
  struct Case {
    uint16_t type;
    size_t bytesPerPixel;
  };
  for (const Case c :
       {Case{zelvin::kind::ImageRgb8, 3}, Case{zelvin::kind::ImageRgba8, 4}, Case{zelvin::kind::ImageRgbFloat, 12}}) {
    SCOPED_TRACE(c.type);
    // 3 by 2 pixels in two buffers, so each buffer holds 6 pixels: 18, 24 or 72 bytes for the
    // three formats.
    Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(c.type, 3, 2, 2, nullptr, nullptr);
    // Index -1 asks for the current buffer, which a swap changes; an index from 0 up names a fixed
    // one.
    const auto* first = static_cast<const uint8_t*>(d.rtMapFrameBuffer(fb, false, -1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 6 * c.bytesPerPixel), std::vector<uint8_t>(6 * c.bytesPerPixel, 0));
    d.rtUnmapFrameBuffer(fb, 0);
    d.rtSwapBuffers(fb);
    // After one swap the current buffer is the other one, while index 0 still gives the first
    // address. The second swap leads back to it.
    EXPECT_NE(d.rtMapFrameBuffer(fb, false, -1), first);
    EXPECT_EQ(d.rtMapFrameBuffer(fb, false, 0), first);
    d.rtSwapBuffers(fb);
    EXPECT_EQ(d.rtMapFrameBuffer(fb, false, -1), first);
    const float* alpha = d.rtMapAlphaBuffer(fb, 0);
    ASSERT_NE(alpha, nullptr);
    // Alpha is kept apart from the colours, as one float per pixel, and starts at zero.
    EXPECT_EQ(std::vector<float>(alpha, alpha + 6), std::vector<float>(6, 0.0f));
    d.rtUnmapAlphaBuffer(fb, 0);
    d.rtDecRef(fb);
  }
}

TEST_F(DeviceFrame, FrameBuffersOnCallerMemory) {
  // The fill is not zero, so the check below can tell that creating the frame buffer clears the
  // caller's 16 bytes. The vector is declared first and so outlives the frame buffer that uses it.
  std::vector<uint8_t> memory(4 * 2 * 2, 0xee);
  void* buffers[1] = {memory.data()};
  Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(zelvin::kind::ImageRgba8, 2, 2, 1, buffers, nullptr);
  EXPECT_EQ(d.rtMapFrameBuffer(fb, false, -1), memory.data());
  EXPECT_EQ(memory, std::vector<uint8_t>(memory.size(), 0));
  d.rtDecRef(fb);
}

// Checks that parameters can be changed and committed again on a live tone mapper; the mapped
// colours are not looked at.
TEST_F(DeviceFrame, ToneMappersAndTheDebugRendererCommit) {
  for (uint16_t type : {zelvin::kind::DefaultToneMapper, zelvin::kind::FilmicToneMapper}) {
    Device::__RTToneMapper* t = d.rtNewToneMapper(type);
    d.rtSetFloat1(t, zelvin::key::Gamma, 2.2f);
    d.rtSetBool1(t, zelvin::key::Vignetting, true);
    d.rtCommit(t);
    d.rtSetFloat1(t, zelvin::key::Gamma, 1.0f);
    d.rtCommit(t);
    d.rtDecRef(t);
  }
  Device::__RTRenderer* r = d.rtNewRenderer(zelvin::kind::DebugRenderer);
  d.rtSetInt1(r, 1306, 2);
  d.rtCommit(r);
  // A renderer that has not drawn yet reports the 0 set by its constructor.
  EXPECT_EQ(d.rtGetLastIterationNumber(r), 0);
  d.rtPauseResumeRendering(r); // no pause slot: nothing happens
  // No frame is running, so there is nothing to stop; the call only has to return.
  d.rtFinishFrame(r);
  d.rtDecRef(r);
}

// The whole road: a triangle in a flat scene, a pinhole camera, the debug
// renderer, an 8-bit frame buffer, and picks through the same camera.
TEST_F(DeviceFrame, DebugRendererDrawsATriangleThroughThePinholeCamera) {
  Device::__RTShape* triangle = d.rtNewShape(zelvin::kind::SingleTriangle);
  d.rtSetFloat3(triangle, zelvin::key::TriangleCorner0, -1, -1, 0);
  d.rtSetFloat3(triangle, zelvin::key::TriangleCorner1, 1, -1, 0);
  d.rtSetFloat3(triangle, zelvin::key::TriangleCorner2, 0, 1, 0);
  d.rtCommit(triangle);
  Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  uint32_t slot = 0;
  // The primitive has no material: the debug renderer colours a hit from its barycentrics.
  Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(triangle, nullptr, nullptr);
  d.rtSetPrimitive(scene, slot, primitive);
  d.rtCommit(scene);

  Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 1, 0);
  d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
  d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, 0, 3);
  d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 45);
  d.rtCommit(camera);
  Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::DebugRenderer);
  d.rtCommit(renderer);
  Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  d.rtCommit(toneMapper);
  const int size = 65; // an odd size puts a pixel centre on the image centre
  Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, size, size, 1, nullptr, nullptr);

  // Starts a new image and stops at iteration 2, so the loop runs a second pass after the
  // unconditional first.
  Device::RenderFrameParams params{0, 0, 2};
  d.rtRenderFrame(renderer, camera, scene, toneMapper, fb, params);
  EXPECT_EQ(d.rtGetLastIterationNumber(renderer), 2);
  const auto* rgb = static_cast<const uint8_t*>(d.rtMapFrameBuffer(fb, false, -1));
  // Integer division makes size / 2 equal to 32, so this is pixel 32 + 32 * 65 = 2112, at byte
  // 6336. Its centre lies at 32.5 / 65 = 0.5 of the image.
  const uint8_t* centre = rgb + 3 * (size / 2 + size / 2 * size);
  // The image centre sees the origin: barycentrics u = 1/4 (vertex b), v = 1/2 (vertex c).
  EXPECT_NEAR(centre[0], 63, 1);
  // 255 * 1/2 is 127.5 and 255 * 1/4 is 63.75, so the tolerance of 1 accepts rounding either way.
  // Blue is 1 - u - v, again 1/4.
  EXPECT_NEAR(centre[1], 127, 1);
  EXPECT_NEAR(centre[2], 63, 1);
  // A miss leaves u and v at 0, which makes blue full.
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 0, 255})) << "background";

  // Start values far from the expected hit, so a pick that writes nothing fails the checks below.
  float hx = 9, hy = 9, hz = 9;
  EXPECT_TRUE(d.rtPick(0.5f, 0.5f, hx, hy, hz, camera, scene));
  EXPECT_NEAR(hx, 0.0f, 1e-4f);
  EXPECT_NEAR(hy, 0.0f, 1e-4f);
  EXPECT_NEAR(hz, 0.0f, 1e-4f);
  int geomID = -9, primID = -9, instID = -9;
  EXPECT_TRUE(d.rtPickObject(0.5f, 0.5f, camera, scene, geomID, primID, instID));
  EXPECT_EQ(primID, 0);
  // 0.02 of 65 pixels is 1.3, close to the corner pixel that showed background above, so this ray
  // misses.
  EXPECT_FALSE(d.rtPickObject(0.02f, 0.02f, camera, scene, geomID, primID, instID));

  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{primitive, triangle, scene, camera, renderer, toneMapper, fb})
    d.rtDecRef(h);
}

} // namespace
