// The two path tracers on the demo room through the device: they agree
// block by block, pause and finish from another thread end a long render,
// a render is the same at one and at every thread, and the frames are the
// bytes they have always been.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameDigest.h"
#include "api/device.h"
#include "core/dispatch/CpuLevel.h"
#include "room.h"
#include "zelvin/keys.h"

namespace {

using pathtrace_room::Room;
using zelvin::Device;

constexpr int kWidth = 64, kHeight = 48;

struct RoomStage {
  std::unique_ptr<Device> device;
  Room room;
  Device::__RTFrameBuffer* frame;

  explicit RoomStage(const pathtrace_room::RoomOptions& options = {}, long threads = 0)
      : device(create(threads, nullptr)) {
    room = pathtrace_room::buildRoom(*device, kWidth, kHeight, options);
    frame = device->rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kWidth, kHeight, 1, nullptr, nullptr);
  }
  ~RoomStage() {
    for (Device::__RTHandle* h :
         std::initializer_list<Device::__RTHandle*>{frame, room.toneMapper, room.camera, room.scene})
      device->rtDecRef(h);
  }
  std::vector<float> pixels() {
    const auto* rgb = static_cast<const float*>(device->rtMapFrameBuffer(frame, false, -1));
    std::vector<float> out(rgb, rgb + 3 * kWidth * kHeight);
    device->rtUnmapFrameBuffer(frame, 0);
    return out;
  }
  // Pass k's own image for k = 1 .. passes (differences of the means).
  std::vector<std::vector<double>> passImages(Device::__RTRenderer* tracer, int passes) {
    std::vector<std::vector<double>> out;
    std::vector<double> previous(3 * kWidth * kHeight, 0.0);
    for (int k = 1; k <= passes; ++k) {
      Device::RenderFrameParams params{k == 1 ? 0 : 1, 0, k};
      device->rtRenderFrame(tracer, room.camera, room.scene, room.toneMapper, frame, params);
      const std::vector<float> mean = pixels();
      std::vector<double> pass(mean.size());
      for (size_t i = 0; i < mean.size(); ++i) pass[i] = k * double(mean[i]) - (k - 1) * previous[i];
      for (size_t i = 0; i < mean.size(); ++i) previous[i] = mean[i];
      out.push_back(pass);
    }
    return out;
  }
};

// Per 8 x 8 block: the mean over its pixels and channels of every pass.
struct BlockStats {
  std::vector<double> mean, error;
};

BlockStats blocks(const std::vector<std::vector<double>>& passes) {
  const int bx = kWidth / 8, by = kHeight / 8, n = int(passes.size());
  BlockStats s;
  for (int b = 0; b < bx * by; ++b) {
    std::vector<double> perPass;
    for (const auto& image : passes) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          for (int c = 0; c < 3; ++c) sum += image[size_t(3 * ((b / bx * 8 + y) * kWidth + b % bx * 8 + x) + c)];
      perPass.push_back(sum / 192);
    }
    double m = 0, v = 0;
    for (double x : perPass) m += x;
    m /= n;
    for (double x : perPass) v += (x - m) * (x - m);
    s.mean.push_back(m);
    s.error.push_back(std::sqrt(v / (n - 1) / n));
  }
  return s;
}

// Blocks of pixels that share sample sets are not independent; the error
// is the spread of the passes. Over 48 blocks a few are expected past 3
// standard errors by chance: all stay within 4.5 and nine in ten within 3.
TEST(PathTracerRoom, TracersAgreeBlockByBlock) {
  pathtrace_room::RoomOptions options;
  options.roughPlastic = true;
  options.panel = false; // its caustics through the glass are fireflies of the MIS tracer alone
  RoomStage stage(options);
  Device& d = *stage.device;
  Device::__RTRenderer* mis = pathtrace_room::newTracer(d, zelvin::kind::MisPathTracer, 8, 1);
  Device::__RTRenderer* pt = pathtrace_room::newTracer(d, zelvin::kind::PathTracer, 8, 1);
  const auto misPasses = stage.passImages(mis, 96), ptPasses = stage.passImages(pt, 96);
  const BlockStats a = blocks(misPasses), b = blocks(ptPasses);
  // The whole image's means, as one block: the strongest test.
  std::vector<std::vector<double>> wholeA, wholeB;
  for (const auto* in : {&misPasses, &ptPasses}) {
    auto& out = in == &misPasses ? wholeA : wholeB;
    for (const auto& image : *in) {
      double sum = 0;
      for (double v : image) sum += v;
      out.push_back({sum / double(image.size())});
    }
  }
  double ma = 0, mb = 0, va = 0, vb = 0;
  const double n = double(wholeA.size());
  for (size_t k = 0; k < wholeA.size(); ++k) ma += wholeA[k][0] / n, mb += wholeB[k][0] / n;
  for (size_t k = 0; k < wholeA.size(); ++k)
    va += (wholeA[k][0] - ma) * (wholeA[k][0] - ma), vb += (wholeB[k][0] - mb) * (wholeB[k][0] - mb);
  EXPECT_NEAR(ma, mb, 3 * std::sqrt((va + vb) / (n - 1) / n)) << "image means";
  int within3 = 0;
  for (size_t i = 0; i < a.mean.size(); ++i) {
    const double combined = std::sqrt(a.error[i] * a.error[i] + b.error[i] * b.error[i]) + 1e-9;
    const double z = std::fabs(a.mean[i] - b.mean[i]) / combined;
    EXPECT_LE(z, 4.5) << "block " << i << ": " << a.mean[i] << " against " << b.mean[i] << " +- " << combined;
    within3 += z <= 3;
  }
  EXPECT_GE(within3 * 10, int(a.mean.size()) * 9);
  d.rtDecRef(mis);
  d.rtDecRef(pt);
}

// A render of many passes ends early on a finish from another thread,
// also while paused (the finish resumes), for the path tracers, the fast
// path tracer and the element tracer (which ignores the pause). A request
// that comes before the render call starts is cleared by it, so the
// finish is repeated until the render returns.
TEST(PathTracerRoom, PauseAndFinishFromAnotherThreadEndTheRender) {
  RoomStage stage;
  Device& d = *stage.device;
  for (uint16_t type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer, zelvin::kind::FastPathTracer,
                        zelvin::kind::ElementTracer}) {
    for (bool pauseFirst : {false, true}) {
      Device::__RTRenderer* tracer = pathtrace_room::newTracer(d, type, 4, 1);
      Device::RenderFrameParams params{0, 0, 1 << 20};
      std::atomic<bool> done{false};
      std::thread render([&] {
        d.rtRenderFrame(tracer, stage.room.camera, stage.room.scene, stage.room.toneMapper, stage.frame, params);
        done = true;
      });
      if (pauseFirst) d.rtPauseResumeRendering(tracer);
      while (!done) {
        d.rtFinishFrame(tracer);
        std::this_thread::yield();
      }
      render.join();
      EXPECT_LT(d.rtGetLastIterationNumber(tracer), 1 << 20) << std::hex << type;
      d.rtDecRef(tracer);
    }
  }
}

// Each light kind of the lights demo (but the IES point light, which needs
// a measured profile) lights the room without its point light, finite in
// both tracers.
TEST(PathTracerRoom, EveryLightKindRendersFinite) {
  pathtrace_room::RoomOptions options;
  options.pointLight = false;
  RoomStage stage(options);
  Device& d = *stage.device;
  std::vector<float> sky(32 * 16 * 3, 0.5f);
  Device::__RTImage* image = d.rtNewImage(zelvin::kind::ImageRgbFloat, 32, 16, sky.data(), true);
  for (uint16_t kind : {zelvin::kind::AmbientLight, zelvin::kind::PointLight, zelvin::kind::SpotLight,
                        zelvin::kind::DirectionalLight, zelvin::kind::DistantLight, zelvin::kind::HdriLight,
                        zelvin::kind::TriangleLight, zelvin::kind::SkyModelLight}) {
    Device::__RTLight* l = d.rtNewLight(kind);
    if (kind == zelvin::kind::HdriLight) d.rtSetImage(l, zelvin::key::EnvironmentImage, image);
    d.rtSetFloat3(l, zelvin::key::LightPosition, 0.2f, -0.2f, 1.5f);
    d.rtSetFloat3(l, zelvin::key::LightDirection, 0.2f, 0.1f, -1);
    d.rtSetFloat3(l, zelvin::key::LightColour, 1, 0.9f, 0.8f);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner0, -0.5f, -0.5f, 1.9f);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner1, 0.5f, -0.5f, 1.9f);
    d.rtSetFloat3(l, zelvin::key::TriangleCorner2, 0, 0.5f, 1.9f);
    d.rtSetFloat3(l, zelvin::key::EnvironmentColour, 1, 0.9f, 0.8f);
    d.rtCommit(l);
    Device::__RTPrimitive* p = d.rtNewLightPrimitive(l, nullptr, nullptr);
    uint32_t slot = stage.room.primitives;
    d.rtSetPrimitive(stage.room.scene, slot, p);
    d.rtCommit(stage.room.scene);
    for (uint16_t type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer}) {
      Device::__RTRenderer* tracer = pathtrace_room::newTracer(d, type, 5, 1);
      Device::RenderFrameParams params{0, 0, 2};
      d.rtRenderFrame(tracer, stage.room.camera, stage.room.scene, stage.room.toneMapper, stage.frame, params);
      for (float v : stage.pixels()) ASSERT_TRUE(std::isfinite(v)) << std::hex << kind << " " << type;
      d.rtDecRef(tracer);
    }
    d.rtDecRef(p);
    d.rtDecRef(l);
  }
  d.rtDecRef(image);
}

TEST(PathTracerRoom, OneThreadRendersTheSameBytesAsAll) {
  std::vector<float> images[2];
  for (int run = 0; run < 2; ++run) {
    const long logical = long(std::thread::hardware_concurrency());
    RoomStage stage({}, run == 0 ? 1 - logical : 0);
    for (uint16_t type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer}) {
      Device::__RTRenderer* tracer = pathtrace_room::newTracer(*stage.device, type, 5, 2);
      Device::RenderFrameParams params{0, 0, 3};
      stage.device->rtRenderFrame(tracer, stage.room.camera, stage.room.scene, stage.room.toneMapper, stage.frame,
                                  params);
      const std::vector<float> p = stage.pixels();
      images[run].insert(images[run].end(), p.begin(), p.end());
      stage.device->rtDecRef(tracer);
    }
  }
  EXPECT_TRUE(images[0] == images[1]);
}

using frame_digest::digest;
using frame_digest::hex;

struct RoomDigest {
  const char* name;
  uint16_t type;
  pathtrace_room::RoomOptions options;
  uint64_t frame; // in both kernel builds
};

std::string roomDigestName(const testing::TestParamInfo<RoomDigest>& info) { return info.param.name; }

class RoomBytes : public testing::TestWithParam<RoomDigest> {};

// Frames taken before the traversal and hit-point code were made faster:
// four passes of two samples at depth 6, glass, plastic and every wall;
// where Embree answers as it did there.
TEST_P(RoomBytes, RenderTheBytesTheyAlwaysHave) {
  if (!frame_digest::embreeAnswersAsWhereRecorded()) GTEST_SKIP() << frame_digest::kNotAsRecorded;
  const RoomDigest& c = GetParam();
  for (int level : {0, 1}) {
    if (level > zelvin::detectKernelLevel()) continue;
    SCOPED_TRACE(level ? "sse4.1" : "sse2");
    zelvin::forceKernelLevel(level);
    {
      RoomStage stage(c.options);
      Device::__RTRenderer* tracer = pathtrace_room::newTracer(*stage.device, c.type, 6, 2);
      for (int k = 1; k <= 4; ++k) {
        Device::RenderFrameParams params{k == 1 ? 0 : 1, 0, k};
        stage.device->rtRenderFrame(tracer, stage.room.camera, stage.room.scene, stage.room.toneMapper, stage.frame,
                                    params);
      }
      EXPECT_EQ(hex(digest(stage.pixels())), hex(c.frame));
      stage.device->rtDecRef(tracer);
    }
    zelvin::forceKernelLevel(-1);
  }
}

pathtrace_room::RoomOptions roughInstanced() {
  pathtrace_room::RoomOptions o;
  o.roughPlastic = true;
  o.instancing = true;
  return o;
}

const RoomDigest kRoomDigests[] = {
    {"mis", zelvin::kind::MisPathTracer, {}, 0x4e0b3f996cb544fbull},
    {"path_tracer", zelvin::kind::PathTracer, {}, 0x17a0f0d009a64fd8ull},
    {"mis_rough_instanced", zelvin::kind::MisPathTracer, roughInstanced(), 0xfb201f0307ce36abull},
    {"path_tracer_rough_instanced", zelvin::kind::PathTracer, roughInstanced(), 0x89bdd9b903805732ull},
};

INSTANTIATE_TEST_SUITE_P(BothTracers, RoomBytes, testing::ValuesIn(kRoomDigests), roomDigestName);

} // namespace
