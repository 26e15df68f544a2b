// The adapter's packet recorder: a recorded frame is the frame as it is
// rendered unrecorded, and every ray the frame counts reaches the recorder.

#include <cstring>

#include "core/embree/PacketRecording.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/scene/Scene.h"
#include "integrators/vpl/tests/VPLFixture.h"

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLPacketRecording) : public ::testing::Test {
protected:
  struct Run {
    std::vector<AccuPixel> pixels;
    uint64_t rays = 0;
  };
  // Two frames of a lit closed box, recorded into `recording` when given.
  Run render(PacketRecording* recording) {
    Owned<Material> matte(newMatte(0.5f));
    Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
    Owned<Camera> camera(newTileCamera());
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(8, 8, 1, nullptr)));
    Owned<VPL> record(newRecord(RecordParams()));
    Run run;
    for (int f = 0; f < 2; ++f)
      run.rays += record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), f);
    if (recording) {
      recording->stop();
      recording->replay(scene->scene); // through the scene's filters, with the recorded packets
    }
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    run.pixels.assign(accu->sums, accu->sums + 64);
    return run;
  }
  ForceThisBuild build_;
};

TEST_F(ZELVIN_ISA_SUITE(VPLPacketRecording), RecordsEveryRayAndChangesNothing) {
  const Run plain = render(nullptr);
  PacketRecording recording;
  const Run recorded = render(&recording);
  EXPECT_EQ(g_packetRecorder.load(), nullptr) << "stopped";
  EXPECT_EQ(0, std::memcmp(plain.pixels.data(), recorded.pixels.data(), plain.pixels.size() * sizeof(AccuPixel)));
  EXPECT_EQ(plain.rays, recorded.rays);
  EXPECT_GT(recorded.rays, 0u);
  // Camera, gathering and shadow rays alike, the pre-pass's too.
  EXPECT_GE(recording.rays(), recorded.rays);
  size_t occluded = 0;
  for (const TracedPacket& p : recording.packets()) occluded += p.occluded;
  EXPECT_GT(occluded, 0u);
  EXPECT_LT(occluded, recording.packets().size());
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
