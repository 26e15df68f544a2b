// Sampling a composited BRDF: the short form's choice by weight and the
// tracing form's flags, densities and continuation rays.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brdfs/CompositedBRDFSample.h"
#include "brdfs/DielectricReflection.h"
#include "brdfs/DielectricTransmission.h"
#include "brdfs/Lambertian.h"
#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/Reflection.h"
#include "brdfs/tests/LobeProbe.h"
#include "core/renderer/tests/SceneFixture.h"

ZELVIN_KERNEL_BEGIN
namespace {

using probe::lanes;

// Shared setting: a hit with its normal along +z, viewed straight down that normal. The composite
// is built anew by compose before each round of sampling.
class ZELVIN_ISA_SUITE(CompositedSample) : public ::testing::Test {
protected:
  ForceThisBuild build;
  std::unique_ptr<CompositedBRDF> brdf{new CompositedBRDF()};
  DifferentialGeometry dg = probe::hitWithNormal(vec3f(0, 0, 1));
  const vvec3f wo = lanes(vec3f(0, 0, 1));
  const vvec2f s{vfloat(0.3f), vfloat(0.25f)}; // cosine sampling: cos θ 0.5

  // Order matters: a component's place in the list is the index the tracing form reports. The
  // components are held by address, so they must live as long as the composite is sampled.
  void compose(std::initializer_list<const BRDF*> components) {
    CompositedBRDF__clear(*brdf);
    for (const BRDF* c : components) CompositedBRDF__add(*brdf, c);
  }
  struct Short {
    vvec3f value;
    Sample3f wi;
    vint kind;
  };
  // Direction, density and kind start at values no sample yields (9, −1, −1), so a test can tell
  // an untouched output from a written one.
  Short shortForm(const vfloat& ss, uint32_t allowed = BRDF_ALL) {
    Short r;
    r.wi.v = lanes(vec3f(9, 9, 9));
    r.wi.pdf = vfloat(-1.0f);
    r.kind = vint(-1);
    r.value = CompositedBRDF__sample(*brdf, wo, dg, r.wi, r.kind, s, ss, allowed, vbool(true));
    return r;
  }
};

TEST_F(ZELVIN_ISA_SUITE(CompositedSample), ShortFormChoosesByWeight) {
  Lambertian a{}, b{}, black{};
  Lambertian__Constructor(a, vec3f(0.6f));
  Lambertian__Constructor(b, vec3f(0.6f));
  Lambertian__Constructor(black, vec3f(0.0f));
  // cos θ / π for the cosine 0.5 that s.y = 0.25 draws, about 0.159.
  const float cosOverPi = 0.5f * 0.318309873f;

  compose({});
  Short r = shortForm(vfloat(0.5f));
  EXPECT_EQ(r.wi.pdf[0], -1.0f) << "nothing written";
  EXPECT_EQ(r.kind[0], -1);

  // With one component the choice has probability 1, so even ss = 0.9 returns its plain density.
  compose({&a.base});
  r = shortForm(vfloat(0.9f));
  EXPECT_NEAR(r.value.x[0], 0.6f * cosOverPi, 1e-6f);
  EXPECT_NEAR(r.wi.pdf[0], cosOverPi, 1e-6f);
  EXPECT_EQ(r.kind[0], int(DIFFUSE_REFLECTION));

  // Equal weights: ss ≤ 0.5 takes the first, with half its density.
  compose({&a.base, &b.base});
  for (float ss : {0.0f, 0.25f, 0.5f, 0.75f, 0.999f}) {
    r = shortForm(vfloat(ss));
    // Both lobes are alike, so the density is 0.5 · 0.159 = 0.080 whichever is taken; the check is
    // on the probability being multiplied in.
    EXPECT_NEAR(r.wi.pdf[0], 0.5f * cosOverPi, 1e-6f) << ss;
  }

  // A black first component: the second takes every ss with its own density.
  compose({&black.base, &b.base});
  // ss = 0 is the edge case: a plain comparison with the running sum would stop at the black
  // component, whose sum is also 0.
  for (float ss : {0.0f, 0.5f}) {
    r = shortForm(vfloat(ss));
    EXPECT_NEAR(r.wi.pdf[0], cosOverPi, 1e-6f) << ss;
    EXPECT_NEAR(r.value.x[0], 0.6f * cosOverPi, 1e-6f);
  }

  // Only black: nothing written.
  compose({&black.base, &black.base});
  r = shortForm(vfloat(0.5f));
  EXPECT_EQ(r.wi.pdf[0], -1.0f);
  EXPECT_EQ(r.value.x[0], 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(CompositedSample), ShortFormSkipsKindsNotAllowed) {
  Reflection mirror{};
  Reflection__Constructor(mirror, vec3f(1));
  Lambertian diffuse{};
  Lambertian__Constructor(diffuse, vec3f(0.5f));
  compose({&mirror.base, &diffuse.base});
  // The mirror is the heavier component and comes first, yet it must take no share of ss once its
  // kind is ruled out.
  for (float ss : {0.0f, 0.99f}) {
    const Short r = shortForm(vfloat(ss), DIFFUSE_REFLECTION);
    EXPECT_EQ(r.kind[0], int(DIFFUSE_REFLECTION));
    EXPECT_NEAR(r.wi.pdf[0], 0.5f * 0.318309873f, 1e-6f) << "probability 1";
  }
  compose({&mirror.base});
  // No component of an allowed kind is left, so the kind keeps its starting −1.
  EXPECT_EQ(shortForm(vfloat(0.5f), DIFFUSE_REFLECTION).kind[0], -1);
}

// Mean value/density of the composite = the sum of the components'
// albedos: a plastic's Lambertian base and glossy coat.
TEST_F(ZELVIN_ISA_SUITE(CompositedSample), PlasticSamplesIntegrateToItsAlbedos) {
  Lambertian base{};
  Lambertian__Constructor(base, vec3f(0.5f));
  MicrofacetPlastic coat{};
  MicrofacetPlastic__Constructor(coat, 1.0f, 1.4f, 0.2f, vec3f(1));
  compose({&base.base, &coat.base});
  for (float angle : {0.0f, 45.0f, 80.0f}) {
    const vec3f w = probe::directionAt(vec3f(0, 0, 1), angle);
    // Choosing a component with probability p and dividing by p times its density averages to the
    // sum of the separate albedos, so each lobe is measured alone first.
    const float expected = probe::sampleGrid(&base.base, vec3f(0, 0, 1), w).meanWeight.x +
                           probe::sampleGrid(&coat.base, vec3f(0, 0, 1), w).meanWeight.x;
    double sum = 0;
    const int n = 128;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        Sample3f wi;
        vint kind;
        // Spreads the choice number independently of the grid. 13 is odd and n is 128, so along a
        // row of j each of the 128 values turns up once; the added 0.5 keeps ss strictly between 0
        // and 1.
        const float ss = (float((i * 7 + j * 13) % n) + 0.5f) / n;
        const vvec3f v = CompositedBRDF__sample(*brdf, lanes(w), dg, wi, kind,
                                                vvec2f(vfloat((i + 0.5f) / n), vfloat((j + 0.5f) / n)), vfloat(ss),
                                                BRDF_ALL, vbool(true));
        // Failed samples add nothing but still count in the division by n · n, as light lost below
        // the surface should.
        if (wi.pdf[0] > 0 && v.x[0] > 0) sum += v.x[0] / wi.pdf[0];
      }
    }
    EXPECT_NEAR(sum / (n * n), expected, 0.02f * expected) << angle;
  }
}

// The outputs of the tracing form, one slot per component. The probability starts at −1, so a
// result of 0 or more shows that it was written.
struct Tracing {
  vvec3f values[maxComponents];
  vint kinds[maxComponents];
  RTCRay rays[maxComponents];
  Sample3f samples[maxComponents];
  vbool crosses{false}, allSpecular{true};
  vfloat probability{-1.0f};
  vint index;
};

// A packet can hold lanes of several materials: sampling one material's
// composite leaves the other lanes' directions, densities and values alone.
TEST_F(ZELVIN_ISA_SUITE(CompositedSample), InactiveLanesKeepWhatTheyHold) {
  Lambertian diffuse{}, other{};
  Lambertian__Constructor(diffuse, vec3f(0.5f));
  Lambertian__Constructor(other, vec3f(0.25f));
  // Lanes 0 and 2 belong to this material; 1 and 3 stand for others in the same packet.
  const vbool mine(true, false, true, false);
  const vvec3f kept = lanes(vec3f(7, 8, 9));
  // One component leaves nothing to choose, while two need a choice by ss; the mask must hold in
  // both cases.
  for (size_t n : {1u, 2u}) {
    SCOPED_TRACE(n);
    compose(n == 1 ? std::initializer_list<const BRDF*>{&diffuse.base}
                   : std::initializer_list<const BRDF*>{&diffuse.base, &other.base});
    Sample3f wi;
    wi.v = kept;
    wi.pdf = vfloat(-1.0f);
    vint kind(-1);
    CompositedBRDF__sample(*brdf, wo, dg, wi, kind, s, vfloat(0.25f), BRDF_ALL, mine);
    for (int lane : {1, 3}) {
      EXPECT_EQ(wi.v.x[lane], 7.0f);
      EXPECT_EQ(wi.v.z[lane], 9.0f);
      EXPECT_EQ(wi.pdf[lane], -1.0f);
      EXPECT_EQ(kind[lane], -1);
    }
    // An active lane must have been written, or the checks above would pass on a call that did
    // nothing.
    EXPECT_GT(wi.pdf[0], 0.0f);

    Tracing t;
    for (size_t k = 0; k < n; ++k) {
      t.values[k] = kept;
      t.samples[k].v = kept;
      t.samples[k].pdf = vfloat(-1.0f);
      t.kinds[k] = vint(-1);
    }
    // The scene may be null here because no lane is active and so no ray has to be traced.
    t.index = CompositedBRDF__sample(*brdf, wo, dg, nullptr, t.values, t.kinds, t.crosses, t.allSpecular, t.rays, 0.25f,
                                     vfloat(0.0f), t.samples, t.probability, s, vfloat(0.25f), vint(0), vbool(false));
    for (size_t k = 0; k < n; ++k) {
      EXPECT_EQ(t.values[k].y[1], 8.0f) << "nothing active: nothing written";
      EXPECT_EQ(t.samples[k].pdf[2], -1.0f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(CompositedSample), TracingFormFlagsChoiceAndRays) {
  // A large triangle at z = 1 above the hit, facing it.
  using testing_frame::Owned;
  Owned<Scene> scene(testing_frame::newFlatScene({{vec3f(-10, -10, 1), vec3f(10, -10, 1), vec3f(0, 10, 1), nullptr}}));
  dg.P = lanes(vec3f(0, 0, 0));
  // Multiplied by the epsilon 0.25 passed below, this gives the ray start of 0.5 checked at the
  // end.
  dg.epsScale = vfloat(2.0f);
  DielectricReflection reflection{};
  DielectricReflection__Constructor(reflection, 1 / 1.4f, vec3f(1));
  DielectricTransmission refraction{};
  DielectricTransmission__Constructor(refraction, 1 / 1.4f, vec3f(1));
  Lambertian diffuse{}, black{};
  Lambertian__Constructor(diffuse, vec3f(0.5f));
  Lambertian__Constructor(black, vec3f(0));

  // One composite and its expected outcome. A negative probability means the exact figure is not
  // checked, just that it is positive.
  struct Case {
    std::string name;
    std::vector<const BRDF*> components;
    float ss;
    bool crosses, allSpecular;
    int index;
    float probability;
  };
  // Reflectance at normal incidence for index 1.4: (0.4 / 2.4)² = 0.0278.
  const float F = 0.0277778f;
  // For the glass pair the first share is 0.0278 / (0.0278 + 0.9722 · 1.96) = 0.0144, so ss = 0.01
  // picks the reflection and ss = 0.5 the refraction. The black_first case uses ss = 0 to show
  // that a weightless component is passed over, and none_valid expects index 0 with probability 0.
  const Case cases[] = {
      {"lambertian_alone", {&diffuse.base}, 0.7f, false, false, 0, 1.0f},
      {"glass_reflection",
       {&reflection.base, &refraction.base},
       0.01f,
       true,
       true,
       0,
       F / (F + (1 - F) * 1.96f)}, // refraction density 1/1.96
      {"glass_refraction", {&reflection.base, &refraction.base}, 0.5f, true, true, 1, -2.0f},
      {"diffuse_and_mirror", {&diffuse.base, &reflection.base}, 0.99f, false, false, 1, -2.0f},
      {"black_first", {&black.base, &diffuse.base, &reflection.base}, 0.0f, false, false, 1, -2.0f},
      {"none_valid", {&black.base, &black.base}, 0.5f, false, false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompositedBRDF__clear(*brdf);
    for (const BRDF* b : c.components) CompositedBRDF__add(*brdf, b);
    // Fresh for each case, so flags and densities from the last one cannot leak in.
    Tracing t;
    t.index =
        CompositedBRDF__sample(*brdf, wo, dg, scene.get(), t.values, t.kinds, t.crosses, t.allSpecular, t.rays, 0.25f,
                               vfloat(0.125f), t.samples, t.probability, s, vfloat(c.ss), vint(3), vbool(true));
    EXPECT_EQ(t.crosses[0], c.crosses);
    EXPECT_EQ(t.allSpecular[0], c.allSpecular);
    EXPECT_EQ(t.index[0], c.index);
    if (c.probability >= 0) {
      EXPECT_NEAR(t.probability[0], c.probability, 1e-5f);
    } else {
      EXPECT_GT(t.probability[0], 0.0f);
    }
    for (size_t k = 0; k < c.components.size(); ++k) {
      // The kind is reported for every component, black ones included.
      EXPECT_EQ(t.kinds[k][0], int(c.components[k]->type));
      // A component without a density has no continuation ray to look at.
      if (!(t.samples[k].pdf[0] > 0)) continue;
      // Rays are checked for all components that have a density, not just the chosen one.
      const RTCRay& ray = t.rays[k];
      EXPECT_EQ(ray.tnear[0], 0.5f) << "epsilon · error bound";
      EXPECT_EQ(ray.mask[0], 4) << "depth + 1";
      EXPECT_EQ(ray.time[0], 0.125f);
      // The origin stays exactly on the hit; the offset from the surface lies in tnear alone.
      EXPECT_EQ(ray.org.z[0], 0.0f);
      // Upward rays meet the triangle; the refracted one goes down and misses.
      EXPECT_EQ(ray.geomID[0], ray.dir.z[0] > 0 ? 0 : -1) << k;
    }
  }
}

} // namespace
ZELVIN_KERNEL_END
