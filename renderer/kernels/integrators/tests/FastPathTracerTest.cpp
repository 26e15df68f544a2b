// The fast path tracer's record, tiles and radiance on small scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cameras/MultiCamera.h"
#include "core/image/Image.h"
#include "core/renderer/tests/HostCallbacks.h"
#include "core/scene/Scene.h"
#include "integrators/FastPathTracer.h"
#include "integrators/tests/FixedComponents.h"
#include "integrators/tests/ElementTracerTesting.h"
#include "integrators/tests/HugeRequests.h"

extern "C" {
void* FastPathTracer__new(const int* depth, const float* minContribution, const float* epsilon, const int* samples,
                          const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,
                          void* image, void* backplate, void* groundMaterial, const float* cropStart,
                          const float* cropEnd);
void FastPathTracer__update(void* renderer, const int* filter, const bool* groundActive, const bool* flag50f,
                            const bool* flag514, void* image, void* backplate, const float* cropStart,
                            const float* cropEnd);
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* PointLight__new(const float* position, const float* intensity);
void* AmbientLight__new(const float* L);
void* TriangleLight__new(const float* a, const float* b, const float* c, const float* L);
void* Matte__new(const float* colour, void* texture, const float* offset, const float* scale, float roughness);
void* MultiCamera__new();
bool MultiCamera__addCamera(void* object, const float* position, const float* size, const int* id, const float* colour,
                            void* camera);
void* MatteObject__new(const float* diffuse, const float* ior, const float* reflection, const float* roughness);
}

ZELVIN_KERNEL_BEGIN
namespace {

using namespace testing_element;
using namespace testing_fixed;
using testing_frame::newFlatScene;
using testing_host::Servers;

struct FastSettings {
  int depth = 10;
  float minContribution = 0.01f, epsilon = 1.0f / 262144.0f;
  int samples = 1, filter = 0x2002;
  bool groundActive = false, shadowsOnly = true, reflectsEnvironment = false;
  void* image = nullptr;
  void* groundMaterial = nullptr;
  float cropStart[2] = {0, 0}, cropEnd[2] = {0, 0};
};

FastPathTracer* newFast(const FastSettings& s) {
  return static_cast<FastPathTracer*>(FastPathTracer__new(
      &s.depth, &s.minContribution, &s.epsilon, &s.samples, &s.filter, &s.groundActive, &s.shadowsOnly,
      &s.reflectsEnvironment, s.image, nullptr, s.groundMaterial, s.cropStart, s.cropEnd));
}

class ZELVIN_ISA_SUITE(FastPathTracer) : public ::testing::Test {
protected:
  ForceThisBuild build;
  Owned<Scene> empty{newFlatScene({})};
  Owned<Camera> camera{newCamera()};

  Frame render(FastPathTracer* t, Scene* scene, SwapChain* chain, int accumulate = 0) {
    const uint32_t rays = t->base.renderFrame(&t->base, camera.get(), scene, nullptr, chain, accumulate);
    return readFrame(chain, rays);
  }
  Frame renderOnce(const FastSettings& s, Scene* scene, int width, int height) {
    Owned<FastPathTracer> t(newFast(s));
    Owned<SwapChain> chain(newFloatChain(width, height));
    return render(t.get(), scene, chain.get());
  }
};

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), CreationClampsTheDepthAndUpdateKeepsTheSettings) {
  struct Case {
    int given, stored;
  };
  for (const Case c : {Case{37, 37}, Case{38, 37}, Case{1000, 37}, Case{0, 0}, Case{-1, 0}}) {
    FastSettings s;
    s.depth = c.given;
    Owned<FastPathTracer> t(newFast(s));
    EXPECT_EQ(t->maxDepth, c.stored) << c.given;
  }
  float pixel[3] = {1, 1, 1};
  Owned<Image> image(Image3f__new(1, 1, pixel, true));
  FastSettings s;
  s.samples = 3;
  s.image = image.get();
  Owned<FastPathTracer> t(newFast(s));
  EXPECT_EQ(image->header.count, 2);
  EXPECT_TRUE(t->base.groundEnvShadowsOnly);
  EXPECT_FALSE(t->base.groundReflectsEnvironment);
  Filter* filter = t->filter;
  const int otherFilter = 0x2004;
  const bool on = true, off = false;
  const float start[2] = {10, 20}, end[2] = {40, 60};
  // The same image again: it stays alive through the update.
  FastPathTracer__update(t.get(), &otherFilter, &on, &off, &on, image.get(), nullptr, start, end);
  EXPECT_EQ(image->header.count, 2);
  EXPECT_EQ(t->filter, filter);
  EXPECT_EQ(t->samplesPerPixel, 3);
  EXPECT_EQ(t->maxDepth, 10);
  EXPECT_FALSE(t->base.groundEnvShadowsOnly);
  EXPECT_TRUE(t->base.groundReflectsEnvironment);
  EXPECT_EQ(t->base.cropMax.y, 60.0f);
  FastPathTracer__update(t.get(), &otherFilter, &on, &off, &on, nullptr, nullptr, start, end);
  EXPECT_EQ(image->header.count, 1);
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), TilesCropAndServersChooseThePixels) {
  struct Case {
    int width, height;
    float cropStart[2], cropEnd[2];
    int serverID, serverCount;
    uint32_t rays;
  };
  for (const Case& c : {Case{20, 12, {0, 0}, {0, 0}, 0, 1, 240}, Case{20, 12, {2, 2}, {5, 5}, 0, 1, 16},
                        Case{5, 16, {0, 0}, {0, 0}, 1, 2, 40}}) {
    Servers servers(c.serverID, c.serverCount);
    FastSettings s;
    s.cropStart[0] = c.cropStart[0], s.cropStart[1] = c.cropStart[1];
    s.cropEnd[0] = c.cropEnd[0], s.cropEnd[1] = c.cropEnd[1];
    EXPECT_EQ(renderOnce(s, empty.get(), c.width, c.height).rays, c.rays) << c.width << " x " << c.height;
  }
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), EscapingRaysReadTheBackgroundImageFlipped) {
  // 4 x 2 pixels numbered 0 to 7 in stored order, under a 16 x 8 frame:
  // the top of the frame reads the image's last row.
  std::vector<float> pixels;
  for (int i = 0; i < 8; ++i) pixels.insert(pixels.end(), {float(i), 0, 0});
  Owned<Image> image(Image3f__new(4, 2, pixels.data(), true));
  FastSettings s;
  s.image = image.get();
  const Frame f = renderOnce(s, empty.get(), 16, 8);
  struct Case {
    int x, y;
    float stored;
  };
  for (const Case c : {Case{1, 1, 4}, Case{14, 1, 7}, Case{1, 6, 0}, Case{14, 6, 3}, Case{6, 1, 5}})
    EXPECT_EQ(f.at(c.x, c.y)[0], c.stored) << c.x << ", " << c.y;
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), PassesAccumulateAndWeighTheLights) {
  Owned<Scene> lit(newFlatScene({}));
  const float position[3] = {0, 0, 1}, intensity[3] = {1, 1, 1};
  for (int i = 0; i < 20; ++i) Scene__AddLight(lit.get(), static_cast<Light*>(PointLight__new(position, intensity)));
  Owned<FastPathTracer> t(newFast(FastSettings{}));
  Owned<SwapChain> chain(newFloatChain(4, 4));
  for (int pass = 0; pass < 4; ++pass) render(t.get(), lit.get(), chain.get(), pass);
  EXPECT_EQ(t->base.iteration, 4);
  EXPECT_EQ(SwapChain__get_accu(chain.get())->sums[5].weight, 4.0f);
  EXPECT_EQ(t->sampler.numSampledLights, 12u);
  EXPECT_EQ(t->sampler.numClasses, 3);
  EXPECT_EQ(t->pathDim2Base, 14);
  EXPECT_EQ(t->sampler.numDims2, 14 + 11);
  // 20 lights over 12 slots: light 0 has its slot's share to itself; a
  // vertex traces kTracedSlotsWithManyLights of the slots.
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  EXPECT_FLOAT_EQ(lit->lights[0]->selectionProbability, traced);
  EXPECT_FLOAT_EQ(lit->lights[1]->selectionProbability, 0.5f * traced);
  // The sampled tracer's alpha: every escaping pixel is transparent.
  EXPECT_EQ(SwapChain__get_accu(chain.get())->alphaSums[5], 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), DirectLightOfAPointLightOnAMattePlane) {
  const float grey[3] = {0.5f, 0.5f, 0.5f}, zero[2] = {0, 0}, one[2] = {1, 1};
  Owned<Material> matte(Matte__new(grey, nullptr, zero, one, 0.0f));
  Owned<Scene> plane(newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), matte.get()}}));
  const float kPi = 3.14159265f, position[3] = {0, 0, 1}, intensity[3] = {4 * kPi, 4 * kPi, 4 * kPi};
  Scene__AddLight(plane.get(), static_cast<Light*>(PointLight__new(position, intensity)));
  // 0.5 / pi * 4 pi straight below the light; the bounces escape into the dark.
  const Frame f = renderOnce(FastSettings{}, plane.get(), 64, 64);
  EXPECT_NEAR(f.at(32, 32)[0], 2.0f, 0.04f);
  EXPECT_NEAR(f.at(32, 32)[2], 2.0f, 0.04f);
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), TheContinuationIsClampedAfterItsSelectionWeight) {
  // The floor z = 0 sends every camera ray to a wall at x = 3 with value
  // 0.5; the wall sends it back into a sky of radiance 1 with value
  // (200, 10, 0): the floor's continuation is min((200, 10, 0) / weight,
  // 0.1 iteration + 50) times 0.5, with weight 1 / (copies of the floor's component).
  const float h = 0.70710677f;
  const FixedBRDF towardsWall = fixedSpecular(vec3f(h, 0, h), vec3f(0.5f, 0.5f, 0.5f), 1.0f);
  const FixedBRDF towardsSky = fixedSpecular(vec3f(-1, 0, 0), vec3f(200, 10, 0), 1.0f);
  Owned<Material> wall(newFixedMaterial(towardsSky, 1));
  const float sky[3] = {1, 1, 1};
  struct Case {
    int copies, iteration;
    float expected[3];
  };
  for (const Case& c :
       {Case{1, 0, {25, 5, 0}}, Case{1, 100, {30, 5, 0}}, Case{2, 0, {25, 10, 0}}, Case{3, 0, {25, 15, 0}}}) {
    Owned<Material> floor(newFixedMaterial(towardsWall, c.copies));
    Owned<Scene> scene(newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), floor.get()},
                                     {vec3f(3, -10, 0), vec3f(3, 10, 0), vec3f(3, 0, 20), wall.get()}}));
    Scene__AddLight(scene.get(), static_cast<Light*>(AmbientLight__new(sky)));
    Owned<FastPathTracer> t(newFast(FastSettings{}));
    Owned<SwapChain> chain(newFloatChain(4, 4));
    t->base.iteration = c.iteration;
    const Frame f = render(t.get(), scene.get(), chain.get(), c.iteration > 0 ? 1 : 0);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(f.at(1, 2)[k], c.expected[k], 1e-3f * (1 + c.expected[k])) << c.copies << " at " << c.iteration;
  }
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), CrossingASurfaceEntersItsMedium) {
  // The floor z = 0 lets every camera ray through into a medium of
  // transmission (0.25, 1, 1); a plane at z = -1, 1 below, sends it into a
  // sky of radiance 1: (0.25, 1, 1) after the unit path inside.
  const FixedBRDF through = fixedSpecular(vec3f(0, 0, -1), vec3f(1, 1, 1), 1.0f, SPECULAR_TRANSMISSION);
  const FixedBRDF towardsSky = fixedSpecular(vec3f(1, 0, 0), vec3f(1, 1, 1), 1.0f);
  Owned<Material> floor(newFixedMaterial(through, 1, vec3f(0.25f, 1, 1)));
  Owned<Material> below(newFixedMaterial(towardsSky, 1));
  Owned<Scene> scene(newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), floor.get()},
                                   {vec3f(-10, -10, -1), vec3f(10, -10, -1), vec3f(0, 10, -1), below.get()}}));
  const float sky[3] = {1, 1, 1};
  Scene__AddLight(scene.get(), static_cast<Light*>(AmbientLight__new(sky)));
  // Both tracers that continue through transmitting components.
  const Frame fast = renderOnce(FastSettings{}, scene.get(), 4, 4);
  const Frame element = testing_element::renderOnce(Settings{}, scene.get(), 4, 4);
  expectColour(fast.at(1, 2), 0.25f, 1, 1, 1e-5f);
  expectColour(element.at(1, 2), 0.25f, 1, 1, 1e-5f);
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), NextEventEstimationSamplesTriangleLights) {
  // A triangle light of radiance 2 at height 1 over a floor that evaluates
  // to 0.5 everywhere and draws nothing of its own (its density is too
  // small to weigh): the floor's radiance is 0.5 * 2 * the triangle's solid
  // angle seen from the image centre.
  FixedBRDF flat = fixedSpecular(vec3f(0, 0, 1), vec3f(0, 0, 0), 1e-6f, DIFFUSE_REFLECTION);
  flat.constant = vec3f(0.5f, 0.5f, 0.5f);
  Owned<Material> floor(newFixedMaterial(flat, 1));
  Owned<Scene> scene(newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), floor.get()}}));
  const float a[3] = {-0.1f, -0.1f, 1}, b[3] = {0.1f, -0.1f, 1}, c[3] = {0, 0.1f, 1}, L[3] = {2, 2, 2};
  Scene__AddLight(scene.get(), static_cast<Light*>(TriangleLight__new(a, b, c, L)));
  // The solid angle of the triangle from the origin (Van Oosterom and Strackee).
  const vec3f va(a[0], a[1], a[2]), vb(b[0], b[1], b[2]), vc(c[0], c[1], c[2]);
  const float la = length(va), lb = length(vb), lc = length(vc);
  const float solidAngle = 2 * std::atan2(std::fabs(dot(va, cross(vb, vc))),
                                          la * lb * lc + dot(va, vb) * lc + dot(va, vc) * lb + dot(vb, vc) * la);
  Owned<FastPathTracer> t(newFast(FastSettings{}));
  Owned<SwapChain> chain(newFloatChain(64, 64));
  Frame f{};
  for (int pass = 0; pass < 16; ++pass) f = render(t.get(), scene.get(), chain.get(), pass);
  double mean = 0;
  for (int y = 30; y < 34; ++y)
    for (int x = 30; x < 34; ++x) mean += f.at(x, y)[1] / 16.0;
  EXPECT_NEAR(mean, 0.5 * 2 * solidAngle, 0.02 * solidAngle);
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), ContinuationsOntoTheGroundTakeItsRadianceClampedToOne) {
  // A floor at height 0.5 sends every camera ray straight down with value
  // 2, so it sees the sky of radiance 1 (2, 2, 2) and, with the ground on,
  // the ground, which mirrors the sky with value (3, 0.5, 0): clamped to
  // (1, 0.5, 0) and weighed like the continuation, (2, 1, 0) more.
  const FixedBRDF down = fixedSpecular(vec3f(0, 0, -1), vec3f(2, 2, 2), 1.0f);
  const float n = std::sqrt(1.01f);
  const FixedBRDF mirror = fixedSpecular(vec3f(1 / n, 0, 0.1f / n), vec3f(3, 0.5f, 0), 1.0f);
  Owned<Material> ground(newFixedMaterial(mirror, 1));
  const float sky[3] = {1, 1, 1};
  struct Case {
    bool groundActive;
    int copies; // of the floor's component: each sees the sky, the ground weighs 1 / copies
    float expected[3];
  };
  for (const Case& c : {Case{false, 1, {2, 2, 2}}, Case{true, 1, {4, 3, 2}}, Case{true, 2, {8, 6, 4}}}) {
    Owned<Material> floor(newFixedMaterial(down, c.copies));
    Owned<Scene> scene(newFlatScene({{vec3f(-3, -3, 0.5f), vec3f(3, -3, 0.5f), vec3f(0, 3, 0.5f), floor.get()}}));
    Scene__AddLight(scene.get(), static_cast<Light*>(AmbientLight__new(sky)));
    FastSettings s;
    s.groundActive = c.groundActive;
    s.groundMaterial = ground.get();
    s.reflectsEnvironment = true;
    const Frame f = renderOnce(s, scene.get(), 4, 4);
    SCOPED_TRACE(testing::Message() << "ground " << c.groundActive << ", copies " << c.copies);
    expectColour(f.at(1, 2), c.expected[0], c.expected[1], c.expected[2], 1e-4f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), TheGroundMirrorsTheEnvironmentOnlyWhenAsked) {
  Owned<Scene> sky(newFlatScene({}));
  const float radiance[3] = {0.5f, 0.5f, 0.5f};
  Scene__AddLight(sky.get(), static_cast<Light*>(AmbientLight__new(radiance)));
  const float diffuse[3] = {0.15f, 0.15f, 0.15f}, reflection[3] = {0.85f, 0.85f, 0.85f};
  const float ior = 100.0f, roughness = 0.0f;
  Owned<Material> ground(MatteObject__new(diffuse, &ior, reflection, &roughness));
  for (const bool reflects : {false, true}) {
    FastSettings s;
    s.groundActive = true;
    s.groundMaterial = ground.get();
    s.reflectsEnvironment = reflects;
    Owned<FastPathTracer> t(newFast(s));
    Owned<SwapChain> chain(newFloatChain(4, 4));
    const Frame f = render(t.get(), sky.get(), chain.get());
    const float alpha = SwapChain__get_accu(chain.get())->alphaSums[5];
    if (reflects) {
      EXPECT_GT(f.at(1, 1)[0], 0.5f);
      EXPECT_EQ(alpha, 1.0f);
    } else {
      EXPECT_NEAR(f.at(1, 1)[0], 0.5f, 1e-6f); // the background alone
      EXPECT_EQ(alpha, 0.0f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), MultiCameraPassesWaitForLaggingPixelsAndRegenerateFallenBlocks) {
  Owned<MultiCamera> multi(MultiCamera__new());
  const float position[2] = {0, 0}, size[2] = {8, 8}, colour[3] = {1, 1, 1};
  const int id = 0;
  ASSERT_TRUE(MultiCamera__addCamera(multi.get(), position, size, &id, colour, camera.get()));
  Owned<FastPathTracer> t(newFast(FastSettings{}));
  Owned<SwapChain> chain(newFloatChain(8, 8));
  const auto pass = [&](int accumulate) {
    return t->base.renderFrameMulti(&t->base, multi.get(), empty.get(), nullptr, chain.get(), accumulate);
  };
  EXPECT_EQ(pass(0), 64u);
  int32_t* counts = SwapChain__get_sppcounter(chain.get())->counts;
  t->base.iteration = 128; // generates block 128
  counts[0] = 5;
  counts[1] = 129;
  EXPECT_EQ(pass(1), 63u); // the pixel sampled 129 times waits
  EXPECT_EQ(t->previousIteration, 128);
  // The counter falls to 5: block 0 is generated again, as a fresh tracer has it.
  t->base.iteration = 5;
  pass(1);
  EXPECT_EQ(t->previousIteration, 5);
  EXPECT_EQ(t->base.iteration, 6);
  Owned<FastPathTracer> fresh(newFast(FastSettings{}));
  pass(1);
  fresh->base.renderFrameMulti(&fresh->base, multi.get(), empty.get(), nullptr, chain.get(), 0);
  const size_t bytes = size_t(3 * 64) * sizeof(PrecomputedSample);
  EXPECT_EQ(std::memcmp(t->sampler.sets, fresh->sampler.sets, bytes), 0);
}

// A first pass without a camera still generates its block: the later
// passes of the block read the sets a pass with a camera would have made.
TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), APassWithoutACameraGeneratesItsBlock) {
  Owned<FastPathTracer> seen(newFast(FastSettings{}));
  Owned<SwapChain> chain(newFloatChain(4, 4));
  render(seen.get(), empty.get(), chain.get());
  const size_t bytes = size_t(3 * 64 + 1) * sizeof(PrecomputedSample);
  Owned<MultiCamera> none(MultiCamera__new());
  for (MultiCamera* multi : {static_cast<MultiCamera*>(nullptr), none.get()}) {
    Owned<FastPathTracer> t(newFast(FastSettings{}));
    if (multi) EXPECT_EQ(t->base.renderFrameMulti(&t->base, multi, empty.get(), nullptr, chain.get(), 0), 0u);
    else EXPECT_EQ(t->base.renderFrame(&t->base, nullptr, empty.get(), nullptr, chain.get(), 0), 0u);
    ASSERT_TRUE(t->sampler.ready);
    EXPECT_EQ(std::memcmp(t->sampler.sets, seen->sampler.sets, bytes), 0) << (multi ? "multi" : "single");
  }
}

// Sample counts whose sets cannot be had: at 1 << 24 the three classes ask
// for more than the address space, at 1 << 25 their sizes overflow. The
// pass traces and writes nothing and still counts.
TEST_F(ZELVIN_ISA_SUITE(FastPathTracer), APassWithoutSamplerStorageRendersNothing) {
  std::vector<int> counts{1 << 25};
#if !defined(__SANITIZE_ADDRESS__) // which aborts on the oversized request
  if (hugeRequestsAreRefused()) counts.push_back(1 << 24);
#endif
  for (const int samples : counts) {
    FastSettings s;
    s.samples = samples;
    Owned<FastPathTracer> t(newFast(s));
    Owned<SwapChain> chain(newFloatChain(8, 8));
    EXPECT_EQ(t->base.renderFrame(&t->base, camera.get(), empty.get(), nullptr, chain.get(), 0), 0u) << samples;
    EXPECT_EQ(SwapChain__get_accu(chain.get())->sums[9].weight, 0.0f) << samples;
    EXPECT_FALSE(t->sampler.ready) << samples;
    EXPECT_EQ(t->sampler.sets, nullptr) << samples;
    EXPECT_EQ(t->base.iteration, 1) << samples;
  }
}

} // namespace
ZELVIN_KERNEL_END
