// What single kinds promise beyond the shared physics: the IES profile's
// wrap, clamp and cut-off, the triangle's two-sided ray test with one-sided
// sampling, the mesh emitter's uniform triangle choice and two-step
// sampling, the portal's hit density and summed environment, and the sky
// light's constants and update.

#include <gtest/gtest.h>

#include "lights/tests/LightCases.h"

extern "C" {
void SkyModelLight_Update(void* light, const float* vx, const float* vy, const float* vz, const float* p,
                          const float* turbidity, const float* albedo, const float* skyIntensity,
                          const float* sunIntensity, const float* elevation, const float* azimuth, const bool* visible,
                          const float* sunDirection, void* image, const float* sunRadiance);
}

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

class ZELVIN_ISA_SUITE(LightKinds) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

float sum(const vvec3f& v) {
  float t = 0;
  for (int k = 0; k < 4; ++k) t += v.x[k] + v.y[k] + v.z[k];
  return t;
}

Sample3f untouchedSample() {
  Sample3f s;
  s.v = vvec3f(vfloat(9.0f));
  s.pdf = vfloat(9.0f);
  return s;
}

TEST_F(ZELVIN_ISA_SUITE(LightKinds), IesProfileWrapsColumnsClampsRowsAndCutsOff) {
  // Column x holds x, so the blend shows which columns it read.
  std::vector<float> table(size_t(kIESWidth) * kIESHeight), weights(table.size(), 1.0f);
  for (int y = 0; y < kIESHeight; ++y)
    for (int x = 0; x < kIESWidth; ++x) table[size_t(y) * kIESWidth + x] = float(x) + (y == kIESHeight - 1 ? 5000 : 0);
  void* image = FloattImage__new(kIESWidth, kIESHeight, table.data(), true);
  const float factor = 0.5f, angle = 3.14159265f / 2;
  IESHelper* helper = static_cast<IESHelper*>(IESPointLight__create_helper(image, weights.data(), &factor, &angle));
  Owned<IESPointLight> light(IESPointLight__New(identityFrame(), vec3f(0, 0, 5), vec3f(1), helper));
  const vfloat I =
      IESHelper_getIntensity(helper, vfloat(1023.5f / 1024, 0.25f, 0.0f, 0.5f), vfloat(0.2f, 1.0f, 0.0f, 0.5f));
  EXPECT_NEAR(I[0], 0.5f * 1023, 1e-2); // half column 1023, half column 0
  EXPECT_NEAR(I[1], 5256, 1e-2);        // v = 1 reads row 511 only
  EXPECT_NEAR(I[2], 0, 1e-6);
  const Light* l = &light->base;
  EXPECT_NEAR(l->power(l, sphereOf(vec3f(0), 1)).x, 2 * 3.14159265f, 1e-5);
  // From below, the light shines straight down -z (row 0); from above it is cut off.
  DifferentialGeometry dg = shadingPoint(vec3f(0), kUp);
  dg.P = vvec3f(vfloat(0), vfloat(0), vfloat(0, 10, 5, 0));
  Sample3f wi = untouchedSample();
  vfloat dist(9.0f);
  const vvec3f L = l->sample(l, dg, wi, dist, vvec2f(vfloat(0.0f)), vfloat(0), vbool(true));
  EXPECT_GE(L.x[0], 0.0f);
  EXPECT_NEAR(wi.v.z[0], 1.0f, 1e-6);
  EXPECT_EQ(L.x[1], 0.0f);
  EXPECT_EQ(L.x[2], 0.0f); // on the light: nothing, and nothing written
  EXPECT_EQ(wi.pdf[2], 9.0f);
  EXPECT_EQ(dist[2], 9.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightKinds), TrianglesAreHitFromBothSidesAndSampledFromTheFront) {
  // Faces +z; the shading point lies below it, on the back.
  Owned<TriangleLight> t(TriangleLight__New(vec3f(-1, -1, 2), vec3f(-1, 1.5f, 2), vec3f(1.5f, 0, 2), vec3f(4, 2, 1)));
  ASSERT_GT(t->faceNormal.z, 0.0f);
  const Light* l = &t->base.base;
  const DifferentialGeometry dg = shadingPoint(vec3f(0, 0, 0), kUp);
  const vvec3f up(vfloat(0), vfloat(0), vfloat(1));
  EXPECT_EQ(l->eval(l, dg, up, vbool(true)).x[0], 4.0f);
  EXPECT_NEAR(l->pdf(l, dg, up, vbool(true))[0], 2 * 4.0f / t->faceNormal.z, 1e-5);
  Sample3f wi = untouchedSample();
  vfloat dist(9.0f);
  EXPECT_EQ(sum(l->sample(l, dg, wi, dist, vvec2f(vfloat(0.3f)), vfloat(0), vbool(true))), 0.0f);
  EXPECT_EQ(wi.pdf[0], 9.0f);
  EXPECT_LT(dist[0], 9.0f); // the distance is written in every lane
  DifferentialGeometry at = dg;
  at.P = vvec3f(vfloat(0), vfloat(0), vfloat(2));
  const AreaLight* area = &t->base;
  EXPECT_EQ(area->areaPdf(area, dg, at, vint(0), vbool(true))[0], 0.0f);
  EXPECT_EQ(area->Le(area, at, up, vbool(false), vbool(true)).x[0], 4.0f);
  // The corners of the sample square.
  const vvec3f P(vfloat(0), vfloat(0), vfloat(3));
  DifferentialGeometry above = shadingPoint(vec3f(0, 0, 3), kUp);
  wi = untouchedSample();
  l->sample(l, above, wi, dist, vvec2f(vfloat(0, 1, 1, 0), vfloat(0, 0, 1, 0)), vfloat(0), vbool(true));
  const vec3f expected[3] = {t->vertex0, t->vertex2, t->vertex1};
  for (int k = 0; k < 3; ++k) {
    const vec3f q = lane(P + wi.v * dist, k);
    EXPECT_NEAR(q.x, expected[k].x, 1e-5);
    EXPECT_NEAR(q.y, expected[k].y, 1e-5);
  }
  // A copy made by transform starts with its own selection probability.
  t->base.base.selectionProbability = 0.25f;
  Light* copy = l->transform(l, identityFrame());
  RefCount__IncRef(copy);
  EXPECT_EQ(copy->selectionProbability, 1.0f);
  RefCount__DecRef(copy);
}

TEST_F(ZELVIN_ISA_SUITE(LightKinds), MeshEmittersChooseTrianglesByIndexAndSampleInTwoSteps) {
  // Areas 0.5 and 4.5 at z = 2, wound towards +z and turned down by their normals.
  MeshEmitterParams p{vec3f(1), nullptr, vec2f(0), vec2f(1), nullptr, vec2f(0), vec2f(1), 1, 1};
  Owned<MeshEmitterLight> m(MeshEmitterLight__New(
      mesh({vec3f(0, 0, 2), vec3f(1, 0, 2), vec3f(0, 1, 2), vec3f(-3, -3, 2), vec3f(0, -3, 2), vec3f(-3, 0, 2)},
           {0, 1, 2, 3, 4, 5}, std::vector<vec3f>(6, vec3f(0, 0, -1))),
      p));
  EXPECT_LT(m->triangleNormals[0].z, 0.0f);
  EXPECT_NEAR(m->totalArea, 5.0f, 1e-5);
  const Light* l = &m->base.base;
  const DifferentialGeometry dg = shadingPoint(vec3f(0, 0, 0), kUp);
  // The same point (centroid-like) on each triangle, chosen by the 1D sample.
  const vvec2f s(vfloat(0.5f), vfloat(0.5f));
  const vfloat choice(0.25f, 0.75f, 0.999999f, 0.0f);
  Sample3f one = untouchedSample(), two = untouchedSample(), twoP = untouchedSample();
  vfloat d1, d2, d3, extra;
  const vvec3f L1 = l->sample(l, dg, one, d1, s, choice, vbool(true));
  Step1Sample step{};
  vfloat c = choice;
  l->sampleS1(l, step, s, c, vbool(true));
  const vvec3f L2 = l->sampleS2(l, dg, two, d2, step, vbool(true));
  const vvec3f L3 = l->sampleS2p(l, dg, twoP, d3, step, nullptr, 0, extra, vbool(true));
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(one.pdf[k], two.pdf[k]);
    EXPECT_EQ(two.pdf[k], twoP.pdf[k]);
    EXPECT_EQ(L1.x[k], L2.x[k]);
    EXPECT_EQ(L2.x[k], L3.x[k]);
  }
  // Points at the same distance and angle: density in the inverse ratio of the areas.
  const float a0 = dot(lane(one.v, 0) * d1[0], vec3f(0, 0, 1)), a1 = dot(lane(one.v, 1) * d1[1], vec3f(0, 0, 1));
  EXPECT_NEAR(a0, 2, 1e-5);
  EXPECT_NEAR(a1, 2, 1e-5);
  const float r0 = d1[0], r1 = d1[1];
  // pdf = dist³ / (n · A · h) with h = 2 the height.
  EXPECT_NEAR(one.pdf[0], r0 * r0 * r0 / (2 * 0.5f * 2), 1e-3 * one.pdf[0]);
  EXPECT_NEAR(one.pdf[1], r1 * r1 * r1 / (2 * 4.5f * 2), 1e-3 * one.pdf[1]);
  EXPECT_NEAR(dot(lane(one.v, 2) * d1[2], vec3f(1, 1, 0)), dot(lane(one.v, 1) * d1[1], vec3f(1, 1, 0)), 1e-5);
  EXPECT_EQ(l->pdf(l, dg, one.v, vbool(true))[0], 0.0f);
  // From above, the back of every triangle: nothing.
  Sample3f back = untouchedSample();
  EXPECT_EQ(sum(l->sample(l, shadingPoint(vec3f(0, 0, 5), kUp), back, d1, s, choice, vbool(true))), 0.0f);
  EXPECT_EQ(back.pdf[0], 9.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightKinds), PortalHitsCarryTheSamplingDensityAndEnvironmentsAdd) {
  Owned<PortalLight> portal(PortalLight__New(mesh(squareAt(2, 1), {0, 2, 1, 0, 3, 2})));
  Owned<Light> a(&AmbientLight__New(vec3f(0.25f, 0, 0))->base.base);
  Owned<Light> b(&AmbientLight__New(vec3f(0.5f, 0, 0))->base.base);
  EnvironmentLight* env[2] = {reinterpret_cast<EnvironmentLight*>(a.get()),
                              reinterpret_cast<EnvironmentLight*>(b.get())};
  const Light* l = &portal->base;
  EXPECT_EQ(Light_getShape(l), nullptr);
  const DifferentialGeometry dg = shadingPoint(vec3f(0.1f, 0.2f, 0), kUp);
  Step1Sample step{};
  vfloat u(0.2f, 0.4f, 0.6f, 0.8f), dist, envPdf;
  l->sampleS1(l, step, vvec2f(vfloat(0.3f), vfloat(0.6f)), u, vbool(true));
  Sample3f wi = untouchedSample();
  const vvec3f L = l->sampleS2p(l, dg, wi, dist, step, env, 2, envPdf, vbool(true));
  const vfloat sumPdf = a->pdf(a.get(), dg, wi.v, vbool(true)) + b->pdf(b.get(), dg, wi.v, vbool(true));
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(L.x[k], 0.75f);
    EXPECT_FLOAT_EQ(envPdf[k], sumPdf[k]);
  }
  // A ray from the shading point along the sample hits the portal where
  // the sample lies, and the hit carries the sample's density.
  RTCRay ray{};
  ray.org = dg.P;
  ray.dir = wi.v;
  ray.tfar = dist;
  ray.u = vfloat(0.25f);
  ray.v = vfloat(0.25f);
  ray.Ng = vvec3f(vfloat(0), vfloat(0), vfloat(-1));
  const vvec3f hit = dg.P + wi.v * dist;
  for (int k = 0; k < 4; ++k) ray.primID[k] = (hit.x[k] - hit.y[k] > 0.0f) ? 1 : 0; // the diagonal splits them
  ray.geomID = vint(0);
  ray.instID = vint(-1);
  DifferentialGeometry h = dg;
  h.material = reinterpret_cast<Material*>(uintptr_t(16));
  PortalLight__postIntersect(portal.get(), ray, h);
  EXPECT_EQ(h.material, nullptr);
  const vfloat p2 = PortalLight__pdf2(portal.get(), dg.P, hit, ray.primID);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(h.portalPdf[k], p2[k], 1e-4 * p2[k]);
    EXPECT_NEAR(p2[k], wi.pdf[k], 1e-3 * wi.pdf[k]);
  }
  // Seen from above (behind the portal's side) there is no density.
  EXPECT_EQ(PortalLight__pdf2(portal.get(), vvec3f(vfloat(0), vfloat(0), vfloat(5)), hit, ray.primID)[0], 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightKinds), SkyConstantsAndUpdate) {
  Image* first = image3f(8, 4, [](int, int) { return vec3f(1); });
  Owned<SkyModelLight> s(sky(first, true));
  EXPECT_EQ(s->sunRadius, 0.009075712f);
  EXPECT_EQ(s->sunSolidAngle, 2.5876134e-4f);
  EXPECT_EQ(s->sunCosRadius, 0.9999588f);
  EXPECT_EQ(s->base.base.lightType, 12);
  Light* l = &s->base.base;
  // Sun draws lie within the disc with density 0.5 · selection / Ω.
  l->selectionProbability = 0.5f;
  Stream rng(2);
  const float omega = 2 * 3.14159265f * (1 - std::cos(0.009075712));
  for (int i = 0; i < 500; ++i) {
    Sample3f wi;
    vfloat dist;
    l->sample(l, shadingPoint(vec3f(0), kUp), wi, dist, rng.pairs(), vfloat(0.5f) + rng.lanes() * vfloat(0.5f),
              vbool(true));
    for (int k = 0; k < 4; ++k) {
      ASSERT_GE(dot(lane(wi.v, k), -s->sunDirection), std::cos(0.009075712f) - 1e-6f);
      ASSERT_NEAR(wi.pdf[k], 0.5f * 0.5f / omega, 1e-3f * wi.pdf[k]);
    }
  }
  l->selectionProbability = 1.0f;
  // The image term is weighed by the albedo.
  const vvec3f down(vfloat(0), vfloat(0), vfloat(1));
  EXPECT_NEAR(l->eval(l, shadingPoint(vec3f(0), kUp), down, vbool(true)).y[0], 0.4f, 1e-5);
  Image* second = image3f(16, 8, [](int, int) { return vec3f(2); });
  RefCount__IncRef(second);
  const AffineSpace3f f = identityFrame();
  const float t = 4, one = 1, e = 0.5f, az = 0;
  const vec3f albedo(1), sun(0, 0, -1), rad(10);
  const bool visible = false;
  SkyModelLight_Update(s.get(), &f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &t, &albedo.x, &one, &one, &e, &az, &visible, &sun.x,
                       second, &rad.x);
  EXPECT_EQ(s->width, 16);
  EXPECT_EQ(countOf(second), 2);
  EXPECT_NEAR(l->eval(l, shadingPoint(vec3f(0), kUp), down, vbool(true)).y[0], 2.0f, 1e-5);
  EXPECT_NEAR(l->power(l, sphereOf(vec3f(0), 1)).x, (4 * 3.14159265f * 2 + 2.5876134e-4f * 10) * 3.14159265f, 1e-3);
  RefCount__DecRef(second);
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
