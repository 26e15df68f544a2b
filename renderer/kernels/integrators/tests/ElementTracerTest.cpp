// The element tracer's record, sampler layout, tiles and first-hit passes.

#include <gtest/gtest.h>

#include <cstring>

#include "core/filters/Filter.h"
#include "core/image/Image.h"
#include "core/renderer/RenderGate.h"
#include "core/renderer/tests/HostCallbacks.h"
#include "core/scene/Scene.h"
#include "integrators/tests/ElementTracerTesting.h"

extern "C" void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
extern "C" void* PointLight__new(const float* position, const float* intensity);

ZELVIN_KERNEL_BEGIN
namespace {

using namespace testing_element;
using testing_frame::newFlatScene;
using testing_frame::Triangle;
using testing_host::Servers;

// Covers the tracer from its record up to finished frames. The scenes have no materials, which is
// enough for the passes that need just the first hit.
class ZELVIN_ISA_SUITE(ElementTracer) : public ::testing::Test {
protected:
  ForceThisBuild build;
  Owned<Scene> empty{newFlatScene({})};
  // Geometry 0 covers the left half of the image, geometry 1 the right.
  Owned<Scene> halves{newFlatScene({{vec3f(-10, -10, 0), vec3f(0, -10, 0), vec3f(0, 10, 0), nullptr},
                                    {vec3f(0, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), nullptr}})};
};

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), CreationClampsTheDepthAndFillsTheRecord) {
  struct Case {
    int given, stored;
  };
  // Depths are held to the range 0 to 38: 39 becomes 38 and -3 becomes 0, while both ends pass
  // unchanged.
  for (const Case c : {Case{10, 10}, Case{38, 38}, Case{39, 38}, Case{100, 38}, Case{0, 0}, Case{-1, 0}, Case{-3, 0}}) {
    Settings s;
    s.depth = c.given;
    Owned<ElementTracer> t(newTracer(s));
    EXPECT_EQ(t->maxDepth, c.stored) << c.given;
  }
  Settings s;
  s.mode = ELEMENT_DEPTH;
  s.depthScale = 1.0f / 300.0f;
  s.nearDistance = 100.0f;
  Owned<ElementTracer> t(newTracer(s));
  EXPECT_EQ(t->mode, ELEMENT_DEPTH);
  EXPECT_EQ(t->depthScale, 1.0f / 300.0f);
  EXPECT_EQ(t->nearDistance, 100.0f);
  EXPECT_EQ(t->samplesPerPixel, 1);
  EXPECT_EQ(t->base.iteration, 0);
  EXPECT_FALSE(t->base.groundActive);
  EXPECT_EQ(t->base.groundMaterial, nullptr);
  EXPECT_EQ(t->base.cropMax.x, 0.0f);
  EXPECT_EQ(t->image, nullptr);
  ASSERT_NE(t->filter, nullptr);
  // The record is the filter's sole holder, so releasing the tracer releases the filter too.
  EXPECT_EQ(t->filter->header.count, 1);
  // Creation lays out no sampler; that waits for the first pass, which knows the scene.
  EXPECT_FALSE(t->sampler.ready);
  EXPECT_NE(t->base.pauseResume, nullptr);
  EXPECT_NE(t->base.finish, nullptr);
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), TheRecordHoldsItsBackgroundImage) {
  float pixel[3] = {1, 2, 3};
  Owned<Image> image(Image3f__new(1, 1, pixel, true));
  {
    Settings s;
    s.image = image.get();
    Owned<ElementTracer> t(newTracer(s));
    // One count belongs to the test and one to the tracer. The inner scope then destroys the
    // tracer, which has to give its count back.
    EXPECT_EQ(image->header.count, 2);
  }
  EXPECT_EQ(image->header.count, 1);
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), UpdateChangesOnlyTheMode) {
  Owned<ElementTracer> t(newTracer(Settings{}));
  Owned<Camera> camera(newCamera());
  Owned<SwapChain> chain(newFloatChain(4, 4));
  renderPass(t.get(), camera.get(), empty.get(), chain.get());
  // The last argument makes this pass accumulate, which brings the iteration to 2 before the
  // update.
  renderPass(t.get(), camera.get(), empty.get(), chain.get(), 1);
  const int mode = ELEMENT_COVERAGE;
  ElementTracer__update(t.get(), &mode);
  EXPECT_EQ(t->mode, ELEMENT_COVERAGE);
  EXPECT_EQ(t->base.iteration, 2);
  EXPECT_EQ(t->maxDepth, 10);
  // A mode change neither restarts the image nor drops the sampler layout, so the next pass can go
  // on from iteration 2.
  EXPECT_TRUE(t->sampler.ready);
}

// Pausing toggles, so two calls cancel out. Finishing clears a pause and adds one to its own count
// at each call.
TEST_F(ZELVIN_ISA_SUITE(ElementTracer), PauseAndFinishCounts) {
  enum Call { PAUSE, FINISH };
  struct Case {
    std::vector<Call> calls;
    int pause, finish;
  };
  for (const Case& c : {Case{{PAUSE}, 1, 0}, Case{{PAUSE, PAUSE}, 0, 0}, Case{{PAUSE, FINISH}, 0, 1},
                        Case{{FINISH}, 0, 1}, Case{{FINISH, FINISH}, 0, 2}}) {
    // A new tracer for each case, so the counts start at zero.
    Owned<ElementTracer> t(newTracer(Settings{}));
    for (Call call : c.calls) (call == PAUSE ? t->base.pauseResume : t->base.finish)(&t->base);
    EXPECT_EQ(t->pauseCount, c.pause);
    EXPECT_EQ(t->finishCount, c.finish);
    // A finish also reaches the frame loop, which stops between passes.
    EXPECT_EQ(Renderer_finishRequested(), c.finish > 0);
    // The request lives outside the tracer's record and would otherwise still stand in the next
    // case or test.
    Renderer_gateReset();
  }
  // A request between passes does not stop the next one.
  Settings s;
  s.mode = ELEMENT_COVERAGE;
  Owned<ElementTracer> t(newTracer(s));
  // Both requests are made before the pass starts. The pass still renders all 20 * 12 = 240 pixels
  // and sets both counts back to 0.
  t->base.finish(&t->base);
  t->base.pauseResume(&t->base);
  Owned<Camera> camera(newCamera());
  Owned<SwapChain> chain(newFloatChain(20, 12));
  EXPECT_EQ(renderPass(t.get(), camera.get(), empty.get(), chain.get()).rays, 240u);
  EXPECT_EQ(t->finishCount, 0);
  EXPECT_EQ(t->pauseCount, 0);
  Renderer_gateReset();
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), IdColourHashesTheSignedLowByte) {
  // Four ids at once, one per lane. Id 0 hashes to zero bytes, and since green is inverted its
  // colour is (0, 1, 0).
  const vvec3f c = ElementTracer__idColour(vint(0, 1, 5, 255));
  const float k = 1.0f / 255.0f;
  expectLane(c, 0, 0, 1, 0, 0);
  // Hash bytes 157, 164, 78; green inverted.
  expectLane(c, 1, 157 * k, 1 - 164 * k, 78 * k, 1e-6f);
  // Adding multiples of 256 keeps the low byte: 261 is 256 + 5 and 511 is 256 + 255. Each lane
  // must therefore repeat the colour above exactly.
  const vvec3f same = ElementTracer__idColour(vint(0 + 256, 1 + 512, 261, 511));
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(same.x[lane], c.x[lane]) << lane;
    EXPECT_EQ(same.y[lane], c.y[lane]) << lane;
    EXPECT_EQ(same.z[lane], c.z[lane]) << lane;
  }
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), SamplerLayoutGivesTwelveSlotsAndWeighsTheLights) {
  Owned<Scene> lit(newFlatScene({}));
  const float position[3] = {0, 0, 1}, intensity[3] = {1, 1, 1};
  // Twenty lights are more than the 12 slots, so slots have to share them and the selection
  // probabilities drop below 1.
  for (int i = 0; i < 20; ++i) Scene__AddLight(lit.get(), static_cast<Light*>(PointLight__new(position, intensity)));
  Owned<ElementTracer> t(newTracer(Settings{}));
  ASSERT_TRUE(ElementTracer__initSampler(t.get(), lit.get()));
  const PrecomputedSampler& s = t->sampler;
  // With more lights than slots a vertex traces kTracedSlotsWithManyLights
  // of the 12, picked by one more 1D dimension after the slots'.
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  // The extra dimension exists only when fewer slots are traced than there are, so the expected
  // numbers follow the constant.
  const int32_t pick = kTracedSlotsWithManyLights < uint32_t(kSamplerLightSlots) ? 1 : 0;
  EXPECT_EQ(s.numLights, 20u);
  EXPECT_EQ(s.numSampledLights, 12u);
  // The 2D dimensions 0 and 1 come before the lights, so the first light gets 2. In 1D just
  // dimension 0 comes first, so slot 11 gets 1 + 11 = 12.
  EXPECT_EQ(s.lightDim2[0], 2);
  EXPECT_EQ(s.lightDim1[11], 12);
  // The path's dimensions start after the slots: 2 + 12 = 14 in 2D and 1 + 12 = 13 in 1D, plus the
  // pick dimension if there is one.
  EXPECT_EQ(t->pathDim2Base, 14);
  EXPECT_EQ(t->pathDim1Base, 13 + pick);
  EXPECT_EQ(s.numDims2, 14 + 10);
  EXPECT_EQ(s.numDims1, 13 + pick + 10);
  EXPECT_EQ(s.numClasses, 64);
  EXPECT_EQ(s.setsPerClass, 64);
  EXPECT_EQ(s.filter, t->filter);
  // Class 0 is the unshifted one. The other classes are shifted by less than 1/128 in both
  // directions.
  EXPECT_EQ(s.classOffsets[0][0], 0.0f);
  for (int k = 1; k < 64; ++k) {
    EXPECT_LT(s.classOffsets[k][0], 1.0f / 128.0f);
    EXPECT_LT(s.classOffsets[k][1], 1.0f / 128.0f);
  }
  // 20 lights over 12 slots: the last slot owns lights 18 and 19.
  EXPECT_FLOAT_EQ(lit->lights[19]->selectionProbability, 0.5f * traced);
}

// The slots reach every light, those past the 1024th included: slot 11
// owns lights 1008 to 1099 and steps through them set by set, so that in
// block 86 set 42 of class 0 takes light 1008 + (86 * 64 + 42) mod 92 = 1034.
TEST_F(ZELVIN_ISA_SUITE(ElementTracer), SlotsReachLightsPastThe1024th) {
  Owned<Scene> lit(newFlatScene({}));
  const float position[3] = {0, 0, 1}, intensity[3] = {1, 1, 1};
  for (int i = 0; i < 1100; ++i) Scene__AddLight(lit.get(), static_cast<Light*>(PointLight__new(position, intensity)));
  Owned<ElementTracer> t(newTracer(Settings{}));
  ASSERT_TRUE(ElementTracer__initSampler(t.get(), lit.get()));
  ASSERT_EQ(t->sampler.numLights, 1100u);
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  // The slot picks one of its 92 lights, and it is itself traced with the probability held in
  // traced.
  EXPECT_FLOAT_EQ(lit->lights[1034]->selectionProbability, traced / 92.0f);
  // Iteration 86 * 64 = 5504 is the first of block 86, so the call generates the whole block.
  PrecomputedSampler__prepareSamples(&t->sampler, 86 * 64, 0);
  // The first 64 sets are those of class 0. Set 0 takes light 1008 + 5504 mod 92 = 1084, and at
  // set 16 the sequence wraps round to 1008, so the loop also covers the wrap.
  for (int c = 0; c < 64; ++c) ASSERT_EQ(t->sampler.sets[c].lights[11], lit->lights[1008 + (86 * 64 + c) % 92]) << c;
  EXPECT_EQ(t->sampler.sets[42].lights[11], lit->lights[1034]);
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), AFreshAccumulatingPassGeneratesTheBlockOfItsIteration) {
  // Started at 2000 (inside block 1984 to 2047), the tracer reads the same
  // sets as one laid out at 1984.
  Owned<Camera> camera(newCamera());
  // Both tracers render into the same small chain; the test compares their sampler sets, not their
  // images.
  Owned<SwapChain> chain(newFloatChain(2, 2));
  Owned<ElementTracer> late(newTracer(Settings{})), aligned(newTracer(Settings{}));
  late->base.iteration = 2000;
  aligned->base.iteration = 1984;
  // Accumulating, so the pass goes on from the iteration set by hand; it ends at 2001.
  renderPass(late.get(), camera.get(), empty.get(), chain.get(), 1);
  renderPass(aligned.get(), camera.get(), empty.get(), chain.get(), 1);
  EXPECT_EQ(late->base.iteration, 2001);
  // 64 classes of 64 sets each, compared byte for byte.
  const size_t bytes = 64 * 64 * sizeof(PrecomputedSample);
  EXPECT_EQ(std::memcmp(late->sampler.sets, aligned->sampler.sets, bytes), 0);
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), TilesCoverTheFrameAndAccumulate) {
  Settings s;
  s.mode = ELEMENT_COVERAGE;
  Owned<ElementTracer> t(newTracer(s));
  Owned<Camera> camera(newCamera());
  // The last column of tiles is 4 pixels wide and the last row 4 high. A count of 240 rays rather
  // than 6 * 64 = 384 shows that tiles stop at the frame's edge.
  Owned<SwapChain> chain(newFloatChain(20, 12)); // 3 x 2 tiles
  Frame f = renderPass(t.get(), camera.get(), halves.get(), chain.get());
  EXPECT_EQ(f.rays, 240u);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(f.at(x, y)[0], 1.0f) << x << ", " << y;
  renderPass(t.get(), camera.get(), halves.get(), chain.get(), 1);
  renderPass(t.get(), camera.get(), halves.get(), chain.get(), 1);
  EXPECT_EQ(t->base.iteration, 3);
  const AccuBuffer* accu = SwapChain__get_accu(chain.get());
  // The first pass starts the sums and two more add to them. Each adds weight 1 and colour 1, so a
  // pixel rendered twice or left out by some tile would show here.
  for (uint32_t i = 0; i < 240; ++i) {
    ASSERT_EQ(accu->sums[i].weight, 3.0f) << i;
    ASSERT_EQ(accu->sums[i].r, 3.0f) << i;
    ASSERT_EQ(accu->alphaSums[i], 3.0f) << i; // alpha 1 per pass
  }
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), ServerOneOfTwoRendersEveryOtherBand) {
  Servers servers(1, 2);
  Settings s;
  s.mode = ELEMENT_COVERAGE;
  // Sixteen rows make two bands of 8. This server traces one band, 5 * 8 = 40 rays, and the rows
  // of the other band stay 0.
  const Frame f = renderOnce(s, halves.get(), 5, 16);
  EXPECT_EQ(f.rays, 5u * 8u);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(f.at(2, y)[0], y < 8 ? 1.0f : 0.0f) << y;
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), FirstHitPasses) {
  Settings s;
  s.mode = ELEMENT_SHADING_NORMAL;
  // Normals are shown as 0.5 * n + 0.5, so the normal (0, 0, 1) becomes (0.5, 0.5, 1).
  expectColour(renderOnce(s, halves.get(), 8, 8).at(2, 4), 0.5f, 0.5f, 1.0f, 1e-6f);
  // The plane z = y: normal (0, -1, 1) / sqrt 2.
  Owned<Scene> tilted(newFlatScene({{vec3f(-10, -10, -10), vec3f(10, -10, -10), vec3f(0, 10, 10), nullptr}}));
  s.mode = ELEMENT_GEOMETRIC_NORMAL;
  // Half of 1 / sqrt 2 is 0.35355339: green falls to about 0.146 and blue rises to about 0.854.
  expectColour(renderOnce(s, tilted.get(), 8, 8).at(4, 4), 0.5f, 0.5f - 0.35355339f, 0.5f + 0.35355339f, 1e-5f);

  s.mode = ELEMENT_OBJECT_ID;
  const Frame ids = renderOnce(s, halves.get(), 8, 8);
  // Left pixels hit geometry 0 and right ones geometry 1, with the same colours as in the id
  // colour test.
  expectColour(ids.at(1, 3), 0, 1, 0, 0);
  expectColour(ids.at(6, 3), 157.0f / 255, 1 - 164.0f / 255, 78.0f / 255, 1e-6f);

  s.mode = ELEMENT_COVERAGE;
  Owned<Scene> left(newFlatScene({{vec3f(-10, -10, 0), vec3f(0, -10, 0), vec3f(0, 10, 0), nullptr}}));
  float pixel[3] = {5, 5, 5};
  Owned<Image> image(Image3f__new(1, 1, pixel, true));
  // The image's value of 5 would be plain to see in the missed pixels if the coverage pass read
  // the background.
  s.image = image.get();
  const Frame coverage = renderOnce(s, left.get(), 8, 8);
  expectColour(coverage.at(1, 3), 1, 1, 1, 0);
  expectColour(coverage.at(6, 3), 0, 0, 0, 0); // the background never shows
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), DepthPassMapsTheHitDistance) {
  struct Case {
    float distance, nearDistance, scale, expected;
  };
  // The value is (distance - near) * scale, held to 0 to 1. Distance 850 gives 150 / 300 = 0.5,
  // 1300 gives 2 and is cut to 1, and 500 is nearer than the near distance and gives 0.
  for (const Case c : {Case{500, 700, 1.0f / 300, 0}, Case{700, 700, 1.0f / 300, 0}, Case{850, 700, 1.0f / 300, 0.5f},
                       Case{1300, 700, 1.0f / 300, 1}, Case{750, 700, 0.01f, 0.5f}, Case{900, 700, 0.01f, 1}}) {
    // The rays run straight along -z, so the plane's offset from the camera is the hit distance at
    // every pixel.
    const float z = 1 - c.distance; // the camera starts at z = 1
    Owned<Scene> plane(newFlatScene({{vec3f(-10, -10, z), vec3f(10, -10, z), vec3f(0, 10, z), nullptr}}));
    Settings s;
    s.mode = ELEMENT_DEPTH;
    s.nearDistance = c.nearDistance;
    s.depthScale = c.scale;
    const float d = renderOnce(s, plane.get(), 4, 4).at(1, 2)[0];
    EXPECT_NEAR(d, c.expected, 1e-4f) << c.distance;
  }
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), BackgroundImageIsReadByPixelNotFlipped) {
  // 4 x 2 pixels numbered 0 to 7 in stored order, under a 16 x 8 frame.
  std::vector<float> pixels;
  // Only red carries the pixel's number, and it is the one channel compared below.
  for (int i = 0; i < 8; ++i) pixels.insert(pixels.end(), {float(i), 0, 0});
  Owned<Image> image(Image3f__new(4, 2, pixels.data(), true));
  struct Case {
    int x, y;
    float stored;
  };
  Settings s;
  // The scene is empty, so each ray misses and the image fills the frame in this mode.
  s.mode = ELEMENT_SHADING_NORMAL;
  s.image = image.get();
  const Frame f = renderOnce(s, empty.get(), 16, 8);
  // Each image pixel covers 4 x 4 frame pixels. Frame pixel (6, 1) reads column 6 / 4 = 1 of
  // stored row 0, and (1, 6) reads stored row 1, which starts at 4. A flipped read would swap the
  // rows.
  for (const Case c : {Case{1, 1, 0}, Case{14, 1, 3}, Case{1, 6, 4}, Case{14, 6, 7}, Case{6, 1, 1}})
    EXPECT_EQ(f.at(c.x, c.y)[0], c.stored) << c.x << ", " << c.y;
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracer), DepthZeroRendersBlackWithoutRays) {
  Settings s;
  s.depth = 0;
  s.mode = ELEMENT_COVERAGE;
  // This scene fills the view and would show 1 everywhere in coverage mode, so the black result
  // comes from the depth of 0 alone.
  const Frame f = renderOnce(s, halves.get(), 4, 4);
  EXPECT_EQ(f.rays, 0u);
  expectColour(f.at(1, 1), 0, 0, 0, 0);
}

} // namespace
ZELVIN_KERNEL_END
