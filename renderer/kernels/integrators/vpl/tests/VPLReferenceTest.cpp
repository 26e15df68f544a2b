// The integrator against references: the path tracer (0x9001) in a diffuse
// box, and a plastic seen directly against the same plastic in a mirror.

#include <cmath>

#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "integrators/vpl/tests/VPLFixture.h"
#include "materials/MaterialExports.h"

extern "C" void* PathTracer__new(const int* depth, const float* minContribution, const float* epsilon, const int* spp,
                                 const int* filterType, const bool* groundActive, void* backgroundImage,
                                 void* backplate, void* groundMaterial, const float* cropMin, const float* cropMax);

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
  Owned<Renderer> tracer(static_cast<Renderer*>(
      PathTracer__new(&depth, &minContribution, &epsilon, &spp, &filter, &off, nullptr, nullptr, nullptr, crop, crop)));
  const std::vector<double> reference = render(tracer.get(), scene.get(), 2048);

  const double centre = ringMean(reference, 4, 8), border = ringMean(reference, 0, 1);
  EXPECT_NEAR(ringMean(early, 4, 8), centre, 0.02 * centre);
  EXPECT_NEAR(ringMean(late, 4, 8), centre, 0.02 * centre);
  EXPECT_NEAR(ringMean(early, 0, 1), border, 0.05 * border);
  const double earlyLoss = border - ringMean(early, 0, 1), lateLoss = border - ringMean(late, 0, 1);
  EXPECT_GT(earlyLoss, 0.0);
  EXPECT_GT(earlyLoss, lateLoss);
}

// A plastic floor at z = -3 under a point light, seen from above, against
// the whole set-up mirrored in the plane z = x - 1 and
// seen through a mirror of reflectance m lying in that plane: every pixel
// sees the mirrored point of the same plastic under the mirrored light,
// so the image is m times the direct one.
TEST_F(ZELVIN_ISA_SUITE(VPLReference), PlasticInAMirrorIsTheDirectViewTimesTheMirror) {
  const float m = 0.6f, colour[3] = {0.5f, 0.5f, 0.5f}, specular[3] = {0.4f, 0.4f, 0.4f}, offset[2] = {0, 0},
              scale[2] = {1, 1}, reflectance[3] = {m, m, m};
  Owned<Material> plastic(static_cast<Material*>(
      Plastic__new(colour, nullptr, offset, scale, specular, 1.5f, 0.2f, nullptr, offset, scale)));
  Owned<Material> mirror(static_cast<Material*>(Mirror__new(reflectance)));
  auto swapped = [](const vec3f& p) { return vec3f(p.z + 1, p.y, p.x - 1); };
  const float h = 1.5f;
  const std::vector<Face> floor = {{{-h, -h, -3}, {h, -h, -3}, {h, h, -3}}, {{-h, -h, -3}, {h, h, -3}, {-h, h, -3}}};
  const vec3f light(1.5f, 0.2f, 0.3f);
  std::vector<Face> mirrored;
  for (const Face& f : floor) mirrored.push_back({swapped(f.a), swapped(f.c), swapped(f.b)});
  const float g = 1.2f; // the mirror, on z = x - 1, under the whole view
  mirrored.push_back({{-g, -h, -g - 1}, {g, -h, g - 1}, {g, h, g - 1}});
  mirrored.push_back({{-g, -h, -g - 1}, {g, h, g - 1}, {-g, h, -g - 1}});
  Owned<Scene> direct(newScene(floor, plastic.get(), {newPointLight(light, vec3f(1, 1, 1))}));
  Owned<Scene> seen(newScene(mirrored, {plastic.get(), plastic.get(), mirror.get(), mirror.get()},
                             {newPointLight(swapped(light), vec3f(1, 1, 1))}));
  RecordParams p;
  p.lightPathDepth = 0;
  Owned<VPL> a(newRecord(p)), b(newRecord(p));
  const std::vector<double> view = render(&a->base, direct.get(), 4), reflected = render(&b->base, seen.get(), 4);
  double lit = 0;
  for (size_t i = 0; i < view.size(); ++i) {
    EXPECT_NEAR(reflected[i], m * view[i], 1e-4 * view[i] + 1e-9) << i;
    lit += view[i];
  }
  EXPECT_GT(lit, 0.0);
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
