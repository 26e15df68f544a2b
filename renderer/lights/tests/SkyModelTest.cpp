/*
 * Tests the sky model and the sun colour against table entries, against each other and against
 * recorded values. Sky cases pick arguments that reduce the blend to a few table entries, then
 * compare whole radiances between the spectral and XYZ forms. Sun cases cover typical angles, both
 * sides of the optical mass limit and the output range. States allocated in a test are freed at
 * its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lights/SampledSpectrum.h"
#include "lights/skylighthelpers/ArHosekSkyModel.h"
#include "lights/skylighthelpers/SunRadiance.h"

namespace zelvin {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Table values are compared exactly, as the literals should parse to the same doubles. The last
// two checks compare addresses: the first entry of each pointer table must be the named array
// itself.
TEST(SkyModel, DatasetsAreTheShippedRelease) {
  EXPECT_EQ(dataset320[0], -13.41049);
  EXPECT_EQ(dataset320[1], -3.742293);
  EXPECT_EQ(dataset320[2], -5.229614);
  EXPECT_EQ(dataset320[3], 5.30718);
  EXPECT_EQ(datasetRad320[0], 0.0009282016);
  EXPECT_EQ(datasetRad320[1], 0.0003169257);
  // The XYZ tables of release 1.4a.
  EXPECT_EQ(datasetXYZ1[0], -1.117001);
  EXPECT_EQ(datasetXYZ1[1], -0.1867262);
  EXPECT_EQ(datasetXYZRad1[0], 1.560219);
  EXPECT_EQ(datasetXYZRad1[1], 1.417388);
  EXPECT_EQ(datasets[0], dataset320);
  EXPECT_EQ(datasetsXYZRad[0], datasetXYZRad1);
}

// The radiance scale of turbidity t, albedo a at elevation 0 (control point 0 only).
double radianceAt(int t, int a) { return datasetRad320[(a * 10 + t - 1) * 6]; }

TEST(SkyModel, TurbidityAndAlbedoBlends) {
  struct Case {
    double turbidity, albedo, expected;
  } cases[] = {
      {10, 0, radianceAt(10, 0)},
      {2.5, 0, 0.5 * radianceAt(2, 0) + 0.5 * radianceAt(3, 0)},
      {3, 1, radianceAt(3, 1)},
      {3, 0.25, 0.75 * radianceAt(3, 0) + 0.25 * radianceAt(3, 1)},
      // Held to the model's ranges.
      {12, 0, radianceAt(10, 0)},
      {0.2, -1, radianceAt(1, 0)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ArHosekSkyModel_CookRadianceConfiguration(datasetRad320, c.turbidity, c.albedo, 0), c.expected,
                1e-12 * std::fabs(c.expected))
        << c.turbidity << " " << c.albedo;
  // Elevation π/2 weights the last control point (k just below 1).
  const double top = ArHosekSkyModel_CookRadianceConfiguration(datasetRad320, 1, 0, kPi / 2);
  // k is about 1 - 3.7e-8 here, so the fifth control point still has a weight near 2e-7. That is
  // why this check has a tolerance and the next one is exact.
  EXPECT_NEAR(top, datasetRad320[5], 1e-6 * datasetRad320[5]);
  // Above π/2 the elevation is held at the top: the last control point alone.
  EXPECT_EQ(ArHosekSkyModel_CookRadianceConfiguration(datasetRad320, 1, 0, 5.0), datasetRad320[5]);
}

TEST(SkyModel, SpectralChannelsBlendLinearly) {
  ArHosekSkyModelState* s = arhosekskymodelstate_alloc_init(3, 0.3, 0.3);
  const double theta = 1.0, gamma = 0.7;
  const double l320 = arhosekskymodel_radiance(s, theta, gamma, 320);
  const double l360 = arhosekskymodel_radiance(s, theta, gamma, 360);
  // 340 nm lies midway between the channels at 320 and 360 nm, so both weigh 0.5.
  EXPECT_NEAR(arhosekskymodel_radiance(s, theta, gamma, 340), 0.5 * (l320 + l360), 1e-9 * l320);
  // Wavelengths out of range are held before any arithmetic, so the results are identical and not
  // merely close.
  EXPECT_EQ(arhosekskymodel_radiance(s, theta, gamma, 100), l320);
  EXPECT_EQ(arhosekskymodel_radiance(s, theta, gamma, 900), arhosekskymodel_radiance(s, theta, gamma, 720));
  arhosekskymodelstate_free(s);
}

TEST(SkyModel, XYZFormMatchesTheSpectralFormSeenThroughYBar) {
  const double elevation = 18 * kPi / 180;
  ArHosekSkyModelState* spectral = arhosekskymodelstate_alloc_init(3, 0.3, elevation);
  ArHosekXYZSkyModelState* xyz = arhosek_xyz_skymodelstate_alloc_init(3, 0.3, elevation);
  for (double theta : {0.2, 0.8, 1.3})
    for (double gamma : {0.3, 1.0, 2.0}) {
      double y = 0;
      // Weighting the spectral radiance by the CIE Y curve in 1 nm steps should approximate
      // channel 1 of the XYZ form. The sum starts where the CIE table starts and stops where the
      // model's range ends.
      for (int l = 360; l <= 720; ++l) y += arhosekskymodel_radiance(spectral, theta, gamma, l) * CIE_Y[l - 360];
      const double ratio = y / arhosek_xyz_skymodel_radiance(xyz, theta, gamma, 1);
      EXPECT_GT(ratio, 0.97) << theta << " " << gamma;
      EXPECT_LT(ratio, 1.03) << theta << " " << gamma;
    }
  // Channels outside 0 ... 2 are held to the nearest one.
  EXPECT_EQ(arhosek_xyz_skymodel_radiance(xyz, 1, 1, 7), arhosek_xyz_skymodel_radiance(xyz, 1, 1, 2));
  arhosekskymodelstate_free(spectral);
  arhosek_xyz_skymodelstate_free(xyz);
}

TEST(SunRadiance, TurbidityTwoAtThreeZenithAngles) {
  // These tests have no fixture, so the derived tables must be filled here before the first
  // conversion.
  SampledSpectrum::Init();
  struct Case {
    float zenith;
    // Blue falls fastest as the sun sinks: from about 78% of red overhead to about 7% at 1.5
    // radians.
    float r, g, b;
  } cases[] = {{0.0f, 96500, 83600, 75500}, {1.0f, 83200, 68500, 55100}, {1.5f, 13600, 5650, 990}};
  for (const Case& c : cases) {
    const RGBSpectrum s = computeSunRadiance(c.zenith, 2);
    EXPECT_NEAR(s.r, c.r, 0.01f * c.r) << c.zenith;
    EXPECT_NEAR(s.g, c.g, 0.01f * c.g) << c.zenith;
    EXPECT_NEAR(s.b, c.b, 0.01f * c.b) << c.zenith;
  }
  // 1.6387 radians is about 93.89°, just past the limit of 93.885°. NaN must come out black too.
  for (float zenith : {1.6387f, 1.7f, 3.0f, float(NAN)}) {
    const RGBSpectrum s = computeSunRadiance(zenith, 2);
    EXPECT_EQ(s.r + s.g + s.b, 0.0f) << zenith;
  }
  // 1.63 radians is about 93.4°, still short of the limit, so the steep end of the optical mass
  // formula is exercised as well.
  for (float zenith : {0.0f, 0.5f, 1.2f, 1.55f, 1.63f})
    for (int t : {1, 2, 5, 10}) {
      const RGBSpectrum s = computeSunRadiance(zenith, t);
      for (float c : {s.r, s.g, s.b}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LE(c, 100000.0f);
      }
    }
}

} // namespace
} // namespace zelvin
