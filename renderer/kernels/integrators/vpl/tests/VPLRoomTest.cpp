// The virtual point light integrator on the demo room through the device:
// eight extra task threads render the same bytes as one thread (the
// sanitizer build runs this test too, so the threads also run clean). The
// first device of a process fixes its thread count, so the one-thread
// image comes from a fresh process.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "api/device.h"
#include "kernels/core/tasks/SimdTasks.h"
#include "kernels/integrators/vpl/tests/FreshProcessRender.h"
#include "room.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

constexpr int kWidth = 32, kHeight = 24;

std::vector<float> render(long threads) {
  std::unique_ptr<Device> device(create(threads, nullptr));
  Device& d = *device;
  pathtrace_room::Room room = pathtrace_room::buildRoom(d, kWidth, kHeight, {});
  Device::__RTFrameBuffer* frame =
      d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kWidth, kHeight, 1, nullptr, nullptr);
  Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::VplRenderer);
  d.rtSetInt1(renderer, zelvin::key::VplFirstDepth, 4);  // light path depth
  d.rtSetInt1(renderer, zelvin::key::VplSecondDepth, 4); // camera path depth
  d.rtCommit(renderer);
  for (int k = 1; k <= 3; ++k) {
    Device::RenderFrameParams params{k == 1 ? 0 : 1, 0, k};
    d.rtRenderFrame(renderer, room.camera, room.scene, room.toneMapper, frame, params);
  }
  const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
  std::vector<float> pixels(rgb, rgb + 3 * kWidth * kHeight);
  d.rtUnmapFrameBuffer(frame, 0);
  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{renderer, frame, room.toneMapper, room.camera, room.scene})
    d.rtDecRef(h);
  return pixels;
}

TEST(VPLRoom, EightExtraThreadsRenderTheBytesOfOne) {
  const long logical = long(std::thread::hardware_concurrency());
  const std::vector<float> one = testing_fresh_process::renderInFreshProcess<float>("vpl_room_one_thread", [&] {
    std::vector<float> pixels = render(1 - logical);
    if (zelvin::SimdThreadCount() != 1) std::exit(2);
    return pixels;
  });
  const std::vector<float> nine = render(8);
  EXPECT_EQ(zelvin::SimdThreadCount(), logical + 8);
  ASSERT_EQ(one.size(), size_t(3 * kWidth * kHeight));
  ASSERT_EQ(one.size(), nine.size());
  EXPECT_TRUE(one == nine);
  double sum = 0;
  for (float v : one) {
    ASSERT_TRUE(std::isfinite(v));
    sum += v;
  }
  EXPECT_GT(sum, 0.0);
}

} // namespace
