// The demo room lit by a grid of small emitting quads under its ceiling,
// through the device: with many lights every tracer's image is right
// after a few passes (its mean agrees with its own long render), and with
// 12 lights, where every light has a slot of its own, the frames are the
// bytes they have always been.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DeviceTracerSupport.h"
#include "FrameDigest.h"
#include "api/device.h"
#include "core/dispatch/CpuLevel.h"
#include "room.h"
#include "zelvin/keys.h"

namespace {

using pathtrace_room::Room;
using zelvin::Device;

constexpr uint16_t kPathTracer = zelvin::kind::PathTracer, kMis = zelvin::kind::MisPathTracer,
                   kFast = zelvin::kind::FastPathTracer, kVpl = zelvin::kind::VplRenderer,
                   kElement = zelvin::kind::ElementTracer;

struct LitRoom {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  int width, height;
  Room room;
  Device::__RTFrameBuffer* frame;

  LitRoom(int lights, int size, bool instancing = false) : width(size), height(size) {
    pathtrace_room::RoomOptions options;
    options.instancing = instancing;
    options.panel = false;
    options.pointLight = false;
    options.ceilingLights = lights;
    room = pathtrace_room::buildRoom(d, width, height, options);
    frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, width, height, 1, nullptr, nullptr);
  }
  ~LitRoom() {
    for (Device::__RTHandle* h :
         std::initializer_list<Device::__RTHandle*>{frame, room.toneMapper, room.camera, room.scene})
      d.rtDecRef(h);
  }
  Device::__RTRenderer* tracer(uint16_t type, int depth, int samples = 1) {
    return pass_estimate::newTracer(d, type, depth, samples);
  }
  std::vector<float> pixels() {
    const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
    std::vector<float> out(rgb, rgb + 3 * width * height);
    d.rtUnmapFrameBuffer(frame, 0);
    return out;
  }
  double imageMean() {
    double mean = 0;
    for (float v : pixels()) mean += v;
    return mean / (3.0 * width * height);
  }
  // Passes 1 .. n one at a time; each pass's own image mean (from the
  // running means).
  std::vector<double> passMeans(Device::__RTRenderer* r, int n) {
    std::vector<double> out;
    double previous = 0;
    for (int k = 1; k <= n; ++k) {
      Device::RenderFrameParams params{k == 1 ? 0 : 1, k - 1, k};
      d.rtRenderFrame(r, room.camera, room.scene, room.toneMapper, frame, params);
      const double mean = imageMean();
      out.push_back(k * mean - (k - 1) * previous);
      previous = mean;
    }
    return out;
  }
  // Passes first .. last - 1 in one call, accumulated from scratch.
  void render(Device::__RTRenderer* r, int first, int last) {
    Device::RenderFrameParams params{0, first, last};
    d.rtRenderFrame(r, room.camera, room.scene, room.toneMapper, frame, params);
  }
};

using pass_estimate::Estimate;
using pass_estimate::estimate;

struct TracerCase {
  const char* name;
  uint16_t type;
  int depth;
};

std::string caseName(const testing::TestParamInfo<TracerCase>& info) { return info.param.name; }

const TracerCase kSlotTracers[] = {{"path_tracer", kPathTracer, 3},
                                   {"mis", kMis, 3},
                                   {"fast_path_tracer", kFast, 3},
                                   {"vpl", kVpl, 1},
                                   {"element", kElement, 3}};

// 100 lights over 12 light slots, 32 x 32 pixels. A pass's image mean
// varies by a few per cent (a pass's pixels of one class share their sample
// sets), so a pass takes 4 samples per pixel: 2% is then about two standard
// errors at 16 passes. Paths of depth 3; the virtual point lights of depth
// 1, where they take their light through the slots (the virtual lights of
// longer light paths make a pass's mean vary twice as much). The reference
// takes as many samples per pixel as 4096 one-sample passes; its own error,
// from the 64 passes' spread, counts too. With the slots walking through
// the lights 64 passes at a time every case is 5 to 10% off.
class ManyLights : public testing::TestWithParam<TracerCase> {};

TEST_P(ManyLights, MeanAfter16And64PassesAgreesWithTheTracersOwn4096Samples) {
  constexpr int kSize = 32, kSamples = 4;
  LitRoom stage(100, kSize);
  Device::__RTRenderer* r = stage.tracer(GetParam().type, GetParam().depth, kSamples);
  const int referencePasses = 4096 / kSamples;
  const std::vector<double> passes = stage.passMeans(r, 64);
  stage.render(r, 0, referencePasses);
  const double reference = stage.imageMean();
  stage.d.rtDecRef(r);
  ASSERT_GT(reference, 0.01);
  const double referenceError = estimate(passes).error * std::sqrt(64.0 / referencePasses);
  for (int n : {16, 64}) {
    SCOPED_TRACE(std::to_string(n) + " passes");
    const Estimate e = estimate(std::vector<double>(passes.begin(), passes.begin() + n));
    const double off = std::fabs(e.mean - reference);
    EXPECT_LE(off, 3 * std::hypot(e.error, referenceError))
        << e.mean << " +- " << e.error << " against " << reference << " +- " << referenceError;
    EXPECT_LE(off, 0.02 * reference) << e.mean << " against " << reference;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTracerWithLightSlots, ManyLights, testing::ValuesIn(kSlotTracers), caseName);

// The lights that component rays hit are found from the hit geometry in
// an instancing scene as in a flat one: the same room in both renders the
// same frame.
TEST_P(ManyLights, AnInstancingSceneRendersAsAFlatOne) {
  std::vector<float> frames[2];
  for (bool instancing : {false, true}) {
    LitRoom stage(100, 16, instancing);
    Device::__RTRenderer* r = stage.tracer(GetParam().type, GetParam().depth, 1);
    stage.render(r, 0, 8);
    frames[instancing] = stage.pixels();
    ASSERT_GT(stage.imageMean(), 0.01);
    stage.d.rtDecRef(r);
  }
  ASSERT_EQ(frames[0].size(), frames[1].size());
  for (size_t i = 0; i < frames[0].size(); ++i) ASSERT_EQ(frames[0][i], frames[1][i]) << "value " << i;
}

using frame_digest::digest;
using frame_digest::hex;

struct DigestCase {
  const char* name;
  uint16_t type;
  uint64_t frame; // in both kernel builds
};

std::string digestName(const testing::TestParamInfo<DigestCase>& info) { return info.param.name; }

class TwelveLights : public testing::TestWithParam<DigestCase> {};

// Frames taken before the light slots learnt to cover more lights than
// they are: 12 lights, passes 62 to 65 (across a new block of sample sets);
// where Embree answers as it did there.
TEST_P(TwelveLights, RenderTheBytesTheyAlwaysHave) {
  if (!frame_digest::embreeAnswersAsWhereRecorded()) GTEST_SKIP() << frame_digest::kNotAsRecorded;
  const DigestCase& c = GetParam();
  for (int level : {0, 1}) {
    if (level > zelvin::detectKernelLevel()) continue;
    SCOPED_TRACE(level ? "sse4.1" : "sse2");
    zelvin::forceKernelLevel(level);
    {
      LitRoom stage(12, 24);
      Device::__RTRenderer* r = stage.tracer(c.type, 4);
      stage.render(r, 62, 66);
      EXPECT_EQ(hex(digest(stage.pixels())), hex(c.frame));
      stage.d.rtDecRef(r);
    }
    zelvin::forceKernelLevel(-1);
  }
}

const DigestCase kDigests[] = {
    {"path_tracer", kPathTracer, 0x3698e238d4f427b0ull}, {"mis", kMis, 0x0e23062ba0d51d7full},
    {"fast_path_tracer", kFast, 0x472580cd85792b11ull},  {"vpl", kVpl, 0x1b18afcdd4b994d2ull},
    {"element", kElement, 0x378930f3efca50f1ull},
};

INSTANTIATE_TEST_SUITE_P(EveryTracer, TwelveLights, testing::ValuesIn(kDigests), digestName);

} // namespace
