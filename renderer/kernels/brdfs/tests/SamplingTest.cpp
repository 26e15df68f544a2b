/*
 * Runs the sampling and Fresnel kernels on single packets and compares the results with known
 * numbers, or with the matching density function for one drawn half vector. Scalar inputs are
 * widened into packets and lane 0 of each result is read back. The tests share no state, so their
 * order is free.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brdfs/Fresnel.h"
#include "brdfs/Sampling.h"
#include "core/tests/ThisBuild.h"

ZELVIN_KERNEL_BEGIN
namespace {

vvec3f lanes(const vec3f& v) { return vvec3f(vfloat(v.x), vfloat(v.y), vfloat(v.z)); }

// Lane 0 can stand for the packet because the inputs are built from single scalars.
void expectNear(const vvec3f& got, const vec3f& want, float tol, const char* what) {
  EXPECT_NEAR(got.x[0], want.x, tol) << what;
  EXPECT_NEAR(got.y[0], want.y, tol) << what;
  EXPECT_NEAR(got.z[0], want.z, tol) << what;
}

TEST(ZELVIN_ISA_SUITE(Sampling), TangentFrameAndCosineDirections) {
  struct Case {
    vec3f N, T, B;
    vec2f s;
    vec3f wi;
    float pdf;
  };
  // For s = (0.25, 0.5) the direction turns a quarter circle from T to B; its cosine to N is
  // sqrt(0.5) = 0.7071, so the density is 0.7071 / π = 0.22508.
  const Case cases[] = {
      // Equal sums take the second tangent (the test is strict).
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.0f, 0.25f}, {0.8660254f, 0, 0.5f}, 0.15915494f},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0.25f, 0.5f}, {0.70710678f, 0.70710678f, 0}, 0.22507908f},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.3f, 0.0f}, {-0.309017f, 0.951057f, 0}, 0.0f},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.7f, 1.0f}, {0, 0, 1}, 0.318309873f},
  };
  for (const Case& c : cases) {
    const vvec3f N = lanes(c.N);
    vvec3f T, B;
    tangentFrame(N, T, B);
    expectNear(T, c.T, 1e-6f, "T");
    expectNear(B, c.B, 1e-6f, "B");
    vfloat pdf;
    const vvec3f wi = cosineSampleHemisphere(N, vvec2f(vfloat(c.s.x), vfloat(c.s.y)), pdf);
    expectNear(wi, c.wi, 2e-6f, "wi");
    EXPECT_NEAR(pdf[0], c.pdf, 1e-7f);
  }
}

TEST(ZELVIN_ISA_SUITE(Sampling), BlinnHalfVectors) {
  const vvec3f N = lanes({0, 0, 1});
  const vfloat e(48.0f);
  vfloat pdfH;
  // s.y = 1: H = N with the peak density (e + 1)/(2π).
  vvec3f H = sampleBlinnHalfVector(N, e, vvec2f(vfloat(0.4f), vfloat(1.0f)), pdfH);
  expectNear(H, {0, 0, 1}, 1e-6f, "peak");
  EXPECT_NEAR(pdfH[0], 49.0f / 6.2831853f, 1e-4f);
  EXPECT_NEAR(blinnHalfVectorPdf(e, vfloat(1.0f))[0], pdfH[0], 1e-4f);
  // The distribution peaks at (e + 2)/(2π), not at the sampling density's (e + 1)/(2π), so the two
  // are not interchangeable.
  EXPECT_NEAR(blinnDistribution(e, vfloat(1.0f))[0], 50.0f / 6.2831853f, 1e-4f);
  // s.y = 0: H lies in the tangent plane with density 0.
  H = sampleBlinnHalfVector(N, e, vvec2f(vfloat(0.4f), vfloat(0.0f)), pdfH);
  EXPECT_EQ(H.z[0], 0.0f);
  EXPECT_EQ(pdfH[0], 0.0f);
  // A drawn H has the density the closed form gives for its cosine.
  H = sampleBlinnHalfVector(N, e, vvec2f(vfloat(0.1f), vfloat(0.3f)), pdfH);
  // N is the z axis, so H.z is the cosine; the tolerance scales with the density.
  EXPECT_NEAR(pdfH[0], blinnHalfVectorPdf(e, H.z)[0], 1e-4f * pdfH[0]);
  // With the even exponent 48 a bare power of -0.5 would be positive, so an exact zero needs a cut
  // below the surface.
  EXPECT_EQ(blinnHalfVectorPdf(e, vfloat(-0.5f))[0], 0.0f);
}

TEST(ZELVIN_ISA_SUITE(Fresnel), DielectricValues) {
  struct Case {
    float cosi, eta, F, cost;
  };
  // At normal incidence ((1.4 - 1)/(1.4 + 1))^2 = 0.02778, the same for the inverse ratio. At
  // cosine 0.69, 1.4^2 * (1 - 0.4761) = 1.027 exceeds 1, so nothing is transmitted.
  const Case cases[] = {
      {1.0f, 1.4f, 0.0277778f, 1.0f},
      {1.0f, 1.0f / 1.4f, 0.0277778f, 1.0f},
      {0.3f, 1.0f, 0.0f, 0.3f},
      {0.0f, 1.0f, 0.0f, 0.0f},  // equal indices reflect nothing, even at grazing
      {0.69f, 1.4f, 1.0f, 0.0f}, // total internal reflection below cos 0.69985
      {0.0f, 1.0f / 1.5f, 1.0f, 0.745356f},
  };
  for (const Case& c : cases) {
    vfloat cost;
    const vfloat F = fresnelDielectric(vfloat(c.cosi), vfloat(c.eta), cost);
    EXPECT_NEAR(F[0], c.F, 2e-6f) << c.cosi << " " << c.eta;
    EXPECT_NEAR(cost[0], c.cost, 2e-6f) << c.cosi << " " << c.eta;
  }
}

TEST(ZELVIN_ISA_SUITE(Fresnel), ConductorValues) {
  struct Case {
    float c, eta, kappa, F;
  };
  // At cosine 1 the first pair gives (0.8^2 + 3^2)/(1.2^2 + 3^2) = 0.92337.
  const Case cases[] = {
      {1.0f, 0.2f, 3.0f, 0.923372f},  {0.5f, 0.2f, 3.0f, 0.921122f}, {1.0f, 0.62f, 4.8f, 0.903368f},
      {0.5f, 0.62f, 4.8f, 0.891549f}, {1.0f, 1.0f, 0.0f, 0.0f},      {0.0f, 2.9f, 3.0f, 1.0f},
      {-0.3f, 2.9f, 3.0f, 1.0f}, // below the surface: the grazing value, not 3.21
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(fresnelConductor(vfloat(c.c), c.eta, c.kappa)[0], c.F, 2e-6f) << c.c << " " << c.eta;
  }
  const vvec3f F = fresnelConductor(vfloat(1.0f), vec3f(0.2f, 0.62f, 1.0f), vec3f(3.0f, 4.8f, 0.0f));
  expectNear(F, {0.923372f, 0.903368f, 0.0f}, 2e-6f, "per channel");
}

} // namespace
ZELVIN_KERNEL_END
