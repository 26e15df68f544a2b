/*
 * Checks the spectrum code from its source tables upwards: spot values of the tables, the averages
 * Init derives from them, resampling of arbitrary samples, RGB decomposition and the blackbody
 * curve. The expected numbers are either table constants or small cases that can be worked out by
 * hand. Tests that convert to XYZ or RGB, or from RGB, depend on the fixture having filled the
 * derived tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lights/SampledSpectrum.h"

namespace zelvin {
namespace {

class SampledSpectrumTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, not before each one; the tests only read the
  // static tables afterwards.
  static void SetUpTestSuite() { SampledSpectrum::Init(); }
};

TEST_F(SampledSpectrumTest, TablesAreTheShippedOnes) {
  EXPECT_FLOAT_EQ(CIE_X[0], 0.0001299f);
  // The index is the wavelength less the table's 360 nm start.
  EXPECT_FLOAT_EQ(CIE_Y[555 - 360], 1.0f);
  EXPECT_FLOAT_EQ(CIE_Z[600 - 360], 0.0008f);
  EXPECT_FLOAT_EQ(CIE_Y[547 - 360], 0.9874182f);
  // Single-precision heads and tails of the Smits basis.
  EXPECT_FLOAT_EQ(RGBRefl2SpectWhite[0], 1.0618958f);
  EXPECT_FLOAT_EQ(RGBRefl2SpectWhite[1], 1.0615020f);
  EXPECT_FLOAT_EQ(RGBRefl2SpectWhite[2], 1.0614336f);
  EXPECT_FLOAT_EQ(RGBRefl2SpectRed[29], 0.9854327f);
  EXPECT_FLOAT_EQ(RGBRefl2SpectRed[31], 0.9871391f);
  EXPECT_FLOAT_EQ(RGBIllum2SpectWhite[0], 1.1565232f);
  EXPECT_FLOAT_EQ(RGB2SpectLambda[31], 720.0f);
}

TEST_F(SampledSpectrumTest, InitDerivesTheBinAverages) {
  EXPECT_NEAR(SampledSpectrum::yint, 10.679f, 0.001f);
  float sum = 0;
  for (int i = 0; i < 30; ++i) sum += SampledSpectrum::Y.c[i];
  // yint is the plain sum of the Y bins, without the 10 nm bin width.
  EXPECT_FLOAT_EQ(sum, SampledSpectrum::yint);
  SampledSpectrum one;
  for (float& c : one.c) c = 1;
  float xyz[3];
  one.ToXYZ(xyz);
  // A constant spectrum of 1 gives sum(Y) / yint = 1, which fails if ToXYZ normalises by anything
  // else.
  EXPECT_NEAR(xyz[1], 1.0f, 1e-6);
}

// Over 350 to 450 the ramp is 0 up to 400 and then climbs to 0.5, an area of 12.5 over a width of
// 100, hence 0.125. Intervals wholly outside the samples return the nearer end value, and a single
// sample is constant everywhere.
TEST_F(SampledSpectrumTest, AveragesAndInterpolation) {
  const float l2[] = {400, 500}, v2[] = {0, 1};
  const float l1[] = {550}, v1[] = {7};
  struct Case {
    const float *l, *v;
    int n;
    float a, b, expected;
  } cases[] = {
      {l2, v2, 2, 400, 500, 0.5f},   {l2, v2, 2, 300, 400, 0.0f}, {l2, v2, 2, 500, 600, 1.0f},
      {l2, v2, 2, 350, 450, 0.125f}, {l1, v1, 1, 10, 20, 7.0f},   {l1, v1, 1, 500, 900, 7.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AverageSpectrumSamples(c.l, c.v, c.n, c.a, c.b), c.expected, 1e-6) << c.a << " " << c.b;
  EXPECT_EQ(InterpolateSpectrumSamples(l2, v2, 2, 300), 0.0f);
  EXPECT_NEAR(InterpolateSpectrumSamples(l2, v2, 2, 425), 0.25f, 1e-6);
  EXPECT_EQ(InterpolateSpectrumSamples(l2, v2, 2, 900), 1.0f);
}

TEST_F(SampledSpectrumTest, UnsortedSamplesGiveTheSortedSpectrum) {
  float up[] = {400, 500, 600, 700}, upV[] = {1, 3, 2, 5};
  // The same four pairs as above in reverse order.
  float down[] = {700, 600, 500, 400}, downV[] = {5, 2, 3, 1};
  EXPECT_TRUE(SpectrumSamplesSorted(up, upV, 4));
  EXPECT_FALSE(SpectrumSamplesSorted(down, downV, 4));
  const SampledSpectrum a = SampledSpectrum::FromSampled(up, upV, 4);
  const SampledSpectrum b = SampledSpectrum::FromSampled(down, downV, 4);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(a.c[i], b.c[i]) << i; // the same arithmetic on the same pairs
  EXPECT_EQ(down[0], 700.0f);                                  // the caller's arrays stay as they were
}

TEST_F(SampledSpectrumTest, SmitsDecomposition) {
  const float white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
  const SampledSpectrum w = SampledSpectrum::FromRGB(white, SPECTRUM_REFLECTANCE);
  // Equal channels leave no coloured remainder, so only the white basis contributes, scaled by
  // 0.94 for reflectances.
  for (int i = 0; i < 30; ++i) EXPECT_FLOAT_EQ(w.c[i], 0.94f * SampledSpectrum::rgbRefl2SpectWhite.c[i]);
  const SampledSpectrum k = SampledSpectrum::FromRGB(black, SPECTRUM_ILLUMINANT);
  for (float c : k.c) EXPECT_EQ(c, 0.0f);
  const RGBSpectrum zero = SampledSpectrum().ToRGBSpectrum();
  EXPECT_EQ(zero.r + zero.g + zero.b, 0.0f);
  // A round trip keeps the hue: red stays mostly red.
  const float red[3] = {0.8f, 0.1f, 0.1f};
  const RGBSpectrum back = SampledSpectrum(RGBSpectrum{red[0], red[1], red[2]}, SPECTRUM_REFLECTANCE).ToRGBSpectrum();
  EXPECT_GT(back.r, 3 * back.g);
  EXPECT_GT(back.r, 3 * back.b);
}

TEST_F(SampledSpectrumTest, BlackbodyIsOneAt555) {
  const float l[] = {400, 555, 700};
  float out[3];
  Blackbody(l, 3, 5500, out);
  EXPECT_NEAR(out[1], 1.0f, 1e-6);
  EXPECT_LT(out[0], out[1] + 0.2f);
  // out still holds the positive values of the previous call, so a zero sum shows that they were
  // overwritten.
  Blackbody(l, 3, 0, out);
  EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);
}

} // namespace
} // namespace zelvin
