// Every non-delta component over its parameters, two normals and wo at 0,
// 45 and 80 degrees: samples agree with eval and pdf, the mean sample
// weight equals the sphere integral of eval, pdf integrates to at most 1
// (1 where sample rejects nothing), the albedo stays at most 1, and the
// reflection lobes are reciprocal.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "brdfs/DielectricLayerLambertian.h"
#include "brdfs/Lambertian.h"
#include "brdfs/MicrofacetMetal.h"
#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/MicrofacetTransmission.h"
#include "brdfs/Minneart.h"
#include "brdfs/OrenNayar.h"
#include "brdfs/PaintLayersGround.h"
#include "brdfs/Specular.h"
#include "brdfs/TransLambertian.h"
#include "brdfs/Velvety.h"
#include "brdfs/tests/LobeProbe.h"
#include "core/tests/ThisBuild.h"

// Runs lobes that spread light over many directions through the numerical probes, then pins
// selected values to numbers worked by hand. lobeCases pairs a name and two expected properties
// with a function that builds the component inside a Lobes object and returns its base. The main
// test passes that pointer to sampleGrid, integrateSphere and reciprocityGap, so sample, eval and
// pdf are held against one another without a formula per lobe. The later tests cover what such
// agreement cannot show: refraction compared from both sides, the energy an interface keeps,
// orientation, rejected samples and absolute values.
ZELVIN_KERNEL_BEGIN
namespace {

using probe::lanes;

// Storage for one component of each kind.
struct Lobes {
  Lambertian lambertian;
  VaryingLambertian varyingLambertian;
  OrenNayar orenNayar;
  VaryingOrenNayar varyingOrenNayar;
  Minneart minneart;
  Velvety velvety;
  MicrofacetPlastic plastic;
  VaryingMicrofacetPlastic varyingPlastic;
  MicrofacetMetal metal;
  VaryingMicrofacetMetal varyingMetal;
  TransLambertian transLambertian;
  DielectricLayerLambertian layer;
  Specular specular;
  MicrofacetTransmission transmission;
  VaryingMicrofacetTransmission varyingTransmission;
  PaintLayersGround ground;
};

struct LobeCase {
  std::string name;
  // Builds into a member of the given Lobes and returns a pointer to it, so the pointer is good
  // only as long as that object. Cases that share a member, such as Velvety1 and Velvety4,
  // overwrite each other: finish with one before making the next.
  std::function<const BRDF*(Lobes&)> make;
  bool pdfIsWhole; // sample rejects nothing: pdf integrates to 1
  // Since eval already contains the cosine at wi, the property tested is that eval · |cos wo|
  // stays the same when wo and wi swap places.
  bool reciprocal;
};

const vec3f kWhite(1.0f);
const vvec3f kWhiteLanes = lanes(kWhite);

std::vector<LobeCase> lobeCases() {
  return {
      {"Lambertian",
       [](Lobes& l) {
         Lambertian__Constructor(l.lambertian, vec3f(0.8f, 0.5f, 0.2f));
         return &l.lambertian.base;
       },
       true, true},
      {"LambertianPerLane",
       [](Lobes& l) {
         Lambertian__Constructor(l.varyingLambertian, kWhiteLanes, vbool(true));
         return &l.varyingLambertian.base;
       },
       true, true},
      {"OrenNayar0.5",
       [](Lobes& l) {
         OrenNayar__Constructor(l.orenNayar, kWhite, 0.5f);
         return &l.orenNayar.base;
       },
       true, true},
      {"OrenNayar1PerLane",
       [](Lobes& l) {
         OrenNayar__Constructor(l.varyingOrenNayar, kWhiteLanes, 1.0f, vbool(true));
         return &l.varyingOrenNayar.base;
       },
       true, true},
      {"Minneart0",
       [](Lobes& l) {
         Minneart__Constructor(l.minneart, kWhite, 0.0f);
         return &l.minneart.base;
       },
       true, true},
      {"Minneart2",
       [](Lobes& l) {
         Minneart__Constructor(l.minneart, kWhite, 2.0f);
         return &l.minneart.base;
       },
       true, true},
      {"Velvety1",
       [](Lobes& l) {
         // The value depends on the sine of wo but not in the same way on wi, so swapping the two
         // changes it; DiffuseValuesOfTheParts has 0.8/π for a wo with sine 0.8.
         Velvety__Constructor(l.velvety, kWhite, 1.0f);
         return &l.velvety.base;
       },
       true, false},
      {"Velvety4",
       [](Lobes& l) {
         Velvety__Constructor(l.velvety, kWhite, 4.0f);
         return &l.velvety.base;
       },
       true, false},
      {"MicrofacetPlastic48",
       [](Lobes& l) {
         // Roughness 0.2 gives the exponent 2 / 0.2² − 2 = 48 and 0.1 gives 2 / 0.1² − 2 = 198,
         // the numbers in the microfacet case names.
         MicrofacetPlastic__Constructor(l.plastic, 1.0f, 1.5f, 0.2f, kWhite);
         return &l.plastic.base;
       },
       false, true},
      {"MicrofacetPlastic198PerLane",
       [](Lobes& l) {
         MicrofacetPlastic__Constructor(l.varyingPlastic, 1.0f, 1.5f, vfloat(0.1f), kWhiteLanes, vbool(true));
         return &l.varyingPlastic.base;
       },
       false, true},
      {"MicrofacetMetal48",
       [](Lobes& l) {
         MicrofacetMetal__Constructor(l.metal, kWhite, vec3f(0.2f, 0.62f, 1.7f), vec3f(3.0f, 4.8f, 7.0f), 0.2f);
         return &l.metal.base;
       },
       false, true},
      {"MicrofacetMetal198PerLane",
       [](Lobes& l) {
         MicrofacetMetal__Constructor(l.varyingMetal, kWhiteLanes, vec3f(0.62f), vec3f(4.8f), vfloat(0.1f),
                                      vbool(true));
         return &l.varyingMetal.base;
       },
       false, true},
      {"TransLambertian",
       [](Lobes& l) {
         TransLambertian__Constructor(l.transLambertian, vec3f(0.7f, 0.5f, 0.3f));
         return &l.transLambertian.base;
       },
       true, false},
      {"DielectricLayerLambertian1.5",
       [](Lobes& l) {
         DielectricLayerLambertian__Constructor(l.layer, kWhite, 1.0f / 1.5f, 1.5f, kWhite);
         return &l.layer.base;
       },
       true, true},
      {"Specular10",
       [](Lobes& l) {
         Specular__Constructor(l.specular, kWhiteLanes, vfloat(10.0f), vbool(true));
         return &l.specular.base;
       },
       true, true},
      {"Specular100",
       [](Lobes& l) {
         Specular__Constructor(l.specular, kWhiteLanes, vfloat(100.0f), vbool(true));
         return &l.specular.base;
       },
       true, true},
      {"MicrofacetTransmissionInto1.4",
       [](Lobes& l) {
         // reciprocityGap pairs only directions above the surface, which says nothing about light
         // sent below it. The test across the interface further down makes that comparison
         // instead.
         MicrofacetTransmission__Constructor(l.transmission, 1.0f, 1.4f, 0.2f, kWhite);
         return &l.transmission.base;
       },
       false, false},
      {"MicrofacetTransmissionOutOf1.4",
       [](Lobes& l) {
         MicrofacetTransmission__Constructor(l.transmission, 1.4f, 1.0f, 0.2f, kWhite);
         return &l.transmission.base;
       },
       false, false},
      {"MicrofacetTransmission198PerLane",
       [](Lobes& l) {
         MicrofacetTransmission__Constructor(l.varyingTransmission, 1.0f, 1.5f, 0.1f, kWhiteLanes, vbool(true));
         return &l.varyingTransmission.base;
       },
       false, false},
      {"PaintLayersGround1.45",
       [](Lobes& l) {
         PaintLayersGround__Constructor(l.ground, vec3f(0.0f), 1.0f / 1.45f, 1.45f, kWhite);
         return &l.ground.base;
       },
       true, true},
      {"PaintLayersGroundAbsorbing",
       [](Lobes& l) {
         PaintLayersGround__Constructor(l.ground, vec3f(0.5f, 0.1f, 0.0f), 1.0f / 1.6f, 1.6f, vec3f(0.9f, 0.4f, 0.2f));
         return &l.ground.base;
       },
       true, true},
  };
}

class ZELVIN_ISA_SUITE(LobeProbe) : public ::testing::Test {
protected:
  ForceThisBuild build;
  // GoogleTest creates a new fixture for each test, so no component built by one test reaches
  // another.
  std::unique_ptr<Lobes> lobes{new Lobes()};
};

TEST_F(ZELVIN_ISA_SUITE(LobeProbe), SamplesDensitiesAndIntegralsAgree) {
  // The second normal has unit length, 0.2304 + 0.36 + 0.4096 = 1, and lies along no world axis,
  // so a lobe that mixes up world and surface axes cannot hide behind N = z.
  const vec3f normals[] = {vec3f(0, 0, 1), vec3f(0.48f, -0.6f, 0.64f)};
  for (const LobeCase& c : lobeCases()) {
    const BRDF* lobe = c.make(*lobes);
    for (const vec3f& N : normals) {
      for (float angle : {0.0f, 45.0f, 80.0f}) {
        SCOPED_TRACE(c.name + " wo at " + std::to_string(int(angle)) + " N.z " + std::to_string(N.z));
        const vec3f wo = probe::directionAt(N, angle);
        // Two routes to the same albedo: the mean weight over 65,536 samples, and eval summed over
        // 524,288 directions. An error in the density that sample writes shifts only the first.
        const probe::Sampled s = probe::sampleGrid(lobe, N, wo);
        const probe::OverSphere o = probe::integrateSphere(lobe, N, wo);
        EXPECT_LT(s.worstPdf, 2e-3f);
        // Pointwise loose: near the critical angle the refraction's half
        // vector is rebuilt from nearly cancelling terms.
        EXPECT_LT(s.worstEval, 2e-2f);
        // Here each gap counts by what its sample adds to the mean, so a few poor samples near the
        // critical angle weigh little and the bound can be 200 times tighter than the pointwise
        // one.
        EXPECT_LT(s.evalGapShare, 1e-4f);
        for (int ch = 0; ch < 3; ++ch) {
          const float sampled = (&s.meanWeight.x)[ch], integral = (&o.eval.x)[ch];
          // The absolute part serves dark channels and the relative part bright ones: for an
          // integral of 0.8 the two may differ by 0.004 + 0.016 = 0.02.
          EXPECT_NEAR(sampled, integral, 0.004f + 0.02f * integral) << "channel " << ch;
          EXPECT_LE(sampled, 1.01f) << "albedo, channel " << ch;
        }
        EXPECT_LE(o.pdf, 1.01f);
        // A pdf integral short of 1 stands for samples that were rejected, which is accepted only
        // for the cases that declare it.
        if (c.pdfIsWhole) {
          EXPECT_GE(o.pdf, 0.99f);
        }
      }
      // Kept outside the loop over wo because reciprocityGap goes through its own pairs of angles,
      // from 0 to 70 degrees.
      if (c.reciprocal) {
        EXPECT_LT(probe::reciprocityGap(lobe, N), 2e-3f) << c.name;
      }
    }
  }
}

// Glossy refraction from eta1 to eta2 against its reverse: f12(wo, wi)/η2²
// = f21(wi, wo)/η1², the reverse seen from wi's side.
TEST_F(ZELVIN_ISA_SUITE(LobeProbe), MicrofacetTransmissionIsReciprocalAcrossTheInterface) {
  MicrofacetTransmission forward{}, reverse{};
  MicrofacetTransmission__Constructor(forward, 1.0f, 1.4f, 0.2f, kWhite);
  MicrofacetTransmission__Constructor(reverse, 1.4f, 1.0f, 0.2f, kWhite);
  const vec3f N(0, 0, 1);
  // The reverse lobe is seen from below, so it gets the normal of that side; with the upper normal
  // its wo would have a negative cosine.
  const DifferentialGeometry up = probe::hitWithNormal(N), down = probe::hitWithNormal(vec3f(0, 0, -1));
  for (float a : {0.0f, 30.0f, 60.0f}) {
    // Around the refracted angle, where the lobe has its weight.
    const float refracted = std::asin(std::sin(a * 3.14159265f / 180.0f) / 1.4f) * 180.0f / 3.14159265f;
    // For a = 30 the refracted angle is asin(0.5 / 1.4) ≈ 20.9 degrees, so b is about 22.9, 26.9
    // and 30.9. These offsets tilt the half vector away from N, which tests more than the peak of
    // the lobe.
    for (float b : {refracted + 2.0f, refracted + 6.0f, refracted + 10.0f}) {
      const vec3f wo = probe::directionAt(N, a);
      const vec3f below = probe::directionAt(N, b);
      const vec3f wi(-below.x, -below.y, -below.z); // leaves below, on the far side of wo's azimuth
      // eval includes the cosine at its wi; dividing it out leaves the bare scattering function
      // that the relation is stated for.
      const float f12 =
          probe::sum(probe::lane(forward.base.eval(&forward.base, lanes(wo), up, lanes(wi), vbool(true)), 0)) /
          std::fabs(wi.z);
      const float f21 =
          probe::sum(probe::lane(reverse.base.eval(&reverse.base, lanes(wi), down, lanes(wo), vbool(true)), 0)) /
          std::fabs(wo.z);
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
      EXPECT_GT(f12, 0.0f);
      EXPECT_NEAR(f12 / (1.4f * 1.4f), f21, 1e-3f * f21);
    }
  }
}

// A white rough interface keeps the light it does not absorb: reflection
// plus refraction near 1 on both sides (the wi masking term divides by
// the cosine at wi; divided at wo it lost 7 % leaving at 45 degrees).
TEST_F(ZELVIN_ISA_SUITE(LobeProbe), RoughInterfaceReflectsPlusRefractsNearlyAll) {
  const vec3f N(0, 0, 1);
  struct Case {
    float eta1, eta2, angle;
  };
  // On the way out of index 1.4, 30 degrees stays clear of total internal reflection, which begins
  // at asin(1 / 1.4) ≈ 45.6 degrees.
  for (const Case c :
       {Case{1.0f, 1.4f, 0.0f}, Case{1.0f, 1.4f, 45.0f}, Case{1.4f, 1.0f, 0.0f}, Case{1.4f, 1.0f, 30.0f}}) {
    MicrofacetPlastic reflection{};
    MicrofacetTransmission refraction{};
    MicrofacetPlastic__Constructor(reflection, c.eta1, c.eta2, 0.1f, kWhite);
    MicrofacetTransmission__Constructor(refraction, c.eta1, c.eta2, 0.1f, kWhite);
    const vec3f wo = probe::directionAt(N, c.angle);
    // Rejected samples count as 0 in both means, so the total may fall a little short of 1 even
    // for a white interface.
    const float total = probe::sampleGrid(&reflection.base, N, wo).meanWeight.x +
                        probe::sampleGrid(&refraction.base, N, wo).meanWeight.x;
    SCOPED_TRACE(std::to_string(c.eta1) + " at " + std::to_string(c.angle));
    EXPECT_GT(total, 0.97f);
    EXPECT_LT(total, 1.01f);
  }
}

// The tangent-plane azimuth makes the rough diffuse lobe independent of
// how the surface is turned (measured against the world x axis it gave
// up to 11 % more at grazing for N along z than along x).
TEST_F(ZELVIN_ISA_SUITE(LobeProbe), OrenNayarAlbedoDoesNotDependOnOrientation) {
  OrenNayar lobe{};
  OrenNayar__Constructor(lobe, kWhite, 1.0f);
  for (float angle : {0.0f, 45.0f, 80.0f}) {
    const float alongZ =
        probe::sampleGrid(&lobe.base, vec3f(0, 0, 1), probe::directionAt(vec3f(0, 0, 1), angle)).meanWeight.x;
    const float alongX =
        probe::sampleGrid(&lobe.base, vec3f(1, 0, 0), probe::directionAt(vec3f(1, 0, 0), angle)).meanWeight.x;
    EXPECT_NEAR(alongX, alongZ, 1e-3f) << angle;
    EXPECT_LT(alongZ, 1.0f);
  }
  // Light from below is not reflected.
  const DifferentialGeometry dg = probe::hitWithNormal(vec3f(0, 0, 1));
  const vvec3f below = lanes(vec3f(0.6f, 0, -0.8f)), wo = lanes(vec3f(0, 0, 1));
  EXPECT_EQ(lobe.base.eval(&lobe.base, wo, dg, below, vbool(true)).x[0], 0.0f);
}

// Rejected microfacet samples: a half vector in the tangent plane (s.y 0)
// leaves wi as it was; a reflection below the horizon is written but black;
// a cosine of exactly 0 still has a density.
TEST_F(ZELVIN_ISA_SUITE(LobeProbe), MicrofacetRejections) {
  const DifferentialGeometry dg = probe::hitWithNormal(vec3f(0, 0, 1));
  MicrofacetPlastic coat{};
  MicrofacetPlastic__Constructor(coat, 1.0f, 1.5f, 0.2f, kWhite);
  MicrofacetMetal metal{};
  MicrofacetMetal__Constructor(metal, kWhite, vec3f(0.62f), vec3f(4.8f), 0.2f);
  const vvec3f grazing = lanes(probe::directionAt(vec3f(0, 0, 1), 85.0f));
  for (const BRDF* lobe : {&coat.base, &metal.base}) {
    Sample3f wi;
    wi.v = lanes(vec3f(7, 7, 7));
    wi.pdf = vfloat(-1.0f);
    vvec3f v = lobe->sample(lobe, lanes(vec3f(0, 0, 1)), dg, wi, vvec2f(vfloat(0.3f), vfloat(0.0f)), vbool(true));
    EXPECT_EQ(v.x[0], 0.0f);
    EXPECT_EQ(wi.pdf[0], -1.0f) << "untouched";
    // From 85 degrees a half vector 10 degrees off the normal towards wo's
    // side reflects below the horizon.
    bool below = false;
    // s.y = 0.05 fixes the tilt of the half vector and s.x its azimuth. Steps of 360 / 64 ≈ 5.6
    // degrees search for a reflection below the horizon, so the test need not know how the tangent
    // frame is turned about N.
    for (int i = 0; i < 64 && !below; ++i) {
      // Reset on each pass, or a density left by the previous azimuth would pass for one written
      // by this call.
      wi.pdf = vfloat(-1.0f);
      v = lobe->sample(lobe, grazing, dg, wi, vvec2f(vfloat(i / 64.0f), vfloat(0.05f)), vbool(true));
      // Unlike the case of s.y = 0, direction and density are written here and only the value is
      // 0, so a positive density alone does not mean that light was scattered.
      if (wi.v.z[0] < 0 && wi.pdf[0] > 0) {
        below = true;
        EXPECT_EQ(v.x[0], 0.0f);
      }
    }
    EXPECT_TRUE(below);
    Sample3f tangent;
    tangent.v = lanes(vec3f(1, 0, 0));
    EXPECT_EQ(lobe->eval(lobe, lanes(vec3f(0, 0, 1)), dg, tangent.v, vbool(true)).x[0], 0.0f);
    // The half vector of N and the tangent lies at 45 degrees, where cos^48 = 0.5^24 ≈ 6e-8: tiny,
    // yet still above 0. eval is 0 because of the cosine at wi.
    EXPECT_GT(lobe->pdf(lobe, lanes(vec3f(0, 0, 1)), dg, tangent, vbool(true))[0], 0.0f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(LobeProbe), DiffuseValuesOfTheParts) {
  const DifferentialGeometry dg = probe::hitWithNormal(vec3f(0, 0, 1));
  const vvec3f N = lanes(vec3f(0, 0, 1));
  const vvec3f at60 = lanes(vec3f(0.8660254f, 0, 0.5f));
  OrenNayar on{};
  OrenNayar__Constructor(on, kWhite, 0.5f);
  // With σ = 0.5, A = 1 − 0.5σ² / (σ² + 0.33) = 1 − 0.125 / 0.58 and B = 0.45σ² / (σ² + 0.09) =
  // 0.1125 / 0.34.
  EXPECT_NEAR(on.A, 0.78448278f, 1e-6f);
  EXPECT_NEAR(on.B, 0.33088234f, 1e-6f);
  OrenNayar__Constructor(on, kWhite, 0.0f);
  EXPECT_NEAR(on.base.eval(&on.base, at60, dg, at60, vbool(true)).x[0], 0.5f / 3.14159265f, 1e-6f) << "σ 0: Lambertian";

  DielectricLayerLambertian layer{};
  DielectricLayerLambertian__Constructor(layer, kWhite, 1.0f / 1.5f, 1.5f, kWhite);
  // Light enters and leaves at normal incidence and loses F = 0.04 each time: 0.96² / π ≈ 0.29335.
  EXPECT_NEAR(layer.base.eval(&layer.base, N, dg, N, vbool(true)).x[0], 0.29335f, 1e-4f);
  // With the outside cosine 0.5 at 60 degrees: 0.5/π · 0.96 · (1 − 0.0891867).
  EXPECT_NEAR(layer.base.eval(&layer.base, N, dg, at60, vbool(true)).x[0], 0.139207f, 1e-4f);

  Minneart m{};
  Minneart__Constructor(m, kWhite, 0.0f);
  EXPECT_NEAR(m.base.eval(&m.base, N, dg, N, vbool(true)).x[0], 0.318309873f, 1e-6f);
  Velvety v{};
  Velvety__Constructor(v, kWhite, 1.0f);
  // Seen straight on, the sine of wo is 0 and the lobe vanishes; the next wo has z = 0.6 and sine
  // 0.8, hence 0.8/π.
  EXPECT_EQ(v.base.eval(&v.base, N, dg, N, vbool(true)).x[0], 0.0f);
  EXPECT_NEAR(v.base.eval(&v.base, lanes(vec3f(0.8f, 0, 0.6f)), dg, N, vbool(true)).x[0], 0.8f * 0.318309873f, 1e-6f);

  Specular s{};
  Specular__Constructor(s, kWhiteLanes, vfloat(10.0f), vbool(true));
  // At the peak with exponent n = 10, eval is (n + 2) / 2π = 12 / 2π ≈ 1.9099, and the pdf below
  // is (n + 1) / 2π = 11 / 2π ≈ 1.7507.
  EXPECT_NEAR(s.base.eval(&s.base, N, dg, N, vbool(true)).x[0], 1.909859f, 1e-5f);
  Sample3f w;
  w.v = N;
  EXPECT_NEAR(s.base.pdf(&s.base, N, dg, w, vbool(true))[0], 1.750704f, 1e-5f);
  EXPECT_NEAR(s.base.factor[0], 1e10f, 1e5f);

  MicrofacetMetal metal{};
  MicrofacetMetal__Constructor(metal, kWhite, vec3f(0.62f), vec3f(4.8f), 0.2f);
  EXPECT_NEAR(metal.exponent, 48.0f, 1e-4f);
  // F at normal incidence is (0.38² + 4.8²) / (1.62² + 4.8²) = 0.903368. The peak 50 / 2π is
  // divided by 4 for the change from half vectors to reflected directions; the density has 49 in
  // place of 50.
  EXPECT_NEAR(metal.base.eval(&metal.base, N, dg, N, vbool(true)).x[0], 0.903368f * 50.0f / (8 * 3.14159265f), 1e-4f);
  EXPECT_NEAR(metal.base.pdf(&metal.base, N, dg, w, vbool(true))[0], 49.0f / (8 * 3.14159265f), 1e-4f);

  // Rough refraction at normal incidence with s = (0, 1): H = N, wi = −N.
  MicrofacetTransmission t{};
  MicrofacetTransmission__Constructor(t, 1.0f, 1.4f, 0.2f, kWhite);
  Sample3f out;
  const vvec3f value = t.base.sample(&t.base, N, dg, out, vvec2f(vfloat(0.0f), vfloat(1.0f)), vbool(true));
  // The change from half vectors to refracted directions at normal incidence, 1.4² / (1.4 − 1)² =
  // 12.25, takes the place of the 1/4 that reflection uses.
  const float J = 1.96f / (0.4f * 0.4f);
  const float F = std::pow((1 / 1.4f - 1) / (1 / 1.4f + 1), 2.0f);
  EXPECT_NEAR(out.v.z[0], -1.0f, 1e-6f);
  EXPECT_NEAR(out.pdf[0], 49.0f / 6.2831853f * J, 1e-3f * out.pdf[0]);
  // Value and density share J, so their ratio is (1 − F) · 50 / 49 ≈ 0.992. Both are near 95,
  // which is why the tolerances are relative.
  EXPECT_NEAR(value.x[0], (1 - F) * 50.0f / 6.2831853f * J, 1e-3f * value.x[0]);
}

} // namespace
ZELVIN_KERNEL_END
