// The same scene renders to the same bytes in both kernel builds, at one
// and at every thread, and on any x86-64 processor: a small fixed scene
// through the device with each camera kind.
//
// Within a run the four renders of a camera (SSE2 / SSE4.1 build, one /
// every thread) are compared bit for bit: only our kernels differ between
// them. Across processors Embree's own hit record (its u, v come from the
// processor's reciprocal estimate) may move in the last bits, so the fixed
// checksum is over u and v in steps of 1/64, and every value must keep a
// margin from the step boundaries and every hit from the triangle's edges
// far above those bits.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dispatch/CpuLevel.h"
#include "kernels/core/renderer/tests/DeviceStage.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;
using zelvin::testing_stage::DeviceStage;

constexpr int kWidth = 8, kHeight = 6;
constexpr float kSteps = 64.0f;
// Embree's u, v differ between processors by about 1e-7; 5e-6 is the
// least margin a value may keep (a quantised step or a hit near an edge
// would otherwise be at the mercy of those bits).
constexpr float kMargin = 5e-6f;

struct CameraCase {
  const char* name;
  std::function<Device::__RTCamera*(Device&)> camera; // null for the multi-camera
  uint64_t checksum;
};

Device::__RTCamera* view(Device& d, uint16_t type, zelvin::Vector3f eye, zelvin::Vector3f target) {
  Device::__RTCamera* c = d.rtNewCamera(type);
  d.rtSetFloat3(c, zelvin::key::CameraUp, 0, 1, 0);
  d.rtSetFloat3(c, zelvin::key::CameraTarget, target.x, target.y, target.z);
  d.rtSetFloat3(c, zelvin::key::CameraEye, eye.x, eye.y, eye.z);
  return c;
}

Device::__RTCamera* pinhole(Device& d) {
  Device::__RTCamera* c = view(d, zelvin::kind::PinholeCamera, {0.13f, 0.21f, 3.1f}, {0, 0, 0});
  d.rtSetFloat1(c, zelvin::key::CameraFieldOfView, 52);
  d.rtCommit(c);
  return c;
}

Device::__RTCamera* thinLens(Device& d) {
  Device::__RTCamera* c = view(d, zelvin::kind::PinholeCamera, {-0.2f, 0.1f, 2.9f}, {0.05f, 0, 0});
  d.rtSetFloat1(c, zelvin::key::CameraFieldOfView, 47);
  d.rtSetFloat1(c, zelvin::key::CameraLensRadius, 0.3f);
  d.rtSetFloat1(c, zelvin::key::CameraFocalDistance, 2.4f);
  d.rtCommit(c);
  return c;
}

Device::__RTCamera* spherical(Device& d) {
  Device::__RTCamera* c = view(d, zelvin::kind::SphericalCamera, {0.07f, 0.03f, 0.9f}, {0, 0, 0});
  d.rtCommit(c);
  return c;
}

Device::__RTCamera* parallel(Device& d) {
  Device::__RTCamera* c = view(d, zelvin::kind::ParallelCamera, {0.07f, -0.12f, 3}, {0.07f, -0.12f, 0});
  d.rtSetFloat1(c, zelvin::key::CameraExtent, 1.7f);
  d.rtCommit(c);
  return c;
}

// One bake point per pixel, above the triangle's plane, looking down.
Device::__RTCamera* baking(Device& d) {
  std::vector<float> points, normals;
  std::vector<uint8_t> valid;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      points.insert(points.end(), {-1.1f + 0.29f * float(x), -0.9f + 0.33f * float(y), 0.6f});
      normals.insert(normals.end(), {0.05f, -0.02f, 1.0f});
      valid.push_back((x + y) % 5 != 0);
    }
  Device::__RTCamera* c = d.rtNewCamera(zelvin::kind::BakingCamera);
  d.rtSetFloat2(c, zelvin::key::BakeSize, float(kWidth), float(kHeight));
  Device::__RTData* p = d.rtNewData(zelvin::kind::DataCopy, points.size() * sizeof(float), points.data());
  Device::__RTData* n = d.rtNewData(zelvin::kind::DataCopy, normals.size() * sizeof(float), normals.data());
  Device::__RTData* v = d.rtNewData(zelvin::kind::DataCopy, valid.size(), valid.data());
  const size_t count = valid.size();
  d.rtSetArray(c, zelvin::key::BakePositions, zelvin::data::Float3, p, count, size_t(-1), 0);
  d.rtSetArray(c, zelvin::key::BakeNormals, zelvin::data::Float3, n, count, size_t(-1), 0);
  d.rtSetArray(c, zelvin::key::BakeValid, zelvin::data::Bool1, v, count, size_t(-1), 0);
  d.rtCommit(c);
  for (Device::__RTHandle* h :
       {static_cast<Device::__RTHandle*>(p), static_cast<Device::__RTHandle*>(n), static_cast<Device::__RTHandle*>(v)})
    d.rtDecRef(h);
  return c;
}

// The frame's pixels (u, v, 1 - u - v, or 0, 0, 1 where nothing is hit).
typedef std::vector<float> Frame;

Frame renderWith(DeviceStage& stage, const CameraCase& c) {
  Device& d = stage.device();
  if (c.camera) {
    Device::__RTCamera* camera = c.camera(d);
    Frame frame = stage.render(camera);
    d.rtDecRef(camera);
    return frame;
  }
  // The main pinhole view with a parallel view laid over the frame's lower right.
  Device::__RTMultiCamera* multi = d.rtNewMultiCamera();
  Device::__RTCamera* main = pinhole(d);
  Device::__RTCamera* inset = parallel(d);
  zelvin::Vec2<float> origin{0, 0}, full{float(kWidth), float(kHeight)}, at{4, 3}, size{3, 2};
  zelvin::Color colour(1, 1, 1);
  d.rtAddCamera(origin, full, 0, colour, main, multi);
  d.rtAddCamera(at, size, 1, colour, inset, multi);
  d.rtDecRef(main);
  d.rtDecRef(inset);
  Frame frame = stage.render(multi);
  d.rtDecRef(multi);
  return frame;
}

std::vector<uint32_t> bits(const Frame& frame) {
  std::vector<uint32_t> out(frame.size());
  std::memcpy(out.data(), frame.data(), frame.size() * sizeof(float));
  return out;
}

// FNV-1a over u and v of every pixel in steps of 1/64.
uint64_t checksum(const Frame& frame) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < frame.size(); i += 3)
    for (size_t k = 0; k < 2; ++k) {
      h ^= uint64_t(int64_t(std::floor(frame[i + k] * kSteps)) & 0xff);
      h *= 1099511628211ull;
    }
  return h;
}

// The smallest distance of a hit's u or v from a step boundary and of a
// hit from the triangle's edges (u, v, 1 - u - v all positive inside).
// Misses are exact: u = v = 0 by the renderer's own hand.
float margin(const Frame& frame) {
  float least = 1.0f;
  for (size_t i = 0; i < frame.size(); i += 3) {
    const float u = frame[i], v = frame[i + 1], w = frame[i + 2];
    if (u == 0.0f && v == 0.0f && w == 1.0f) continue;
    for (float value : {u, v}) {
      const float scaled = value * kSteps;
      least = std::min(least, std::fabs(scaled - std::nearbyint(scaled)) / kSteps);
    }
    least = std::min({least, u, v, w});
  }
  return least;
}

std::string hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The debug renderer draws a multi-camera's first camera (so the
// multi-camera frame is the pinhole one) and asks a camera's ray slot,
// which the baking camera leaves empty (so its rays miss).
const CameraCase kCameras[] = {
    {"pinhole", &pinhole, 0x38e47eacd799707aull},     {"thin_lens", &thinLens, 0xdbe6db999132344eull},
    {"spherical", &spherical, 0xf612caf91002004aull}, {"parallel", &parallel, 0x703b5668624d2023ull},
    {"baking", &baking, 0x2b20d83c8eacc803ull},       {"multi_camera", nullptr, 0x38e47eacd799707aull},
};

TEST(ReproducibleFrame, EveryCameraKindRendersTheSameBytesInBothBuildsAtOneAndEveryThread) {
  std::vector<int> levels{0};
  if (zelvin::detectKernelLevel() >= 1) levels.push_back(1);
  std::vector<std::vector<Frame>> frames(std::size(kCameras));
  for (int level : levels) {
    zelvin::forceKernelLevel(level);
    DeviceStage stage(0, kWidth, kHeight); // every object made by this build
    for (size_t i = 0; i < std::size(kCameras); ++i) {
      frames[i].push_back(renderWith(stage, kCameras[i]));
      tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
      frames[i].push_back(renderWith(stage, kCameras[i]));
    }
  }
  zelvin::forceKernelLevel(-1);

  for (size_t i = 0; i < std::size(kCameras); ++i) {
    const CameraCase& c = kCameras[i];
    SCOPED_TRACE(c.name);
    const Frame& first = frames[i][0];
    for (size_t k = 1; k < frames[i].size(); ++k)
      EXPECT_EQ(bits(frames[i][k]), bits(first))
          << "build " << levels[k / 2] << ", " << (k % 2 ? "one" : "every") << " thread";
    EXPECT_GE(margin(first), kMargin) << "the scene lets processor differences through";
    EXPECT_EQ(hex(checksum(first)), hex(c.checksum));
  }
}

} // namespace
