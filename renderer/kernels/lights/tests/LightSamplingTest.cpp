// At the directions a light samples, the density it writes is the one its
// pdf (or areaPdf) reports and the radiance is the one eval reports; delta
// lights answer eval = pdf = 0 and deliver I / d² through the density. The
// selection probability is folded into every density.

#include <gtest/gtest.h>

#include "lights/tests/LightCases.h"

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

class ZELVIN_ISA_SUITE(LightSampling) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

bool near(float a, float b, float rel) {
  return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)) + 1e-6f;
}

void checkSamples(const LightCase& c) {
  SCOPED_TRACE(c.name);
  Owned<Light> light(c.make());
  light->selectionProbability = kSelection;
  const DifferentialGeometry dg = shadingPoint(kShadePoint, kUp);
  Stream rng(7);
  int checked = 0, densityMatches = 0, radianceMatches = 0, radianceChecked = 0;
  for (int i = 0; i < 2000; ++i) {
    Sample3f wi;
    wi.v = vvec3f(vfloat(0.0f));
    wi.pdf = vfloat(0.0f);
    vfloat dist(0.0f);
    const vfloat choice = c.skyHalf ? rng.lanes() * vfloat(0.5f) : rng.lanes();
    const vvec3f L = light->sample(light.get(), dg, wi, dist, rng.pairs(), choice, vbool(true));
    const vbool active(true);
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(std::isfinite(wi.pdf[k]) && std::isfinite(L.x[k]) && std::isfinite(L.y[k]) && std::isfinite(L.z[k]));
    }
    if (c.density == Density::Delta) {
      const vvec3f e = light->eval(light.get(), dg, wi.v, active);
      const vfloat p = light->pdf(light.get(), dg, wi.v, active);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(p[k], 0.0f);
        EXPECT_EQ(e.x[k] + e.y[k] + e.z[k], 0.0f);
        const vec3f ratio = lane(L, k) / wi.pdf[k];
        EXPECT_TRUE(near(ratio.x, c.deltaRatio.x, 1e-4f) && near(ratio.y, c.deltaRatio.y, 1e-4f) &&
                    near(ratio.z, c.deltaRatio.z, 1e-4f))
            << ratio.x << " " << c.deltaRatio.x;
        ++checked;
      }
      continue;
    }
    vfloat expected;
    if (c.density == Density::Area) {
      DifferentialGeometry at = dg;
      at.P = dg.P + wi.v * dist;
      const AreaLight* area = reinterpret_cast<const AreaLight*>(light.get());
      expected = area->areaPdf(area, dg, at, vint(0), active);
    } else {
      expected = light->pdf(light.get(), dg, wi.v, active);
    }
    const vvec3f e = light->eval(light.get(), dg, wi.v, active);
    for (int k = 0; k < 4; ++k) {
      if (!(wi.pdf[k] > 0.0f)) continue;
      ++checked;
      if (near(wi.pdf[k], expected[k], 2e-3f)) ++densityMatches;
      if (c.density == Density::Area && c.name == "mesh emitter") continue; // eval reads the hit's coordinates
      ++radianceChecked;
      if (near(L.x[k], e.x[k], 1e-4f) && near(L.y[k], e.y[k], 1e-4f) && near(L.z[k], e.z[k], 1e-4f)) ++radianceMatches;
    }
  }
  EXPECT_GT(checked, 1000);
  // pdf reads the cell of the direction: a sample on a cell border may
  // fall into the neighbour, whose row weight differs.
  if (c.density != Density::Delta) {
    EXPECT_GT(double(densityMatches) / checked, 0.99);
  }
  // Image lights return the drawn pixel and eval interpolates: they agree
  // away from the block edges.
  if (radianceChecked) {
    EXPECT_GT(double(radianceMatches) / radianceChecked, 0.85);
  }
}

TEST_F(ZELVIN_ISA_SUITE(LightSampling), DensityAndRadianceMatchPdfAndEval) {
  for (const LightCase& c : lightCases()) checkSamples(c);
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
