// Sample dimensions and the light selection distribution.

#include <cmath>

#include "core/scene/Scene.h"
#include "integrators/vpl/VPLSampling.h"
#include "integrators/vpl/tests/VPLFixture.h"

// Runs VPL__initSampler on small box scenes and reads back what it leaves behind: the distribution
// for choosing the light that starts a path, the numbering of sample dimensions, and the
// selectionProbability it writes into the scene's lights. Each test builds the scene first, then
// the record, then initialises the sampler, because the results depend on both the lights and the
// path depths. The last test needs no record and checks the bounding sphere that light emission
// and power rely on.
ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLSampling) : public ::testing::Test {
protected:
  // n point lights whose channel-sum powers are the given values.
  static std::vector<Light*> lightsOfPower(const std::vector<float>& powers) {
    std::vector<Light*> lights;
    for (float p : powers) {
      // A point light of intensity i emits 4π i per channel, and three equal channels sum to 12π
      // i. A power of 4 therefore needs i = 4 / 12π, about 0.106.
      const float i = p / (3.0f * 4.0f * float(M_PI));
      lights.push_back(newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(i, i, i)));
    }
    return lights;
  }
  ForceThisBuild build_;
};

TEST_F(ZELVIN_ISA_SUITE(VPLSampling), SelectionWeightsAddTheLargestPower) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), lightsOfPower({4.0f, 1.0f, 0.0f})));
  Owned<VPL> record(newRecord(RecordParams()));
  VPL__initSampler(record.get(), scene.get());
  ASSERT_EQ(record->numSelectableLights, 3);
  // The largest power, 4, is added to the power of each light that emits: 4 + 4 = 8 and 1 + 4 = 5,
  // which sum to 13. The black light gets no such bonus and stays at 0, so its interval in the cdf
  // is empty.
  const float pdf[3] = {8.0f / 13, 5.0f / 13, 0.0f}, cdf[4] = {0.0f, 8.0f / 13, 1.0f, 1.0f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(record->lightPdf[i], pdf[i], 1e-6f) << i;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(record->lightCdf[i], cdf[i], 1e-6f) << i;
  // The end is compared exactly, since a last entry slightly below 1 would leave samples close to
  // 1 without an interval.
  EXPECT_EQ(record->lightCdf[3], 1.0f);
}

TEST_F(ZELVIN_ISA_SUITE(VPLSampling), CameraDimensionsAndSharesOf14Lights) {
  Owned<Material> matte(newMatte(0.5f));
  // Fourteen lights are two more than the 12 slots. Slots that start at light floor(14 l / 12)
  // give the sharing checked below: slot 5 starts at 5 and slot 6 at 7, so lights 5 and 6 share
  // one.
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), lightsOfPower(std::vector<float>(14, 1.0f))));
  Owned<VPL> record(newRecord(RecordParams())); // camera path depth 3
  VPL__initSampler(record.get(), scene.get());
  const PrecomputedSampler& camera = record->cameraSampler;
  // With more lights than slots a vertex traces kTracedSlotsWithManyLights
  // of the 12, picked by one more 1D dimension after the slots'.
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  // The extra dimension exists only if fewer slots are traced than there are, so the expected
  // numbers follow the constant when it changes.
  const int32_t pick = kTracedSlotsWithManyLights < uint32_t(kSamplerLightSlots) ? 1 : 0;
  EXPECT_EQ(camera.numLights, 14u);
  EXPECT_EQ(camera.numSampledLights, 12u);
  for (int l = 0; l < 12; ++l) {
    EXPECT_EQ(camera.lightDim2[l], 2 + l);
    EXPECT_EQ(camera.lightDim1[l], 1 + l);
  }
  // Two of the 12 slots share two lights each (lights 5 and 6, 12 and 13).
  for (uint32_t i = 0; i < scene->numLights; ++i)
    EXPECT_FLOAT_EQ(scene->lights[i]->selectionProbability, (i == 5 || i == 6 || i >= 12 ? 0.5f : 1.0f) * traced) << i;
  // In 2D, two dimensions precede the 12 slots, so the gather starts at 2 + 12 = 14. In 1D, one
  // precedes them and the pick may follow: 1 + 12 + pick. Five more dimensions of each kind come
  // after these starts, giving the totals of 19 and 18 + pick.
  EXPECT_EQ(record->gatherSample2D, 14);
  EXPECT_EQ(record->gatherSample1D, 13 + pick);
  EXPECT_EQ(camera.numDims2, 19);
  EXPECT_EQ(camera.numDims1, 18 + pick);
  EXPECT_EQ(camera.next, &record->auxCameraSampler);
  EXPECT_EQ(record->auxCameraSampler.numDims2, 1);
  EXPECT_EQ(camera.filter, record->filter);
  EXPECT_TRUE(camera.ready);
  EXPECT_EQ(camera.numClasses, 3);
  EXPECT_FALSE(camera.variantScheme);
  EXPECT_TRUE(record->lightSampler.variantScheme);
}

// Every light can start a path and is sampled directly.
TEST_F(ZELVIN_ISA_SUITE(VPLSampling), AllOf1500LightsAreSelectable) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), lightsOfPower(std::vector<float>(1500, 1.0f))));
  Owned<VPL> record(newRecord(RecordParams()));
  VPL__initSampler(record.get(), scene.get());
  ASSERT_EQ(record->numSelectableLights, 1500);
  EXPECT_NEAR(record->lightPdf[1499], 1.0f / 1500, 1e-7f);
  // Equal powers give equal weights, so entry 1000 is 1000 / 1500. It is a running sum of many
  // terms, hence a wider tolerance than for a single pdf.
  EXPECT_NEAR(record->lightCdf[1000], 1000.0f / 1500, 1e-5f);
  EXPECT_EQ(record->cameraSampler.numLights, 1500u);
  // A vertex traces kTracedSlotsWithManyLights of the 12 slots.
  const float traced = float(kTracedSlotsWithManyLights);
  // Each slot covers 1500 / 12 = 125 lights and is traced with probability traced / 12, so a
  // light's share is traced / 12 / 125 = traced / 1500.
  EXPECT_FLOAT_EQ(scene->lights[1023]->selectionProbability, traced / 1500.0f);
  EXPECT_FLOAT_EQ(scene->lights[1499]->selectionProbability, traced / 1500.0f);
}

TEST_F(ZELVIN_ISA_SUITE(VPLSampling), LightSamplerDimensions) {
  struct Case {
    // Without portals both counts are the depth plus 3: 3 gives 6 and 61 gives 64. Portals add two
    // 1D dimensions, so depth 3 gives 8. At depth 61 with portals, 59 bounces give 59 + 3 + 2 = 64
    // in 1D and 62 in 2D. A depth of -4 counts as 0 and leaves 3.
    int depth, portals, dims1, dims2;
  };
  // Portal dimensions follow the bounces'; with portals the bounces stop at
  // 59 so that all of them fit the 64 of a set.
  const Case cases[] = {{3, 0, 6, 6}, {3, 1, 8, 6}, {61, 0, 64, 64}, {61, 2, 64, 62}, {-4, 0, 3, 3}};
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), lightsOfPower({1.0f})));
  for (const Case& c : cases) {
    RecordParams p;
    p.lightPathDepth = c.depth;
    Owned<VPL> record(newRecord(p));
    scene->numPortals = c.portals; // only counted here, never traced
    VPL__initSampler(record.get(), scene.get());
    // The scene has no portals behind this count, so it returns to 0 before anything other than
    // the sampler set-up reads it, the scene's destruction included.
    scene->numPortals = 0;
    const PrecomputedSampler& light = record->lightSampler;
    EXPECT_EQ(light.numDims1, c.dims1) << c.depth << " " << c.portals;
    EXPECT_EQ(light.numDims2, c.dims2) << c.depth << " " << c.portals;
    EXPECT_EQ(record->lightSelectSample1D, 0);
    EXPECT_EQ(record->portalPositionSample1D, 1);
    EXPECT_EQ(record->lightPathSample1D, 2);
    EXPECT_EQ(record->lightPathSample2D, 2);
    if (c.portals) {
      // The portal pair takes the last two 1D indices: with 8 dimensions these are 6 and 7.
      EXPECT_EQ(record->portalSelectSample1D, c.dims1 - 2);
      EXPECT_EQ(record->portalEmitSample1D, c.dims1 - 1);
      EXPECT_EQ(light.next, &record->auxLightSampler);
      EXPECT_EQ(record->auxLightSampler.samplesPerPixel, 8);
      EXPECT_EQ(record->auxLightSampler.numDims1, 1);
    } else {
      EXPECT_EQ(light.next, nullptr);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(VPLSampling), NoLightsAndBlackLightsGiveAnEmptyDistribution) {
  Owned<Material> matte(newMatte(0.5f));
  // An empty list and a list of black lights both have a weight sum of 0, which cannot be divided
  // by. The pdf entries must then be 0 rather than NaN, and the cdf must still end at 1, even when
  // that is its only entry.
  for (const std::vector<float>& powers : {std::vector<float>{}, std::vector<float>{0.0f, 0.0f}}) {
    Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), lightsOfPower(powers)));
    Owned<VPL> record(newRecord(RecordParams()));
    VPL__initSampler(record.get(), scene.get());
    const int n = int(powers.size());
    EXPECT_EQ(record->numSelectableLights, n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(record->lightPdf[i], 0.0f);
    EXPECT_EQ(record->lightCdf[n], 1.0f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(VPLSampling), BoundingSphereOfTheSceneBounds) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {}));
  const RTCBoundingSphere sphere = VPL_boundingSphere(scene.get());
  EXPECT_NEAR(sphere.centerX, 0.0f, 1e-6f);
  // The corners of the box lie at (±2, ±2, ±2), so the radius is sqrt(12), about 3.46. invArea is
  // the inverse of the disc area π R² = 12π, not of the sphere's surface 4π R².
  EXPECT_NEAR(sphere.radius, 2.0f * std::sqrt(3.0f), 1e-5f);
  EXPECT_NEAR(sphere.invArea, 1.0f / (float(M_PI) * 12.0f), 1e-6f);
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
