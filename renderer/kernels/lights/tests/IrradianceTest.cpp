// Irradiance sampled through the lights equals the closed forms: πL under a
// constant sky, the polygon form factor under an emitting triangle or
// square, and under a constant sky seen through a portal window.

#include <gtest/gtest.h>

#include "lights/tests/LightCases.h"

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

class ZELVIN_ISA_SUITE(Irradiance) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

// The mean of L · cos / pdf over next-event samples from (P, N), channel x.
template <class Draw>
Mean irradiance(const vec3f& P, const vec3f& N, Draw&& draw) {
  const DifferentialGeometry dg = shadingPoint(P, N);
  Mean m;
  // The fixed seed repeats the same numbers in each run, so the statistical bound below cannot
  // fail by chance from one run to the next.
  Stream rng(3);
  // Four lanes per draw make 80000 samples.
  for (int i = 0; i < 20000; ++i) {
    Sample3f wi;
    // Starting from zero makes a lane that the light leaves unwritten count as a failed sample
    // instead of reading garbage.
    wi.v = vvec3f(vfloat(0.0f));
    wi.pdf = vfloat(0.0f);
    const vvec3f L = draw(dg, wi, rng);
    for (int k = 0; k < 4; ++k) {
      const float c = dot(lane(wi.v, k), N);
      // Failed samples and those below the surface enter as 0. Leaving them out would divide by
      // too small a count: with half of them rejected the mean would double.
      m.add(wi.pdf[k] > 0.0f && c > 0.0f ? double(L.x[k] * c / wi.pdf[k]) : 0.0);
    }
  }
  return m;
}

void expectWithin(const Mean& m, double expected) {
  // Where the samples hardly vary the standard error approaches 0 and rounding alone would fail
  // the test, so the tolerance never drops below a millionth of the expected value.
  EXPECT_NEAR(m.mean(), expected, std::max(3 * m.standardError(), 1e-6 * expected));
}

// The estimator reads only channel x, so each light carries its test radiance there. N is tilted
// so that the cosine is not simply the z component.
TEST_F(ZELVIN_ISA_SUITE(Irradiance), ClosedForms) {
  const vec3f P(0.1f, -0.2f, 0), N = normalize(vec3f(0.1f, 0.2f, 1));
  {
    SCOPED_TRACE("ambient");
    Owned<Light> ambient(&AmbientLight__New(vec3f(0.7f, 0, 0))->base.base);
    // A constant sky fills the whole hemisphere, so the result, about 2.2, depends on neither P
    // nor the tilt of N.
    expectWithin(irradiance(P, N,
                            [&](const DifferentialGeometry& dg, Sample3f& wi, Stream& rng) {
                              vfloat dist;
                              return ambient->sample(ambient.get(), dg, wi, dist, rng.pairs(), rng.lanes(),
                                                     vbool(true));
                            }),
                 3.14159265 * 0.7);
  }
  // TriangleLight takes its normal from (v0 - v1) x (v2 - v0), here (0, 0, -6.25), so this order
  // of corners emits down towards P.
  const std::vector<vec3f> triangle = {vec3f(-1, -1, 2), vec3f(1.5f, 0, 2), vec3f(-1, 1.5f, 2)};
  {
    SCOPED_TRACE("triangle");
    Owned<Light> light(&TriangleLight__New(triangle[0], triangle[1], triangle[2], vec3f(1, 0, 0))->base.base);
    expectWithin(irradiance(P, N,
                            [&](const DifferentialGeometry& dg, Sample3f& wi, Stream& rng) {
                              vfloat dist;
                              return light->sample(light.get(), dg, wi, dist, rng.pairs(), rng.lanes(), vbool(true));
                            }),
                 polygonIrradiance(triangle, P, N));
  }
  const std::vector<vec3f> square = squareAt(1.5f, 0.8f);
  {
    SCOPED_TRACE("mesh emitter square");
    MeshEmitterParams p{vec3f(1, 1, 1), nullptr, vec2f(0), vec2f(1), nullptr, vec2f(0), vec2f(1), 1.0f, 1.0f};
    // Wound towards -z (the shading point's side) without vertex normals.
    Owned<Light> light(&MeshEmitterLight__New(mesh(square, {0, 2, 1, 0, 3, 2}), p)->base.base);
    expectWithin(irradiance(P, N,
                            [&](const DifferentialGeometry& dg, Sample3f& wi, Stream& rng) {
                              vfloat dist;
                              return light->sample(light.get(), dg, wi, dist, rng.pairs(), rng.lanes(), vbool(true));
                            }),
                 polygonIrradiance(square, P, N));
  }
  {
    SCOPED_TRACE("portal window under a constant sky");
    Owned<Light> sky(&AmbientLight__New(vec3f(0.6f, 0, 0))->base.base);
    Owned<PortalLight> portal(PortalLight__New(mesh(square, {0, 2, 1, 0, 3, 2})));
    // The portal has no radiance of its own: it looks up the sky through this list, whose length
    // is the 1 passed to sampleS2p.
    EnvironmentLight* env[1] = {reinterpret_cast<EnvironmentLight*>(sky.get())};
    const Light* l = &portal->base;
    expectWithin(irradiance(P, N,
                            [&](const DifferentialGeometry& dg, Sample3f& wi, Stream& rng) {
                              Step1Sample step{};
                              vfloat u = rng.lanes(), dist, envPdf;
                              // Sampling runs in two steps that share the step record. The first
                              // gets no shading point; the second takes dg and turns the record
                              // into a direction, a density and the sky's radiance, so the order
                              // is fixed.
                              l->sampleS1(l, step, rng.pairs(), u, vbool(true));
                              return l->sampleS2p(l, dg, wi, dist, step, env, 1, envPdf, vbool(true));
                            }),
                 0.6 * polygonIrradiance(square, P, N));
  }
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
