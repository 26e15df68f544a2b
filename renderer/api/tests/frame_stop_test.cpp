// Stopping a frame from a second thread while a pass holds the device:
// a renderer kind whose tiles poll the render gate, as the integrators do.
#include "api/tests/device_fixture.h"

#include "api/render_gate.h"
#include "zelvin/keys.h"

#include <atomic>
#include <future>
#include <thread>

namespace zelvin {
namespace testing {
namespace {

// Tiles a pass would run at most: a pass that is never stopped ends here.
constexpr int kTileCap = 1 << 24;

class FrameStopTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    install<&KernelTable::DebugRenderer__new>([](const int*, const int*) { return newFakeObject("renderer"); });
    install<&KernelTable::PinHoleCamera__new>([](const float*, const float*, const float*, const float*, const float*,
                                                 const float*, const float*) { return newFakeObject("camera"); });
    install<&KernelTable::DefaultToneMapper__new>(
        [](const float*, const bool*) { return newFakeObject("tonemapper"); });
    install<&KernelTable::Renderer__finish>([](void*) { RenderFinishFrame(); });
    install<&KernelTable::Renderer__pauseResume>([](void*) { RenderPauseResume(); });
    install<&KernelTable::Renderer__renderFrame>([this](void*, void*, void*, void*, void*, int, int, int) {
      RenderSyncInit();
      started.set_value();
      for (tiles = 0; tiles < kTileCap; ++tiles) {
        RenderCheckPause();
        if (RenderCheckFinish()) return;
        std::this_thread::yield();
      }
    });
    renderer = own(device->rtNewRenderer(zelvin::kind::DebugRenderer));
    device->rtCommit(renderer);
    camera = own(device->rtNewCamera(zelvin::kind::PinholeCamera));
    device->rtCommit(camera);
    toneMapper = own(device->rtNewToneMapper(zelvin::kind::DefaultToneMapper));
    device->rtCommit(toneMapper);
    scene = own(device->rtNewScene(zelvin::kind::FlatScene));
    device->rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    device->rtCommit(scene);
    frameBuffer = own(device->rtNewFrameBuffer(zelvin::kind::ImageRgb8, 4, 4, 1, nullptr, nullptr));
  }

  // Runs a pass on its own thread and returns once its first tile is due.
  std::thread startPass() {
    std::thread pass([this] {
      D::RenderFrameParams params{0, 0, 1};
      device->rtRenderFrame(renderer, camera, scene, toneMapper, frameBuffer, params);
    });
    started.get_future().wait();
    return pass;
  }

  std::promise<void> started;
  std::atomic<int> tiles{0};
  D::__RTRenderer* renderer = nullptr;
  D::__RTCamera* camera = nullptr;
  D::__RTToneMapper* toneMapper = nullptr;
  D::__RTScene* scene = nullptr;
  D::__RTFrameBuffer* frameBuffer = nullptr;
};

TEST_F(FrameStopTest, AFinishFromAnotherThreadEndsTheRunningPass) {
  std::thread pass = startPass();
  device->rtFinishFrame(renderer); // must not wait for the pass
  pass.join();
  EXPECT_LT(tiles.load(), kTileCap);
  // The device is free again and the next frame starts without the request.
  started = std::promise<void>();
  std::thread next = startPass();
  EXPECT_FALSE(RenderCheckFinish());
  device->rtFinishFrame(renderer);
  next.join();
}

TEST_F(FrameStopTest, AFinishEndsAPausedPass) {
  std::thread pass = startPass();
  device->rtPauseResumeRendering(renderer);
  EXPECT_EQ(pauseRendering.load(), 0);
  device->rtFinishFrame(renderer); // must neither wait for a resume nor for the pass
  pass.join();
  EXPECT_LT(tiles.load(), kTileCap);
  EXPECT_EQ(pauseRendering.load(), 1) << "finishing resumes";
}

} // namespace
} // namespace testing
} // namespace zelvin
