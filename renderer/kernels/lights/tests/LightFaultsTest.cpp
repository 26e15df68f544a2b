// The lights stay black and finite where their inputs leave nothing to
// light, hold their references in any release order, and give the pinned
// values of their constants.

#include <gtest/gtest.h>

#include <csignal>

#include "lights/Emitter.h"
#include "lights/EnvironmentMap.h"
#include "lights/tests/LightCases.h"

extern "C" {
void* Emitter__Create();
// Vectors cross this C interface as a pointer to their first float, so the tests pass &L.x or
// &f.vx.x and rely on the components lying next to each other in memory.
void Emitter__Update(void* material, const float* radiance, float intensity, float cameraIntensity, void* texture,
                     const float* offset, const float* scale);
void* Emitter__AddLight(void* material, void* shape);
void* Emitter_GetLight(void* material);
void HDRILight__Update(void* light, const float* vx, const float* vy, const float* vz, const float* p,
                       const float* scale, void* image, bool hemisphere);
void IESPointLight__Update(void* light, const float* vx, const float* vy, const float* vz, const float* p,
                           const float* position, const float* intensity, void* helper);
void* MeshEmitterLight__new(void* shape, const float* color, void* texture, const float* offset, const float* scale,
                            void* opacity, const float* opacityOffset, const float* opacityScale,
                            const float* intensity, const float* cameraIntensity);
void MeshEmitterLight__Update(void* light, void* shape, const float* color, void* texture, const float* offset,
                              const float* scale, void* opacity, const float* opacityOffset, const float* opacityScale,
                              const float* intensity, const float* cameraIntensity);
}

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

class ZELVIN_ISA_SUITE(LightFaults) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

bool finite(const vvec3f& v) {
  // One bad component in one of the four lanes fails the whole value, so a fault cannot hide
  // behind healthy lanes.
  for (int k = 0; k < 4; ++k)
    if (!std::isfinite(v.x[k]) || !std::isfinite(v.y[k]) || !std::isfinite(v.z[k])) return false;
  return true;
}
bool finite(const vfloat& v) {
  for (int k = 0; k < 4; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}
// Adds all lanes and channels into one number. Zero means black as long as no negative part
// cancels a positive one, and a NaN in any lane carries through and fails an equality check.
float sum(const vvec3f& v) {
  float s = 0;
  for (int k = 0; k < 4; ++k) s += v.x[k] + v.y[k] + v.z[k];
  return s;
}

// Every slot of the light, over a few samples: finite, and black when `dark`.
void expectFiniteEverywhere(const Light* l, bool dark) {
  const DifferentialGeometry dg = shadingPoint(kShadePoint, kUp);
  const RTCBoundingSphere sphere = sphereOf(vec3f(0), 4);
  Stream rng(1);
  // With four lanes per round this gives 256 draws per light.
  for (int i = 0; i < 64; ++i) {
    Sample3f wi;
    // The outputs start at zero because a light may leave them unwritten in lanes where it has
    // nothing to give, as the empty portal does below. The finiteness checks would otherwise read
    // uninitialised floats.
    wi.v = vvec3f(vfloat(0.0f));
    wi.pdf = vfloat(0.0f);
    vfloat dist(0.0f), cosine(0.0f), density(0.0f);
    const vvec3f L = l->sample(l, dg, wi, dist, rng.pairs(), rng.lanes(), vbool(true));
    RTCRay ray{};
    const vvec3f E =
        l->emit(l, sphere, rng.pairs(), rng.pairs(), rng.lanes(), rng.lanes(), ray, cosine, density, vbool(true));
    // A fatal assertion leaves only this helper, not the test that called it, so the remaining
    // lights in the table are still checked after one fails.
    ASSERT_TRUE(finite(L) && finite(wi.pdf) && finite(E) && finite(density) && finite(cosine) && finite(wi.v));
    if (dark) {
      // Sampling and emission are judged together: a dark light must return nothing on either
      // path.
      ASSERT_EQ(sum(L) + sum(E), 0.0f);
    }
  }
  const vec3f P = l->power(l, sphere);
  // One sum covers the three channels, since an infinity or NaN in any of them makes the sum
  // non-finite too.
  EXPECT_TRUE(std::isfinite(P.x + P.y + P.z));
  if (dark) {
    EXPECT_EQ(P.x + P.y + P.z, 0.0f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), DegenerateInputsAreBlackNeverNaN) {
  const vec3f zero(0), L(1, 2, 3);
  struct Case {
    const char* name;
    // Construction is deferred, so each light is built inside the loop, under its own trace and
    // directly into its owner. The lambdas capture zero and L by reference and must run before the
    // test returns.
    std::function<Light*()> make;
    // False asks only for finite results; true also demands zero radiance, emission and power.
    bool dark;
  } cases[] = {
      {"directional without direction", [&] { return &DirectionalLight__New(zero, L)->base; }, true},
      {"distant without direction", [&] { return &DistantLight__New(zero, L, 0.5f)->base.base; }, true},
      // A spot without direction has no lit cone; its emission is defined.
      {"spot without direction", [&] { return &SpotLight__New(vec3f(0, 0, 2), zero, L, 30, 60)->base; }, false},
      {"spot with outer angle 0", [&] { return &SpotLight__New(vec3f(0, 0, 2), vec3f(0, 0, -1), L, 0, 0)->base; },
       false},
      {"point at the shading point", [&] { return &PointLight__New(kShadePoint, L)->base; }, false},
      {"triangle without area",
       [&] { return &TriangleLight__New(vec3f(0, 0, 1), vec3f(1, 0, 1), vec3f(2, 0, 1), L)->base.base; }, true},
      {"emitter mesh without triangles",
       [&] {
         // Colour and both intensities are non-zero and there are no textures, so black can only
         // come from the geometry.
         MeshEmitterParams p{L, nullptr, vec2f(0), vec2f(1), nullptr, vec2f(0), vec2f(1), 1, 1};
         // The mesh keeps its four corners but has an empty index list, so there are vertices and
         // no triangle to choose.
         return &MeshEmitterLight__New(mesh(squareAt(1, 1), {}), p)->base.base;
       },
       true},
      {"emitter triangle without area",
       [&] {
         MeshEmitterParams p{L, nullptr, vec2f(0), vec2f(1), nullptr, vec2f(0), vec2f(1), 1, 1};
         // All three vertices lie on the line y = 0, z = 1, so the edges are parallel, their cross
         // product is zero and there is no normal to normalise.
         return &MeshEmitterLight__New(mesh({vec3f(0, 0, 1), vec3f(1, 0, 1), vec3f(2, 0, 1)}, {0, 1, 2}), p)->base.base;
       },
       true},
      {"portal without triangles", [&] { return &PortalLight__New(mesh(squareAt(1, 1), {}))->base; }, true},
      {"hdri of negative and NaN pixels",
       [&] {
         const AffineSpace3f f = identityFrame();
         // Column 2 is NaN in every row, row 1 is negative elsewhere, and the rest is 0.5. Some
         // light is left, which is why this case asks for finite values and not for black.
         Image* image =
             image3f(8, 4, [](int x, int y) { return x == 2 ? vec3f(NAN) : (y == 1 ? vec3f(-5.0f) : vec3f(0.5f)); });
         return static_cast<Light*>(HDRILight__new(&f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &L.x, image, false));
       },
       false},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to every failure message raised in this round, including those
    // from inside the helper.
    SCOPED_TRACE(c.name);
    Owned<Light> light(c.make());
    expectFiniteEverywhere(light.get(), c.dark);
  }
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), EmptyMeshesSampleNothing) {
  Owned<PortalLight> portal(PortalLight__New(mesh(squareAt(1, 1), {})));
  const Light* l = &portal->base;
  Step1Sample step{};
  // The value 9 marks outputs that an empty portal must leave alone, so a stray write shows up as
  // a changed number.
  step.position = vvec3f(vfloat(9.0f));
  vfloat u(0.5f), dist(9.0f), envPdf(9.0f);
  l->sampleS1(l, step, vvec2f(vfloat(0.5f)), u, vbool(true));
  EXPECT_EQ(step.position.x[0], 9.0f);
  Sample3f wi;
  wi.v = vvec3f(vfloat(9.0f));
  wi.pdf = vfloat(9.0f);
  const DifferentialGeometry dg = shadingPoint(kShadePoint, kUp);
  // The environment list is null with a count of 0. Black is returned, while the density and the
  // environment density keep the caller's 9, so a caller has to go by the radiance and not by the
  // density.
  EXPECT_EQ(sum(l->sampleS2p(l, dg, wi, dist, step, nullptr, 0, envPdf, vbool(true))), 0.0f);
  EXPECT_EQ(wi.pdf[0], 9.0f);
  EXPECT_EQ(envPdf[0], 9.0f);
  vvec3f normal(vfloat(9.0f));
  const Sample3f at = PortalLight__samplePosition(portal.get(), vvec2f(vfloat(0.5f)), u, normal);
  // Position sampling behaves differently from the two-step path: it reports an explicit zero
  // density for the empty mesh.
  EXPECT_EQ(at.pdf[0], 0.0f);
  // Index 0 is already out of range for a mesh without triangles, yet the answer has to be a plain
  // zero density.
  EXPECT_EQ(PortalLight__pdf2(portal.get(), vvec3f(vfloat(0.0f)), vvec3f(vfloat(1.0f)), vint(0))[0], 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), PortalPositionsCarryTheirAreaDensity) {
  // Two triangles of areas 0.5 and 4.5, each chosen half of the time.
  Owned<PortalLight> portal(PortalLight__New(
      mesh({vec3f(0, 0, 1), vec3f(1, 0, 1), vec3f(0, 1, 1), vec3f(2, 2, 1), vec3f(5, 2, 1), vec3f(2, 5, 1)},
           {0, 1, 2, 3, 4, 5})));
  vvec3f normal;
  // With two triangles the 1D sample picks by halves: 0.2 and 0.4 fall on the first, 0.6 and 0.9
  // on the second.
  const Sample3f at =
      PortalLight__samplePosition(portal.get(), vvec2f(vfloat(0.3f)), vfloat(0.2f, 0.4f, 0.6f, 0.9f), normal);
  EXPECT_NEAR(at.pdf[0], 1.0f, 1e-6); // 1 / (2 · 0.5)
  // The second triangle has area 4.5, so the density is 1 / (2 · 4.5) = 1/9.
  EXPECT_NEAR(at.pdf[2], 1.0f / 9.0f, 1e-6);
  // The normal is not unit length. It is the cross product of edges (3, 0, 0) and (0, 3, 0), twice
  // the area, and therefore 9.
  EXPECT_NEAR(normal.z[3], 9.0f, 1e-5);
  // The triangles do not overlap in x: the first spans 0 to 1 and the second 2 to 5, so x alone
  // tells which one was chosen.
  EXPECT_LT(at.v.x[1], 1.0f);
  EXPECT_GT(at.v.x[3], 2.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), PoleDrawsOfAnIesProfileStartNoPath) {
  // The intensity is 1 everywhere, so a black lane cannot be blamed on a dark spot in the profile.
  std::vector<float> intensity(size_t(kIESWidth) * kIESHeight, 1.0f), weights(intensity.size(), 0.0f);
  for (int x = 0; x < kIESWidth; ++x) weights[size_t(x)] = 1.0f; // all weight in row 0
  void* image = FloattImage__new(kIESWidth, kIESHeight, intensity.data(), true);
  const float factor = 1, angle = 3.14159265f;
  Owned<IESPointLight> light(IESPointLight__New(
      identityFrame(), vec3f(0), vec3f(1),
      static_cast<IESHelper*>(IESPointLight__create_helper(image, weights.data(), &factor, &angle))));
  RTCRay ray{};
  vfloat cosine, density;
  const Light* l = &light->base;
  // Lanes 0 and 1 draw exactly 0 in the second coordinate, which lands on the pole, and lanes 2
  // and 3 land inside row 0. The pole must give zero radiance with zero density, not a division by
  // zero.
  const vvec3f E = l->emit(l, sphereOf(vec3f(0), 1), vvec2f(vfloat(0.3f), vfloat(0.0f, 0.0f, 0.5f, 0.9f)),
                           vvec2f(vfloat(0.5f)), vfloat(0), vfloat(0), ray, cosine, density, vbool(true));
  EXPECT_TRUE(finite(E) && finite(density));
  EXPECT_EQ(E.x[0], 0.0f);
  EXPECT_EQ(density[0], 0.0f);
  EXPECT_GT(density[2], 0.0f);
  EXPECT_LT(ray.dir.z[2], -0.99f); // row 0 sends light down -z
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), IesHelpersAreHeldByEveryLightThatUsesThem) {
  std::vector<float> ones(size_t(kIESWidth) * kIESHeight, 1.0f);
  Owned<FloatImage> image(FloattImage__new(kIESWidth, kIESHeight, ones.data(), true));
  const float factor = 1, angle = 3.14159265f;
  auto helper = [&] {
    return static_cast<IESHelper*>(IESPointLight__create_helper(image.get(), ones.data(), &factor, &angle));
  };
  const AffineSpace3f f = identityFrame();
  const vec3f p(0), I(1);
  // The two rounds differ only in which light is released first, the updated original or its copy.
  for (int order = 0; order < 2; ++order) {
    IESHelper* first = helper();
    IESPointLight* a = IESPointLight__New(f, p, I, first);
    RefCount__IncRef(a);
    // The transformed copy shares the helper instead of building its own, hence the count of 2
    // below.
    Light* b = a->base.transform(&a->base, f);
    RefCount__IncRef(b);
    EXPECT_EQ(countOf(first), 2);
    IESHelper* second = helper();
    // The update moves only the original to the new helper. The copy still holds the first one, so
    // each helper ends with one reference.
    IESPointLight__Update(a, &f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &p.x, &I.x, second);
    EXPECT_EQ(countOf(first), 1);
    EXPECT_EQ(countOf(second), 1);
    EXPECT_EQ(countOf(image.get()), 3); // the test and both helpers
    if (order == 0) {
      RefCount__DecRef(a);
      RefCount__DecRef(b);
    } else {
      RefCount__DecRef(b);
      RefCount__DecRef(a);
    }
    // Back to the test's own reference: both helpers are gone and each gave up its hold on the
    // image, whatever the order.
    EXPECT_EQ(countOf(image.get()), 1);
  }
  // Without a weight table no helper is made, and the caller gets null.
  EXPECT_EQ(IESPointLight__create_helper(image.get(), nullptr, &factor, &angle), nullptr);
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), UpdatersHoldTheNewImageBeforeDroppingTheOld) {
  const AffineSpace3f f = identityFrame();
  const vec3f scale(1);
  Image* image = image3f(8, 4, [](int, int) { return vec3f(1); });
  Owned<HDRILight> light(HDRILight__new(&f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &scale.x, image, false));
  // A new object starts uncounted, so this 1 is the light's own reference and the test holds none.
  EXPECT_EQ(countOf(image), 1);
  // The same image is passed in again while the light has its only reference. Releasing before
  // holding would take the count to zero and free the image just as the light is about to keep it.
  HDRILight__Update(light.get(), &f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &scale.x, image, true);
  EXPECT_EQ(countOf(image), 1);
  EXPECT_EQ(light->image->width, 8u);
  EXPECT_TRUE(light->hemisphere);
  // The copy shares the distribution and keeps the image alive.
  Light* copy = light->base.base.transform(&light->base.base, f);
  RefCount__IncRef(copy);
  EXPECT_EQ(reinterpret_cast<HDRILight*>(copy)->distribution, light->distribution);
  EXPECT_EQ(countOf(image), 2);
  RefCount__DecRef(copy);
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), TheEmitterGivesBackTheLightsItForgets) {
  Owned<Material> emitter(Emitter__Create());
  // A fresh emitter asks for no light; the update with a non-zero radiance below turns that on.
  EXPECT_FALSE(emitter->requireLight);
  const vec3f L(1, 1, 1);
  const vec2f zero(0), one(1);
  Emitter__Update(emitter.get(), &L.x, 2, 3, nullptr, &zero.x, &one.x);
  EXPECT_TRUE(emitter->requireLight);
  Owned<Shape> a(mesh(squareAt(1, 1), {0, 1, 2})), b(mesh(squareAt(2, 1), {0, 1, 2}));
  AreaLight* made = Emitter__AddNewLight(emitter.get(), a.get());
  // A second request returns the light that already exists, still bound to the first shape, and
  // ignores the shape passed in.
  EXPECT_EQ(Emitter__AddNewLight(emitter.get(), b.get()), made);
  EXPECT_EQ(Light_getShape(&made->base), a.get());
  // The extra reference keeps the light alive after the emitter lets go, so its count can still be
  // read.
  RefCount__IncRef(made);
  EXPECT_EQ(countOf(made), 2);
  void* first = Emitter__AddLight(emitter.get(), b.get());
  void* second = Emitter__AddLight(emitter.get(), b.get());
  // Unlike the call above, each of these makes a new light and replaces the last. The first
  // pointer is only compared, not followed, because the emitter may have released it by now.
  EXPECT_NE(first, second);
  EXPECT_EQ(Emitter_GetLight(emitter.get()), second);
  EXPECT_EQ(countOf(made), 1); // only the test's
  Emitter__Update(emitter.get(), &L.x, 2, 3, nullptr, &zero.x, &one.x);
  // An update also drops the current light, so a light must be added again afterwards.
  EXPECT_EQ(Emitter_GetLight(emitter.get()), nullptr);
  RefCount__DecRef(made);
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), MeshEmitterUpdateRecomputesItsTriangles) {
  const vec3f c(1, 0.5f, 0.25f);
  const vec2f zero(0), one(1);
  const float intensity = 2, camera = 5;
  // The small square has side 1 and two triangles, area 1 in total. The large one has side 2 but
  // only one triangle, half of 4, so area 2.
  Owned<Shape> small(mesh(squareAt(1, 0.5f), {0, 1, 2, 0, 2, 3})), large(mesh(squareAt(1, 1), {0, 1, 2}));
  Owned<MeshEmitterLight> light(MeshEmitterLight__new(small.get(), &c.x, nullptr, &zero.x, &one.x, nullptr, &zero.x,
                                                      &one.x, &intensity, &camera));
  EXPECT_NEAR(light->totalArea, 1.0f, 1e-6);
  const Light* l = &light->base.base;
  // Power is π · intensity · colour · area, here π · 2 · 1 · 1 in the red channel.
  EXPECT_NEAR(l->power(l, sphereOf(vec3f(0), 1)).x, 3.14159265f * 2 * 1, 1e-5);
  MeshEmitterLight__Update(light.get(), large.get(), &c.x, nullptr, &zero.x, &one.x, nullptr, &zero.x, &one.x,
                           &intensity, &camera);
  EXPECT_EQ(light->numTriangles, 1);
  EXPECT_NEAR(light->totalArea, 2.0f, 1e-6);
  // The update let go of the old shape, leaving the test's reference alone.
  EXPECT_EQ(countOf(small.get()), 1);
  // Le weighs camera lanes by the second factor.
  const AreaLight* area = &light->base;
  const vvec3f Le =
      area->Le(area, shadingPoint(vec3f(0), kUp), vvec3f(vfloat(0.0f)), vbool(true, false, true, false), vbool(true));
  // Lane 0 is a camera lane and gives red 1 · 5; lane 1 is not and gives 1 · 2.
  EXPECT_FLOAT_EQ(Le.x[0], 5.0f);
  EXPECT_FLOAT_EQ(Le.x[1], 2.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), PinnedValues) {
  const DifferentialGeometry origin = shadingPoint(vec3f(0), kUp);
  {
    // Angles 30 and 60: full on the axis, about 0.74 at 20°, dark at 40°.
    Owned<Light> spot(&SpotLight__New(vec3f(0, 0, 1), vec3f(0, 0, -1), vec3f(1), 30, 60)->base);
    const float t20 = 20 * 3.14159265f / 180, t40 = 40 * 3.14159265f / 180;
    Sample3f wi;
    vfloat dist;
    // The light hangs one unit above the plane of these points, so x = tan(angle) puts each point
    // at exactly that angle from the axis.
    const vvec3f P(vfloat(0, std::tan(t20), std::tan(t40), 0), vfloat(0.0f), vfloat(0.0f));
    DifferentialGeometry dg = origin;
    dg.P = P;
    const vvec3f L = spot->sample(spot.get(), dg, wi, dist, vvec2f(vfloat(0.0f)), vfloat(0.0f), vbool(true));
    EXPECT_NEAR(L.x[0], 1.0f, 1e-6);
    // The angles are full openings, so the half-angles are 15° and 30°. A ramp linear in the
    // cosine gives (0.9397 - 0.8660) / (0.9659 - 0.8660) ≈ 0.737. For the same reason 40° is
    // already dark although it is below 60.
    EXPECT_NEAR(L.x[1], 0.74f, 0.005f);
    EXPECT_EQ(L.x[2], 0.0f);
  }
  {
    Owned<Light> distant(&DistantLight__New(vec3f(0, 0, -1), vec3f(1), 0.5f)->base.base);
    // The 0.5 is a half-angle in degrees: 1 / (2π · (1 - cos 0.5°)) ≈ 4180. The query direction is
    // +z because it points towards the light, against the -z in which the light travels.
    EXPECT_NEAR(distant->pdf(distant.get(), origin, vvec3f(vfloat(0), vfloat(0), vfloat(1)), vbool(true))[0], 4180, 2);
  }
  {
    // The sun half: 0.5 over the disc's solid angle, with the selection probability.
    Owned<Image> image(image3f(8, 4, [](int, int) { return vec3f(1); }));
    Owned<SkyModelLight> s(sky(image.get(), true));
    Light* l = &s->base.base;
    Sample3f wi;
    vfloat dist;
    // A 1D sample of 0.5 already belongs to the sun half, and the 2D sample (0, 0) lands on the
    // centre of the disc.
    l->sample(l, origin, wi, dist, vvec2f(vfloat(0.0f)), vfloat(0.5f), vbool(true));
    EXPECT_NEAR(wi.pdf[0], 1932, 1);
    EXPECT_NEAR(dot(lane(wi.v, 0), -s->sunDirection), 1.0f, 1e-6);
    l->selectionProbability = 0.25f;
    l->sample(l, origin, wi, dist, vvec2f(vfloat(0.0f)), vfloat(0.7f), vbool(true));
    // The selection probability scales the density directly, 1932 · 0.25 = 483. The other 1D
    // sample, 0.7, is still in the sun half and changes nothing.
    EXPECT_NEAR(wi.pdf[0], 1932 * 0.25f, 0.3f);
    // The visible disc is 0.00024 of the sun radiance, over the sky.
    const vvec3f e = l->eval(l, origin, vvec3f(-s->sunDirection), vbool(true));
    // The disc adds 0.216 to a sky of 0.5, about 0.716 in all. The selection probability is still
    // 0.25 here and must not enter the radiance.
    EXPECT_NEAR(e.x[0], 0.5f + 0.00024f * 900, 1e-3);
  }
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), TransformedSkiesTurnTheirSun) {
  Owned<Image> image(image3f(8, 4, [](int, int) { return vec3f(1); }));
  Owned<SkyModelLight> s(sky(image.get(), true));
  // A quarter turn about z.
  const AffineSpace3f turn{vec3f(0, 1, 0), vec3f(-1, 0, 0), vec3f(0, 0, 1), vec3f(0)};
  Light* copy = s->base.base.transform(&s->base.base, turn);
  // The copy comes back uncounted, so the test takes a reference before using it and drops that
  // reference at the end.
  RefCount__IncRef(copy);
  const vec3f d = s->sunDirection, turned = reinterpret_cast<SkyModelLight*>(copy)->sunDirection;
  // The turn maps (x, y, z) to (-y, x, z), so the sun direction must follow the same swap.
  EXPECT_NEAR(turned.x, -d.y, 1e-6);
  EXPECT_NEAR(turned.y, d.x, 1e-6);
  EXPECT_NEAR(turned.z, d.z, 1e-6);
  RefCount__DecRef(copy);
}

// A portal point facing +z with every proposal crossing it.
struct PortalCall {
  Sample3f point;
  vvec3f normal;
  vvec2f proposals[16];
  vfloat choices[16];
  PortalCall() {
    point.v = vvec3f(vfloat(0.0f));
    point.pdf = vfloat(2.0f);
    normal = vvec3f(vfloat(0), vfloat(0), vfloat(-1));
    Stream rng(4);
    // Fills both arrays to their full length of 16, which is also the largest count the lights
    // accept.
    for (int k = 0; k < 16; ++k) {
      proposals[k] = rng.pairs();
      choices[k] = rng.lanes();
    }
  }
  vvec3f run(const Light* l, int n, RTCRay& ray, vfloat& cosine, vfloat& density) const {
    const vptr<const vvec2f> s(proposals);
    const vptr<const vfloat> c(choices);
    // The choice sample is fixed at 0.37 and the proposals are stored, so two runs on one light
    // differ only by what the test changed in between.
    return l->emitWithPortals(l, point, normal, s, vfloat(0.37f), n, c, 0.0f, ray, cosine, density, vbool(true));
  }
};

TEST_F(ZELVIN_ISA_SUITE(LightFaults), PortalEmissionIgnoresTheSelectionProbability) {
  // Brightness rises with the column, so the proposals differ in value and a wrong weighting
  // between them would show.
  Owned<Image> image(image3f(8, 4, [](int x, int) { return vec3f(1.0f + float(x)); }));
  Owned<SkyModelLight> s(sky(image.get(), false));
  Owned<HDRILight> h(hdri(false));
  const PortalCall call;
  for (Light* l : {&s->base.base, &h->base.base}) {
    RTCRay ray{};
    vfloat cosine, density;
    l->selectionProbability = 1;
    const vvec3f full = call.run(l, 8, ray, cosine, density);
    l->selectionProbability = 1.0f / 12;
    const vvec3f shared = call.run(l, 8, ray, cosine, density);
    EXPECT_GT(sum(full), 0.0f);
    // The tolerance is relative to the full value. A factor of 1/12 slipping into the radiance
    // would exceed it by far.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(shared.x[k], full.x[k], 1e-4 * std::fabs(full.x[k]));
    // The density returned is that of the portal point, set to 2 in the call, and does not depend
    // on the proposals.
    EXPECT_EQ(density[0], 2.0f);
    // No proposals: black, only the cosine written.
    RTCRay untouched{};
    // Non-zero markers in the ray length and the density reveal any write when there is nothing to
    // choose from.
    untouched.tfar = 5;
    vfloat d2(7.0f), c2(0.0f);
    EXPECT_EQ(sum(call.run(l, 0, untouched, c2, d2)), 0.0f);
    EXPECT_EQ(d2[0], 7.0f);
    EXPECT_EQ(c2[0], 1.0f);
    EXPECT_EQ(untouched.tfar[0], 5.0f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(LightFaults), MoreThanSixteenProposalsAbort) {
  Owned<HDRILight> h(hdri(false));
  const PortalCall call;
  RTCRay ray{};
  vfloat cosine, density;
  // Sixteen proposals must still work, which fixes the limit as inclusive.
  call.run(&h->base.base, 16, ray, cosine, density);
  // The call runs in a child process, so the abort does not end the test program. The arrays hold
  // 16 entries, so the count has to be refused before a seventeenth is read.
  EXPECT_EXIT(call.run(&h->base.base, 17, ray, cosine, density), ::testing::KilledBySignal(SIGABRT), "");
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
