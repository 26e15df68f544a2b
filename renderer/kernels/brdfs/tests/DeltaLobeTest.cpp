// The delta lobes: eval and pdf are 0 everywhere, and their samples give
// the directions and weights of the formulas; the flake cells' hash.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "brdfs/Conductor.h"
#include "brdfs/DielectricReflection.h"
#include "brdfs/DielectricTransmission.h"
#include "brdfs/FlakeCellHash.h"
#include "brdfs/Fresnel.h"
#include "brdfs/PaintLayersFlakes.h"
#include "brdfs/PaintLayersGround.h"
#include "brdfs/Reflection.h"
#include "brdfs/ThinDielectricTransmission.h"
#include "brdfs/Transmission.h"
#include "brdfs/tests/LobeProbe.h"
#include "core/tests/ThisBuild.h"

// Checks the lobes that scatter into a single direction, then the flake cell hash and the
// constants of the paint ground. The sampling tests go through draw, which takes one sample from a
// component and hands back lane 0 of its value, direction and pdf for comparison with closed-form
// results. It preloads the sample with marker values, so a sample that writes nothing can be told
// from one that writes black. The fixture holds the hit with normal +z and the wo vectors; the
// flake test also moves the hit point, because the point selects the flake cell.
ZELVIN_KERNEL_BEGIN
namespace {

using probe::lane;
using probe::lanes;

struct Drawn {
  vec3f value, direction;
  float pdf;
};

Drawn draw(const BRDF& c, const vec3f& wo, const DifferentialGeometry& dg) {
  Sample3f wi;
  // No real sample has a direction of (7, 7, 7) or a pdf of −1, so finding either one afterwards
  // shows that sample left wi alone.
  wi.v = lanes(vec3f(7, 7, 7));
  wi.pdf = vfloat(-1.0f);
  const vvec3f value = c.sample(&c, lanes(wo), dg, wi, vvec2f(vfloat(0.3f), vfloat(0.6f)), vbool(true));
  return {lane(value, 0), lane(wi.v, 0), wi.pdf[0]};
}

// A tolerance of 0 asks for exact equality, used where a value is passed through, negated or
// black.
void expectVec(const vec3f& got, const vec3f& want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

class ZELVIN_ISA_SUITE(DeltaLobes) : public ::testing::Test {
protected:
  ForceThisBuild build;
  DifferentialGeometry dg = probe::hitWithNormal(vec3f(0, 0, 1));
  const vec3f N{0, 0, 1};
  const vec3f at45{0.70710678f, 0, 0.70710678f};
  // Unit length, 0.36 + 0.64 = 1, and its cosine with N is −0.8.
  const vec3f below{0.6f, 0, -0.8f};
};

TEST_F(ZELVIN_ISA_SUITE(DeltaLobes), EvalAndPdfAreZero) {
  Reflection mirror{};
  Reflection__Constructor(mirror, vec3f(1));
  DielectricReflection dr{};
  DielectricReflection__Constructor(dr, 1 / 1.4f, vec3f(1));
  DielectricTransmission dt{};
  DielectricTransmission__Constructor(dt, 1 / 1.4f, vec3f(1));
  ThinDielectricTransmission thin{};
  ThinDielectricTransmission__Constructor(thin, 1 / 1.5f, vec3f(1), 0.1f);
  Conductor conductor{};
  Conductor__Constructor(conductor, vec3f(1), vec3f(0.2f), vec3f(3.0f));
  Transmission transmission{};
  Transmission__Constructor(transmission, lanes(vec3f(1)), vbool(true));
  PaintLayersFlakes flakes{};
  PaintLayersFlakes__Constructor(flakes, vec3f(0), 1 / 1.45f, 1.45f, vec3f(1), 1, 1, 1);
  for (const BRDF* c :
       {&mirror.base, &dr.base, &dt.base, &thin.base, &conductor.base, &transmission.base, &flakes.base}) {
    for (const vec3f& wi : {N, at45, below}) {
      Sample3f s;
      s.v = lanes(wi);
      EXPECT_EQ(probe::sum(lane(c->eval(c, lanes(at45), dg, lanes(wi), vbool(true)), 0)), 0.0f);
      EXPECT_EQ(c->pdf(c, lanes(at45), dg, s, vbool(true))[0], 0.0f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(DeltaLobes), DielectricSamples) {
  // Reflectance at normal incidence, ((1.4 − 1) / (1.4 + 1))² = 0.02778, the same from either side
  // of the interface.
  const float F14 = 0.0277778f;
  struct Case {
    std::string name;
    float eta;
    vec3f wo;
    float reflected; // Fresnel weight
    vec3f refracted; // direction
    float refractedPdf;
  };
  // Snell's law for 45 degrees entering index 1.4: sin² inside is 0.5 / 1.96 = 0.2551, so the
  // cosine is √0.7449 ≈ 0.8631.
  const float cost = std::sqrt(1 - 0.5f / (1.4f * 1.4f));
  const Case cases[] = {
      {"normal_in", 1 / 1.4f, N, F14, {0, 0, -1}, 1 / 1.96f},
      {"normal_out", 1.4f, N, F14, {0, 0, -1}, 1.96f},
      {"equal_indices", 1.0f, at45, 0.0f, {-at45.x, 0, -at45.z}, 1.0f},
      {"oblique_in", 1 / 1.4f, at45, -1.0f, {-0.70710678f / 1.4f, 0, -cost}, 1 / 1.96f},
      {"total_internal_reflection", 1.4f, {0.76604444f, 0, 0.64278761f}, 1.0f, {0, 0, 0}, 0.0f}, // cos below 0.69985
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DielectricReflection r{};
    DielectricReflection__Constructor(r, c.eta, vec3f(1));
    DielectricTransmission t{};
    DielectricTransmission__Constructor(t, c.eta, vec3f(1));
    const Drawn dr = draw(r.base, c.wo, dg), dt = draw(t.base, c.wo, dg);
    expectVec(dr.direction, vec3f(-c.wo.x, -c.wo.y, c.wo.z), 1e-6f, "mirror");
    EXPECT_EQ(dr.pdf, 1.0f);
    // A negative weight in the table means that no reflectance is given; oblique_in is then held
    // only by the sum of both values below.
    if (c.reflected >= 0) {
      EXPECT_NEAR(dr.value.x, c.reflected, 1e-5f);
    }
    EXPECT_NEAR(dt.value.x + dr.value.x, 1.0f, 1e-5f) << "refraction takes the rest";
    expectVec(dt.direction, c.refracted, 1e-5f, "refracted");
    // The refraction's pdf is eta² and not 1: entering gives 1 / 1.96 ≈ 0.51, so value / pdf is (1
    // − F) · 1.96. Under total internal reflection both the direction and the pdf are 0.
    EXPECT_NEAR(dt.pdf, c.refractedPdf, 1e-5f);
  }
  // wo below the normal: sent on as −wo, with all the light reflected.
  DielectricReflection r{};
  DielectricReflection__Constructor(r, 1 / 1.4f, vec3f(1));
  const Drawn d = draw(r.base, below, dg);
  expectVec(d.direction, vec3f(-below.x, 0, 0.8f), 1e-6f, "−wo");
  EXPECT_NEAR(d.value.x, 1.0f, 1e-6f);
}

TEST_F(ZELVIN_ISA_SUITE(DeltaLobes), MirrorThinSheetConductorAndStraightThrough) {
  Reflection mirror{};
  Reflection__Constructor(mirror, vec3f(0.5f, 0.6f, 0.7f));
  Drawn d = draw(mirror.base, at45, dg);
  expectVec(d.direction, vec3f(-at45.x, 0, at45.z), 1e-6f, "mirror 45");
  expectVec(d.value, vec3f(0.5f, 0.6f, 0.7f), 0, "R");
  d = draw(mirror.base, below, dg);
  expectVec(d.direction, vec3f(-0.6f, 0, -0.8f), 1e-6f, "no hemisphere test");

  ThinDielectricTransmission thin{};
  ThinDielectricTransmission__Constructor(thin, 1 / 1.5f, vec3f(0.5f, 1, 1), 0.1f);
  d = draw(thin.base, N, dg);
  expectVec(d.direction, vec3f(0, 0, -1), 0, "−wo");
  EXPECT_EQ(d.pdf, 1.0f);
  // Index 1.5 gives F = (0.5 / 2.5)² = 0.04. Straight through, the path is the thickness 0.1, so
  // the first channel is 0.5^0.1 · 0.96 ≈ 0.896, and channels of 1 absorb nothing.
  expectVec(d.value, vec3f(std::pow(0.5f, 0.1f) * 0.96f, 0.96f, 0.96f), 1e-5f, "absorbed and 1 − F");
  d = draw(thin.base, below, dg);
  expectVec(d.value, vec3f(0), 0, "from below: black");
  expectVec(d.direction, vec3f(-below.x, 0, 0.8f), 0, "still −wo");

  Conductor conductor{};
  Conductor__Constructor(conductor, vec3f(1), vec3f(0.2f, 1.0f, 2.9f), vec3f(3.0f, 0.0f, 3.0f));
  d = draw(conductor.base, N, dg);
  // At normal incidence F = ((η − 1)² + k²) / ((η + 1)² + k²): the first channel is 9.64 / 10.44 =
  // 0.92337, and η = 1 with k = 0 reflects nothing.
  expectVec(d.value, vec3f(0.923372f, 0.0f, d.value.z), 2e-6f, "F(1)");
  d = draw(conductor.base, below, dg);
  expectVec(d.direction, vec3f(-0.6f, 0, -0.8f), 1e-6f, "mirrored below");
  // The cosine of wo is −0.8 here. In the usual conductor formula a negative cosine flips the sign
  // of the 2η·cos term and lifts the reflectance above 1.
  EXPECT_LE(d.value.z, 1.0f) << "the cosine is clamped";

  Transmission straight{};
  Transmission__Constructor(straight, lanes(vec3f(0.25f)), vbool(true));
  d = draw(straight.base, at45, dg);
  expectVec(d.direction, vec3f(-at45.x, 0, -at45.z), 0, "−wo");
  expectVec(d.value, vec3f(0.25f), 0, "T");
}

TEST_F(ZELVIN_ISA_SUITE(DeltaLobes), FlakeCellHashBytes) {
  struct Case {
    vec3f P;
    float scale;
    int bytes[4];
  };
  const Case cases[] = {
      {{0.5f, 0.25f, 1.0f}, 1.0f, {30, 165, 215, 182}},
      {{0.123f, -0.456f, 0.789f}, 100.0f, {2, 39, 137, 243}},
      {{-0.5f, -0.25f, 0.0f}, 1.0f, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The first point comes back in the flake test below, where byte 1 of its hash tilts the
    // flake.
    const vint h = flakeCellHash(lanes(c.P), c.scale);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(flakeHashByte(h, b)[0], float(c.bytes[b])) << b;
  }
}

TEST_F(ZELVIN_ISA_SUITE(DeltaLobes), FlakesReflectThroughTheCoat) {
  // In the origin's cell (hash 0): no tilt, depth 0, so the refractions
  // cancel and wi is the mirror image of wo.
  PaintLayersFlakes flakes{};
  PaintLayersFlakes__Constructor(flakes, vec3f(0.5f), 1 / 1.45f, 1.45f, vec3f(1), 1.0f, 2.0f, 1.0f);
  EXPECT_NEAR(flakes.spread, 0.19025319f, 1e-5f);
  dg.P = lanes(vec3f(-0.5f, -0.5f, -0.5f));
  const Drawn d = draw(flakes.base, at45, dg);
  expectVec(d.direction, vec3f(-at45.x, 0, at45.z), 1e-5f, "mirror");
  EXPECT_EQ(d.pdf, 1.0f);
  const float coat = PaintLayers__transmission(vfloat(at45.z), 1 / 1.45f)[0];
  // The cosine inside the coat by Snell's law, √(1 − 0.5 / 2.1025) ≈ 0.873. The metal's
  // reflectance is taken at this angle because the flake meets the refracted ray, not wo.
  const float cosInside = std::sqrt(1 - 0.5f / (1.45f * 1.45f));
  const float metal = fresnelConductor(vfloat(cosInside), 0.62f, 4.8f)[0];
  // Light crosses the coat's surface on the way in and again on the way out, both at 45 degrees,
  // so the same transmission enters squared.
  EXPECT_NEAR(d.value.x, metal * coat * coat, 1e-4f);

  // wo below the surface: black, wi untouched.
  const Drawn none = draw(flakes.base, below, dg);
  EXPECT_EQ(none.pdf, -1.0f);
  EXPECT_EQ(probe::sum(none.value), 0.0f);

  // A cell with a flake tilted by byte 1 = 165 of spread · π/2.
  dg.P = lanes(vec3f(0.5f, 0.25f, 1.0f));
  const Drawn tilted = draw(flakes.base, N, dg);
  EXPECT_GT(tilted.pdf, 0.0f);
  // With wo = N the mirror direction is N itself; z below 0.999 puts wi more than 2.5 degrees away
  // from it.
  EXPECT_LT(tilted.direction.z, 0.999f) << "not the mirror direction";
}

TEST_F(ZELVIN_ISA_SUITE(DeltaLobes), PaintGroundEscapeCone) {
  PaintLayersGround ground{};
  PaintLayersGround__Constructor(ground, vec3f(0), 1 / 1.45f, 1.45f, vec3f(1));
  // E equals sin² of the critical angle inside index 1.45, 1 / 1.45² = 0.47562, and D equals 1 /
  // (π·E) = 0.66925.
  EXPECT_NEAR(ground.E, 0.47562426f, 1e-5f);
  EXPECT_NEAR(ground.D, 0.66924654f, 1e-5f);
  EXPECT_EQ(ground.base.factor[0], ground.E); // the same value stored twice
  PaintLayersGround inverted{};
  PaintLayersGround__Constructor(inverted, vec3f(0), 2.0f, 0.5f, vec3f(1));
  // With the indices swapped there is no critical angle: the same ratio would be 4, so E stops at
  // 1 and D becomes 1/π.
  EXPECT_EQ(inverted.E, 1.0f);
  EXPECT_FLOAT_EQ(inverted.D, 0.318309873f);
  // s.x = 0 draws d = N, so wi = N.
  Sample3f wi;
  ground.base.sample(&ground.base, lanes(N), dg, wi, vvec2f(vfloat(0.0f), vfloat(0.4f)), vbool(true));
  expectVec(lane(wi.v, 0), N, 1e-6f, "wi = N");
}

} // namespace
ZELVIN_KERNEL_END
