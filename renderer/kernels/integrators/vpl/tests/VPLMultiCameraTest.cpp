// Multi-camera frames whose 4-pixel groups straddle a viewport's edges:
// every pixel is served by its own camera, and the bytes do not depend on
// the run or the thread count.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cameras/CameraExports.h"
#include "cameras/MultiCamera.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/tasks/SimdTasks.h"
#include "integrators/vpl/tests/FreshProcessRender.h"
#include "integrators/vpl/tests/VPLFixture.h"

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

constexpr int kSize = 24;
// Starts and ends off the 8 x 8 tile grid, so groups mix the two cameras.
constexpr float kViewportPosition[2] = {5, 3}, kViewportSize[2] = {9, 13};

enum class View { Front, Side };

// Pinhole cameras inside the box, looking at two different walls.
Camera* newPinhole(View view) {
  const float up[3] = {0, 1, 0}, distance = 1, aspect = 1, fov = 60, lens = 0;
  const float frontTo[3] = {0, 0, 1}, frontFrom[3] = {0, 0, -1.5f};
  const float sideTo[3] = {-1, 0, 0}, sideFrom[3] = {1.5f, 0.2f, 0};
  const bool front = view == View::Front;
  return static_cast<Camera*>(
      PinHoleCamera__new(up, front ? frontTo : sideTo, front ? frontFrom : sideFrom, &distance, &aspect, &fov, &lens));
}

// The accumulation sums of three frames, every object made afresh: the
// frame by a main camera of view main and, unless single, the viewport's
// camera of view inset.
std::vector<AccuPixel> render(View main, View inset, bool single = false) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(4, 4, 4))}));
  Owned<Camera> first(newPinhole(main)), second(newPinhole(inset));
  Owned<MultiCamera> multi(MultiCamera__new());
  const float origin[2] = {0, 0}, whole[2] = {kSize, kSize}, colour[3] = {1, 1, 1};
  const int ids[2] = {0, 1};
  MultiCamera__addCamera(multi.get(), origin, whole, &ids[0], colour, first.get());
  MultiCamera__addCamera(multi.get(), kViewportPosition, kViewportSize, &ids[1], colour, second.get());
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(kSize, kSize, 1, nullptr)));
  Owned<VPL> record(newRecord(RecordParams()));
  for (int f = 0; f < 3; ++f) {
    if (single) record->base.renderFrame(&record->base, first.get(), scene.get(), nullptr, chain.get(), f == 0 ? 0 : 1);
    else record->base.renderFrameMulti(&record->base, multi.get(), scene.get(), nullptr, chain.get(), f == 0 ? 0 : 1);
  }
  const AccuPixel* sums = SwapChain__get_accu(chain.get())->sums;
  return std::vector<AccuPixel>(sums, sums + kSize * kSize);
}

bool inViewport(int x, int y) {
  return kViewportPosition[0] <= x && x <= kViewportPosition[0] + kViewportSize[0] && kViewportPosition[1] <= y &&
         y <= kViewportPosition[1] + kViewportSize[1];
}

bool sameBytes(const std::vector<AccuPixel>& a, const std::vector<AccuPixel>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(AccuPixel)) == 0;
}

// Another set of active rays can change the last bits of Embree's hits.
void expectClose(const AccuPixel& a, const AccuPixel& b, int x, int y) {
  const float tolerance = 1e-3f * std::max(1.0f, std::fabs(b.g));
  EXPECT_NEAR(a.r, b.r, tolerance) << x << ", " << y;
  EXPECT_NEAR(a.g, b.g, tolerance) << x << ", " << y;
  EXPECT_NEAR(a.b, b.b, tolerance) << x << ", " << y;
}

class ZELVIN_ISA_SUITE(VPLMultiCamera) : public ::testing::Test {
protected:
  ForceThisBuild build_;
};

// Outside the viewport the frame shows what the main camera alone shows;
// inside it, what the viewport's camera shows whatever the main camera is.
TEST_F(ZELVIN_ISA_SUITE(VPLMultiCamera), EachPixelIsServedByItsOwnCamera) {
  const std::vector<AccuPixel> mixed = render(View::Front, View::Side);
  const std::vector<AccuPixel> mainAlone = render(View::Front, View::Front, true);
  const std::vector<AccuPixel> sideEverywhere = render(View::Side, View::Side);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int i = y * kSize + x;
      expectClose(mixed[i], inViewport(x, y) ? sideEverywhere[i] : mainAlone[i], x, y);
    }
  }
  EXPECT_GT(mixed[0].g, 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(VPLMultiCamera), TwoRunsGiveTheSameBytes) {
  EXPECT_TRUE(sameBytes(render(View::Front, View::Side), render(View::Front, View::Side)));
}

// The one-thread image comes from a fresh process.
TEST_F(ZELVIN_ISA_SUITE(VPLMultiCamera), OneThreadGivesTheBytesOfAll) {
  const std::string name = "vpl_multi_one_thread_" + std::to_string(ZELVIN_ISA_LEVEL);
  const std::vector<AccuPixel> one = testing_fresh_process::renderInFreshProcess<AccuPixel>(name, [] {
    SimdInitTasks(1 - long(std::thread::hardware_concurrency()));
    if (SimdThreadCount() != 1) std::exit(2);
    return render(View::Front, View::Side);
  });
  ASSERT_EQ(one.size(), size_t(kSize * kSize));
  EXPECT_TRUE(sameBytes(one, render(View::Front, View::Side)));
}

TEST_F(ZELVIN_ISA_SUITE(VPLMultiCamera), NoCameraRendersNothing) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  Owned<MultiCamera> multi(MultiCamera__new());
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(8, 8, 1, nullptr)));
  Owned<VPL> record(newRecord(RecordParams()));
  EXPECT_EQ(record->base.renderFrameMulti(&record->base, multi.get(), scene.get(), nullptr, chain.get(), 0), 0u);
  EXPECT_EQ(SwapChain__get_accu(chain.get())->sums[0].weight, 0.0f);
  EXPECT_EQ(SwapChain__get_sppcounter(chain.get())->counts[0], 0);
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
