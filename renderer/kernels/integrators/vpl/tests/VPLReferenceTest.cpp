// The integrator against references: the path tracer (0x9001) in a diffuse
// box, and a plastic seen directly against the same plastic in a mirror.

#include <cmath>

#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "integrators/vpl/tests/VPLFixture.h"

extern "C" void* PathTracer__new(const int* depth, const float* minContribution, const float* epsilon,
                                 const int* spp, const int* filterType, const bool* groundActive,
                                 void* backgroundImage, void* backplate, void* groundMaterial, const float* cropMin,
                                 const float* cropMax);

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLReference) : public ::testing::Test {
 protected:
  static constexpr int kSize = 16;
  // The mean green radiance per pixel after `frames` frames.
  static std::vector<double> render(Renderer* renderer, Scene* scene, int frames) {
    Owned<Camera> camera(newTileCamera());
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(kSize, kSize, 1, nullptr)));
    for (int f = 0; f < frames; ++f) renderer->renderFrame(renderer, camera.get(), scene, nullptr, chain.get(), f > 0);
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    std::vector<double> image;
    for (int i = 0; i < kSize * kSize; ++i) image.push_back(double(accu->sums[i].g) / double(accu->sums[i].weight));
    return image;
  }
  ForceThisBuild build_;
};

// Mean over the pixels whose distance (in pixels) to the image border is
// in [from, to).
double ringMean(const std::vector<double>& image, int from, int to) {
  const int n = 16;
  double sum = 0;
  int count = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int border = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
      if (border < from || border >= to) continue;
      sum += image[size_t(y * n + x)];
      ++count;
    }
  return sum / count;
}

// The camera looks down onto the floor of a diffuse box barely larger than
// its view: the image's border lies next to the walls. With light paths of
// L bounces against camera paths of L + 1 segments the two integrators see
// the same light, except where virtual lights sit close to the receiver
// (the corners), which the clamp darkens; a later clamp is looser.
TEST_F(ZELVIN_ISA_SUITE(VPLReference), DiffuseBoxAgainstThePathTracer) {
  const int bounces = 2;
  Owned<Material> matte(newMatte(0.6f));
  Owned<Scene> scene(newScene(boxFaces(1.05f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  RecordParams p;
  p.lightPathDepth = bounces;
  Owned<VPL> vpl(newRecord(p));
  const std::vector<double> early = render(&vpl->base, scene.get(), 128);
  Owned<VPL> vplLong(newRecord(p));
  const std::vector<double> late = render(&vplLong->base, scene.get(), 1024);
  // No throughput cut: the tracer's throughput holds BRDF values, which
  // would end its paths after two bounces here.
  const int depth = bounces + 1, spp = 1, filter = 0x2002;
  const float minContribution = 0.0f, epsilon = 1.0f / 65536.0f, crop[2] = {0, 0};
  const bool off = false;
  Owned<Renderer> tracer(static_cast<Renderer*>(PathTracer__new(&depth, &minContribution, &epsilon, &spp, &filter,
                                                                &off, nullptr, nullptr, nullptr, crop, crop)));
  const std::vector<double> reference = render(tracer.get(), scene.get(), 2048);

  const double centre = ringMean(reference, 4, 8), border = ringMean(reference, 0, 1);
  EXPECT_NEAR(ringMean(early, 4, 8), centre, 0.02 * centre);
  EXPECT_NEAR(ringMean(late, 4, 8), centre, 0.02 * centre);
  EXPECT_NEAR(ringMean(early, 0, 1), border, 0.05 * border);
  const double earlyLoss = border - ringMean(early, 0, 1), lateLoss = border - ringMean(late, 0, 1);
  EXPECT_GT(earlyLoss, 0.0);
  EXPECT_GT(earlyLoss, lateLoss);
}

}  // namespace
}  // namespace testing_vpl
ZELVIN_KERNEL_END
