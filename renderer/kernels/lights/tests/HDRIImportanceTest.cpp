// Importance sampling of an HDRI sky with a bright patch: the irradiance
// estimate converges to the pixel quadrature at 1/√N, with a variance far
// below uniform sampling's; drawn cells follow the weights; the rows the
// hemisphere flag empties are never drawn.

#include <gtest/gtest.h>

#include "lights/EnvironmentMap.h"
#include "lights/tests/LightCases.h"

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

constexpr int W = 128, H = 64;
constexpr double kPiD = 3.14159265358979323846;

float pixelValue(int x, int y) { return (x >= 40 && x < 48 && y >= 44 && y < 48) ? 2000.0f : 0.1f; }

class ZELVIN_ISA_SUITE(HDRIImportance) : public ::testing::Test {
protected:
  ForceThisBuild build;

  HDRILight* make(bool hemisphere) {
    const AffineSpace3f f = identityFrame();
    const vec3f scale(1, 1, 1);
    Image* image = image3f(W, H, [](int x, int y) { return vec3f(pixelValue(x, y)); });
    return static_cast<HDRILight*>(HDRILight__new(&f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &scale.x, image, hemisphere));
  }
};

// ∫ L cos⁺ dω at an up-facing point, pixel by pixel (the sampled radiance
// is the drawn pixel's own value).
double quadrature() {
  double sum = 0;
  const int sub = 16;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double cell = 0;
      for (int j = 0; j < sub; ++j) {
        const double theta = kPiD * (y + (j + 0.5) / sub) / H;
        const double cosUp = -std::cos(theta); // towards the light's z
        if (cosUp > 0) cell += cosUp * std::sin(theta);
      }
      sum += pixelValue(x, y) * cell / sub * (2 * kPiD / W) * (kPiD / H);
    }
  return sum;
}

TEST_F(ZELVIN_ISA_SUITE(HDRIImportance), IrradianceConvergesFarFasterThanUniformSampling) {
  Owned<HDRILight> light(make(false));
  const Light* l = &light->base.base;
  const DifferentialGeometry dg = shadingPoint(vec3f(0), vec3f(0, 0, 1));
  const double reference = quadrature();
  Mean importance, uniform;
  Stream rng(5);
  double standardErrors[4], errors[4];
  int stage = 0;
  for (long n = 1; n <= 250000; ++n) {
    Sample3f wi;
    vfloat dist;
    const vvec3f L = l->sample(l, dg, wi, dist, rng.pairs(), rng.lanes(), vbool(true));
    const vvec3f u = uniformSphereDirection(rng.pairs());
    const vvec3f Lu = l->eval(l, dg, u, vbool(true));
    for (int k = 0; k < 4; ++k) {
      const float c = wi.v.z[k];
      importance.add(wi.pdf[k] > 0.0f && c > 0.0f ? double(L.x[k] * c / wi.pdf[k]) : 0.0);
      uniform.add(u.z[k] > 0.0f ? double(Lu.x[k] * u.z[k]) * 4 * kPiD : 0.0);
    }
    if (importance.n == 1000 || importance.n == 10000 || importance.n == 100000 || importance.n == 1000000) {
      standardErrors[stage] = importance.standardError();
      errors[stage++] = std::fabs(importance.mean() - reference);
    }
  }
  ASSERT_EQ(stage, 4);
  for (int s = 0; s < 4; ++s) EXPECT_LT(errors[s], 4 * standardErrors[s]) << s;
  // The standard error falls as 1/√N: √1000 from 10³ to 10⁶ samples.
  EXPECT_NEAR(standardErrors[0] / standardErrors[3], std::sqrt(1000.0), 0.3 * std::sqrt(1000.0));
  EXPECT_LT(errors[3], 0.01 * reference);
  const double vi = importance.standardError(), vu = uniform.standardError();
  EXPECT_LT(vi * vi * 50, vu * vu);
}

TEST_F(ZELVIN_ISA_SUITE(HDRIImportance), DrawnCellsFollowTheWeightsAndSkipTheFlaggedRows) {
  for (bool hemisphere : {false, true}) {
    SCOPED_TRACE(hemisphere);
    Owned<HDRILight> light(make(hemisphere));
    const Light* l = &light->base.base;
    const DifferentialGeometry dg = shadingPoint(vec3f(0), vec3f(0, 0, 1));
    // Coarse bins of 16 x 8 pixels and their expected shares.
    constexpr int BX = W / 16, BY = H / 8;
    double expected[BY][BX] = {}, total = 0;
    for (int y = hemisphere ? H / 2 : 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double w = 3 * pixelValue(x, y) * std::sin((y + 0.5) * kPiD / H);
        expected[y / 8][x / 16] += w;
        total += w;
      }
    long counts[BY][BX] = {};
    Stream rng(9);
    const int draws = 50000;
    for (int i = 0; i < draws / 4; ++i) {
      Sample3f wi;
      vfloat dist;
      l->sample(l, dg, wi, dist, rng.pairs(), rng.lanes(), vbool(true));
      const EquirectCoordinates c = equirectCoordinates(light->inverse, -wi.v, false);
      for (int k = 0; k < 4; ++k) {
        const int x = std::min(W - 1, int(c.uv.x[k] * W)), y = std::min(H - 1, int(c.uv.y[k] * H));
        ++counts[y / 8][x / 16];
        if (hemisphere) {
          ASSERT_GE(y, H / 2);
        }
      }
    }
    double chi2 = 0;
    int cells = 0;
    for (int by = 0; by < BY; ++by)
      for (int bx = 0; bx < BX; ++bx) {
        const double e = expected[by][bx] / total * draws;
        if (e == 0) {
          EXPECT_EQ(counts[by][bx], 0);
          continue;
        }
        chi2 += (counts[by][bx] - e) * (counts[by][bx] - e) / e;
        ++cells;
      }
    // Far inside the χ² tail for cells - 1 degrees of freedom.
    EXPECT_LT(chi2, (cells - 1) + 6 * std::sqrt(2.0 * (cells - 1)));
    if (hemisphere) {
      // No density below the horizon, where the image still shows.
      const vfloat p = l->pdf(l, dg, vvec3f(vfloat(0.3f), vfloat(0.1f), vfloat(-0.9f)), vbool(true));
      EXPECT_EQ(p[0], 0.0f);
    }
  }
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
