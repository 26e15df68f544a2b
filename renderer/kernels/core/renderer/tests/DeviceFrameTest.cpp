// The frame output, tone mappers and debug renderer as the host reaches
// them: libzelvin's device with the kernels registered in its table.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "api/device.h"

namespace {

using Device = zelvin::Device;

class DeviceFrame : public ::testing::Test {
 protected:
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
};

TEST_F(DeviceFrame, FrameBuffersMapSwapAndAlpha) {
  struct Case {
    uint16_t type;
    size_t bytesPerPixel;
  };
  for (const Case c : {Case{0x4000, 3}, Case{0x4001, 4}, Case{0x4002, 12}}) {
    SCOPED_TRACE(c.type);
    Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(c.type, 3, 2, 2, nullptr, nullptr);
    const auto* first = static_cast<const uint8_t*>(d.rtMapFrameBuffer(fb, false, -1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 6 * c.bytesPerPixel), std::vector<uint8_t>(6 * c.bytesPerPixel, 0));
    d.rtUnmapFrameBuffer(fb, 0);
    d.rtSwapBuffers(fb);
    EXPECT_NE(d.rtMapFrameBuffer(fb, false, -1), first);
    EXPECT_EQ(d.rtMapFrameBuffer(fb, false, 0), first);
    d.rtSwapBuffers(fb);
    EXPECT_EQ(d.rtMapFrameBuffer(fb, false, -1), first);
    const float* alpha = d.rtMapAlphaBuffer(fb, 0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(std::vector<float>(alpha, alpha + 6), std::vector<float>(6, 0.0f));
    d.rtUnmapAlphaBuffer(fb, 0);
    d.rtDecRef(fb);
  }
}

TEST_F(DeviceFrame, FrameBuffersOnCallerMemory) {
  std::vector<uint8_t> memory(4 * 2 * 2, 0xee);
  void* buffers[1] = {memory.data()};
  Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(0x4001, 2, 2, 1, buffers, nullptr);
  EXPECT_EQ(d.rtMapFrameBuffer(fb, false, -1), memory.data());
  EXPECT_EQ(memory, std::vector<uint8_t>(memory.size(), 0));
  d.rtDecRef(fb);
}

TEST_F(DeviceFrame, ToneMappersAndTheDebugRendererCommit) {
  for (uint16_t type : {uint16_t(0xa500), uint16_t(0xa501)}) {
    Device::__RTToneMapper* t = d.rtNewToneMapper(type);
    d.rtSetFloat1(t, 0x516, 2.2f);
    d.rtSetBool1(t, 0x517, true);
    d.rtCommit(t);
    d.rtSetFloat1(t, 0x516, 1.0f);
    d.rtCommit(t);
    d.rtDecRef(t);
  }
  Device::__RTRenderer* r = d.rtNewRenderer(0x9000);
  d.rtSetInt1(r, 1306, 2);
  d.rtCommit(r);
  EXPECT_EQ(d.rtGetLastIterationNumber(r), 0);
  d.rtPauseResumeRendering(r);  // no pause slot: nothing happens
  d.rtFinishFrame(r);
  d.rtDecRef(r);
}

}  // namespace
