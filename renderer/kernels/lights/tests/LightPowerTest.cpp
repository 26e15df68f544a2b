// power is the flux that emit carries: the mean of radiance · cosine /
// density over emitted rays, per channel, within three standard errors.

#include <gtest/gtest.h>

#include "lights/tests/LightCases.h"

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

class ZELVIN_ISA_SUITE(LightPower) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

// Each of the 25,000 packets holds four rays, so the statistics rest on 100,000 values per
// channel. A failed ASSERT leaves just this function, and the caller's loop goes on to the next
// light.
void checkPower(const LightCase& c, const RTCBoundingSphere& sphere) {
  SCOPED_TRACE(c.name);
  Owned<Light> light(c.make());
  // emit never reads the selection probability.
  light->selectionProbability = kSelection;
  const vec3f power = light->power(light.get(), sphere);
  Mean channel[3];
  Stream rng(11);
  for (int i = 0; i < 25000; ++i) {
    RTCRay ray{};
    // Zeroed on every pass, so a lane that emit leaves unwritten reads as density 0 and not as the
    // last packet's value.
    vfloat cosine(0.0f), density(0.0f);
    const vvec2f s1 = rng.pairs(), s2 = rng.pairs();
    const vfloat u1 = rng.lanes(), u2 = rng.lanes();
    const vvec3f L = light->emit(light.get(), sphere, s1, s2, u1, u2, ray, cosine, density, vbool(true));
    for (int k = 0; k < 4; ++k) {
      const vec3f l = lane(L, k);
      ASSERT_TRUE(std::isfinite(density[k]) && std::isfinite(cosine[k]));
      if (!(density[k] > 0.0f)) {
        ASSERT_EQ(l.x + l.y + l.z, 0.0f);
        // A lost ray still counts as a zero: with half the rays lost and the others worth 2 the
        // mean is 1, whereas leaving them out would give 2.
        for (Mean& m : channel) m.add(0);
        continue;
      }
      ASSERT_GE(cosine[k], 0.0f);
      channel[0].add(double(l.x * cosine[k] / density[k]));
      channel[1].add(double(l.y * cosine[k] / density[k]));
      channel[2].add(double(l.z * cosine[k] / density[k]));
    }
  }
  const float expected[3] = {power.x, power.y, power.z};
  for (int ch = 0; ch < 3; ++ch) {
    // When all rays carry the same value the standard error is near 0, so a relative floor leaves
    // room for float rounding: a power of 50 gets at least 0.0005.
    const double tolerance = std::max(3 * channel[ch].standardError(), 1e-5 * std::fabs(double(expected[ch])));
    EXPECT_NEAR(channel[ch].mean(), expected[ch], tolerance) << "channel " << ch;
  }
  // Two zeros would pass the comparison above, so a light without any power has to fail here.
  EXPECT_GT(power.x + power.y + power.z, 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightPower), MeanEmittedFluxIsThePower) {
  const RTCBoundingSphere sphere = sphereOf(vec3f(0.2f, 0.1f, 0.5f), 3.0f);
  for (const LightCase& c : lightCases()) checkPower(c, sphere);
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
