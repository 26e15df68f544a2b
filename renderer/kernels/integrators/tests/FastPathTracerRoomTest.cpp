// The fast path tracer against the MIS path tracer on the path tracers'
// demo room through the device: the same image within the passes' spread.
// The glass sphere and the point light together catch a medium that is
// never switched: light refracted through the sphere was 10% too bright
// in the middle third at depth 6.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "api/device.h"
#include "room.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

constexpr int kWidth = 48, kHeight = 36, kPasses = 64;

// Per pass, the mean radiance of the image's left, middle and right thirds.
std::vector<std::vector<double>> thirds(Device& d, const pathtrace_room::Room& room, Device::__RTRenderer* tracer) {
  Device::__RTFrameBuffer* frame =
      d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kWidth, kHeight, 1, nullptr, nullptr);
  std::vector<std::vector<double>> out(3);
  std::vector<double> previous(3, 0.0);
  for (int k = 1; k <= kPasses; ++k) {
    Device::RenderFrameParams params{k == 1 ? 0 : 1, 0, k};
    d.rtRenderFrame(tracer, room.camera, room.scene, room.toneMapper, frame, params);
    const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
    std::vector<double> mean(3, 0.0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) mean[size_t(x * 3 / kWidth)] += rgb[3 * (y * kWidth + x) + c];
    d.rtUnmapFrameBuffer(frame, 0);
    for (int r = 0; r < 3; ++r) {
      mean[size_t(r)] /= double(kHeight) * (kWidth / 3) * 3;
      // The pass's own image is k times the mean less k - 1 times the last.
      out[size_t(r)].push_back(k * mean[size_t(r)] - (k - 1) * previous[size_t(r)]);
      previous[size_t(r)] = mean[size_t(r)];
    }
  }
  d.rtDecRef(frame);
  return out;
}

void meanAndError(const std::vector<double>& passes, double& mean, double& error) {
  mean = 0;
  for (double x : passes) mean += x;
  mean /= double(passes.size());
  double v = 0;
  for (double x : passes) v += (x - mean) * (x - mean);
  error = std::sqrt(v / double(passes.size() - 1) / double(passes.size()));
}

TEST(FastPathTracerRoom, AgreesWithTheMisPathTracer) {
  std::unique_ptr<Device> device(create(0, nullptr));
  Device& d = *device;
  pathtrace_room::RoomOptions options;
  options.roughPlastic = true;
  options.glassSphere = true;
  const pathtrace_room::Room room = pathtrace_room::buildRoom(d, kWidth, kHeight, options);
  Device::__RTRenderer* mis = pathtrace_room::newTracer(d, zelvin::kind::MisPathTracer, 6, 1);
  Device::__RTRenderer* fast = pathtrace_room::newTracer(d, zelvin::kind::FastPathTracer, 6, 1);
  const auto a = thirds(d, room, mis), b = thirds(d, room, fast);
  for (int r = 0; r < 3; ++r) {
    double ma, ea, mb, eb;
    meanAndError(a[size_t(r)], ma, ea);
    meanAndError(b[size_t(r)], mb, eb);
    EXPECT_LE(std::fabs(ma - mb), 4 * std::sqrt(ea * ea + eb * eb) + 1e-9)
        << "third " << r << ": " << ma << " +- " << ea << " against " << mb << " +- " << eb;
  }
  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{mis, fast, room.toneMapper, room.camera, room.scene})
    d.rtDecRef(h);
}

} // namespace
