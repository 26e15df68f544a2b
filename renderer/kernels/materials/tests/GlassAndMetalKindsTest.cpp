// The dielectric, rough dielectric, thin dielectric, metal, shiny metal
// and metallic paint kinds: components per arriving side and parameter,
// media tracking, flake cells, and the textures' reference counts.

#include <gtest/gtest.h>

#include <cmath>

#include "brdfs/Conductor.h"
#include "brdfs/DielectricLayerLambertian.h"
#include "brdfs/DielectricReflection.h"
#include "brdfs/DielectricTransmission.h"
#include "brdfs/MicrofacetMetal.h"
#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/MicrofacetTransmission.h"
#include "brdfs/PaintLayersFlakes.h"
#include "brdfs/PaintLayersGround.h"
#include "materials/tests/MaterialTesting.h"

// The kernels are reached through the exported New and Update functions and the material's own
// function pointers. The usual path of a test is to build a material, shade one hit with a chosen
// sub-material id, then read the resulting components back by concrete type.
ZELVIN_KERNEL_BEGIN
namespace {

using namespace testing_materials;

const vec3f kWhite(1.0f), kGrey(0.5f), kBlack(0.0f);
// A texture offset of 0 and a scale of 1 leave coordinates as they are. No case here depends on
// coordinates anyway, because the fake textures are created without echo and return one colour
// everywhere.
const float kZero2[2] = {0, 0}, kOne2[2] = {1, 1};

// GoogleTest rejects two different fixture classes under one suite name, so the name goes through
// the macro when this source is compiled once per instruction set.
class ZELVIN_ISA_SUITE(GlassAndMetalKinds) : public ::testing::Test {
protected:
  // Members are constructed in order of declaration, so this one is in place before the texture is
  // created and is destroyed after it.
  ForceThisBuild build;
  // The three channels differ, so a swapped or repeated channel shows up in the expectations.
  // Owned accounts for one reference, which is the baseline of 1 in the count checks below.
  Owned<FakeTexture> tint{newTexture(vec3f(0.2f, 0.4f, 0.6f))};

  // Outside has index 1.0 and inside 1.4, both with white transmission, so the expected etas
  // depend on the arriving side and the dispersion alone. The caller has to take ownership of the
  // result.
  void* glass(bool dispersion, float amount, FakeTexture* texture) {
    return Dielectric__new(1.0f, c3(kWhite), 1.4f, c3(kWhite), dispersion, amount, texture, kZero2, kOne2);
  }
};

// Gives all lanes the same transmission while eta may differ per lane; a test that needs lanes in
// different media overwrites the transmission afterwards.
vMedium laneMedium(const vec3f& t, const vfloat& eta) {
  return vMedium{vvec3f(vfloat(t.x), vfloat(t.y), vfloat(t.z)), eta};
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), DielectricComponentsByArrivingSide) {
  struct Case {
    bool dispersion;
    float amount;
    bool textured;
    int32_t id;
    // The length doubles as the expected component count: two without dispersion, four with it.
    std::vector<float> etas; // reflection first
    bool perLane;
  };
  // Id 0 arrives from outside, so eta is 1.0 / 1.4, about 0.714; id 1 arrives from inside and gets
  // 1.4 / 1.0. At amount 0.5 the inner index is 1.4 * 0.99 = 1.386 for red, 1.4 for green and 1.4
  // * 1.01 = 1.414 for blue. Amount 0 still gives three transmissions, all with the same eta.
  const float in = 1 / 1.4f;
  const Case cases[] = {
      {false, 0, false, 0, {in, in}, false},
      {false, 0, false, 1, {1.4f, 1.4f}, false},
      {true, 0.5f, false, 0, {in, 1 / (1.4f * 0.99f), in, 1 / (1.4f * 1.01f)}, false},
      {true, 0.0f, false, 1, {1.4f, 1.4f, 1.4f, 1.4f}, false},
      {false, 0, true, 0, {in, in}, true},
      {true, 0.5f, true, 1, {1.4f, 1.4f * 0.99f, 1.4f, 1.4f * 1.01f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dispersion) + " " + std::to_string(c.textured) + " " + std::to_string(c.id));
    Owned<Material> m(glass(c.dispersion, c.amount, c.textured ? tint.get() : nullptr));
    // Shading takes the side from the id passed here and not from a medium, so each side can be
    // tested without setting one up.
    const Shaded s = shade(m.get(), hitAt(0.3f, 0.3f), c.id);
    ASSERT_EQ(s.count(), c.etas.size());
    EXPECT_EQ(s.kind(0), uint32_t(SPECULAR_REFLECTION));
    EXPECT_NEAR(s.as<DielectricReflection>(0).eta, c.etas[0], 1e-6f);
    EXPECT_EQ(s.as<DielectricReflection>(0).reflectance.x, 1.0f);
    for (size_t i = 1; i < c.etas.size(); ++i) {
      EXPECT_EQ(s.kind(i), uint32_t(SPECULAR_TRANSMISSION));
      // A texture makes the transmission vary by lane, so it is built in the scratch during
      // shading; without one the component lives in the material. The concrete type read below
      // must follow this flag, since the cast is unchecked.
      EXPECT_EQ(s.perLane(i), c.perLane);
      const vec3f T = c.perLane ? vec3f(s.as<VaryingDielectricTransmission>(i).transmittance.x[0],
                                        s.as<VaryingDielectricTransmission>(i).transmittance.y[0],
                                        s.as<VaryingDielectricTransmission>(i).transmittance.z[0])
                                : s.as<DielectricTransmission>(i).transmittance;
      const float eta = c.perLane ? s.as<VaryingDielectricTransmission>(i).eta[0] : s.as<DielectricTransmission>(i).eta;
      EXPECT_NEAR(eta, c.etas[i], 1e-6f) << i;
      if (c.etas.size() == 4) { // one channel each, red first
        // With the tint, the three transmissions carry (0.2, 0, 0), (0, 0.4, 0) and (0, 0, 0.6);
        // untextured, the one channel is 1.
        EXPECT_EQ((&T.x)[i - 1], c.perLane ? (&tint->colour.x)[i - 1] : 1.0f);
        // The sum equals the component's own channel only if the other two are zero.
        EXPECT_EQ(T.x + T.y + T.z, (&T.x)[i - 1]);
      } else if (c.perLane) {
        EXPECT_EQ(T.y, 0.4f) << "the texture tints the refraction";
      }
    }
  }
  Owned<Material> m(glass(false, 0, tint.get()));
  // The loop's materials are destroyed by now, so 2 is the fixture's reference plus this
  // material's; a reference left behind by a textured case would raise it.
  EXPECT_EQ(countOf(tint.get()), 2);
  // Updating with a null texture has to release the old one and also return the material to its
  // fixed, untextured transmission.
  Dielectric__Update(m.get(), 1.0f, c3(kWhite), 1.4f, c3(kWhite), false, 0, nullptr, kZero2, kOne2);
  EXPECT_EQ(countOf(tint.get()), 1);
  EXPECT_FALSE(shade(m.get()).perLane(1));
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), MediaAreTrackedLaneByLane) {
  const vec3f blue(0.5f, 0.5f, 1.0f);
  Owned<Material> m(Dielectric__new(1.0f, c3(kWhite), 1.4f, c3(blue), false, 0, nullptr, kZero2, kOne2));
  // Lanes: outside, inside, neither, outside with a NaN eta.
  vMedium medium = laneMedium(kWhite, vfloat(1.0f, 1.4f, 2.0f, NAN));
  medium.transmission.z = vfloat(1.0f, 1.0f, 1.0f, 1.0f);
  // Lane 1 now matches the inside medium in both eta and transmission. Lane 2 is white like the
  // outside, but its eta of 2.0 matches neither side.
  medium.transmission.x = vfloat(1.0f, 0.5f, 1.0f, 1.0f);
  medium.transmission.y = vfloat(1.0f, 0.5f, 1.0f, 1.0f);
  const DifferentialGeometry dg = hitAt(0, 0);
  // The ids must be read before selectNextMedium, which overwrites the medium in place. A lane
  // that matches neither side counts as inside, whereas the white lane with a NaN eta counts as
  // outside.
  const vint ids = m->getSubMatId(m.get(), dg, medium, vbool(true));
  EXPECT_TRUE(all(ids == vint(0, 1, 1, 0)));
  // The mask leaves out the last lane. Its NaN must survive, which needs isnan below because NaN
  // compares unequal to itself.
  m->selectNextMedium(m.get(), medium, vbool(true, true, true, false));
  EXPECT_EQ(medium.eta[0], 1.4f) << "outside → inside";
  EXPECT_EQ(medium.transmission.x[0], 0.5f);
  EXPECT_EQ(medium.eta[1], 1.0f) << "inside → outside";
  EXPECT_EQ(medium.eta[2], 1.0f) << "neither → outside";
  EXPECT_TRUE(std::isnan(medium.eta[3])) << "inactive lane untouched";
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), RoughDielectricGlossyOrSmooth) {
  struct Case {
    float roughness;
    bool textured;
    int32_t id;
    uint32_t kinds;
    // The expected values fit 50 / r² - 2 with r limited to 1: 0.5 gives 200 - 2 = 198, and both
    // 1.0 and 3.0 give 48. Zero, negative and NaN roughness take the smooth path, where this field
    // is not read.
    float exponent;
  };
  const Case cases[] = {
      {0.0f, false, 0, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0},
      {NAN, false, 0, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0},
      {-0.5f, false, 1, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0},
      {1.0f, false, 0, GLOSSY_REFLECTION | GLOSSY_TRANSMISSION, 48},
      {3.0f, false, 1, GLOSSY_REFLECTION | GLOSSY_TRANSMISSION, 48},
      {0.5f, true, 0, GLOSSY_REFLECTION | GLOSSY_TRANSMISSION, 198},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roughness);
    // Dispersion is switched on in every case, so that the smooth cases show it through four
    // components and the rough ones show that it has no effect.
    Owned<Material> m(RoughDielectric__new(1.0f, c3(kWhite), 1.4f, c3(kWhite), c.roughness, true, 0.5f,
                                           c.textured ? tint.get() : nullptr, kZero2, kOne2));
    const Shaded s = shade(m.get(), hitAt(0.3f, 0.3f), c.id);
    EXPECT_EQ(s.kinds(), c.kinds);
    if (!(c.kinds & GLOSSY_REFLECTION)) {
      EXPECT_EQ(s.count(), 4u) << "smooth, with dispersion";
      continue;
    }
    ASSERT_EQ(s.count(), 2u) << "dispersion ignored";
    // Eta1 belongs to the side the ray arrives from and eta2 to the far side, so the two swap with
    // the id. The rough lobes keep both indices, not their ratio.
    const float arriving = c.id == 0 ? 1.0f : 1.4f, far = c.id == 0 ? 1.4f : 1.0f;
    EXPECT_EQ(s.as<MicrofacetPlastic>(0).eta1, arriving);
    EXPECT_EQ(s.as<MicrofacetPlastic>(0).eta2, far);
    EXPECT_NEAR(s.as<MicrofacetPlastic>(0).exponent, c.exponent, 1e-3f * c.exponent);
    EXPECT_EQ(s.perLane(1), c.textured);
    if (c.textured) {
      const VaryingMicrofacetTransmission& t = s.as<VaryingMicrofacetTransmission>(1);
      EXPECT_NEAR(t.exponent[2], 198.0f, 0.2f);
      EXPECT_EQ(t.transmittance.z[2], 0.6f);
      EXPECT_EQ(t.eta1[2], arriving);
    } else {
      EXPECT_EQ(s.as<MicrofacetTransmission>(1).eta1, arriving);
      EXPECT_EQ(s.as<MicrofacetTransmission>(1).eta2, far);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), ThinDielectricKeepsTheMedium) {
  Owned<Material> m(ThinDielectric__new(c3(vec3f(0.5f, 1, 1)), 1.5f, 0.1f));
  const Shaded s = shade(m.get());
  ASSERT_EQ(s.count(), 2u);
  EXPECT_EQ(s.kinds(), uint32_t(SPECULAR_REFLECTION | SPECULAR_TRANSMISSION));
  // An eta of 1.3 is neither 1 nor the material's 1.5, so a switch to either would be noticed.
  vMedium medium = laneMedium(kGrey, vfloat(1.3f));
  m->selectNextMedium(m.get(), medium, vbool(true));
  EXPECT_EQ(medium.eta[0], 1.3f);
  EXPECT_TRUE(all(m->getSubMatId(m.get(), hitAt(0, 0), medium, vbool(true)) == vint(0)));
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), MetalMirrorOrLobeByRoughness) {
  // Black checks the lower limit of a textured roughness. The second texture has only red set, so
  // a factor of 2 shows that red alone is read; an average would give 0.67.
  Owned<FakeTexture> blackRough(newTexture(kBlack)), redTwo(newTexture(vec3f(2.0f, 0, 0)));
  const vec3f eta(0.2f, 0.62f, 1.7f), k(3.0f, 4.8f, 7.0f);
  struct Case {
    float roughness;
    FakeTexture* roughnessTexture;
    FakeTexture* colourTexture;
    uint32_t kind;
    bool perLane;
    // The exponent again fits 50 / factor² - 2: 0.05 gives 20000 - 2 = 19998 and 2 gives 12.5 - 2
    // = 10.5. A plain roughness is limited to 1, but a textured one may exceed it. NaN ends up at
    // the rough end here, unlike in the rough dielectric.
    float exponent, factor;
  };
  const Case cases[] = {
      {0.0f, nullptr, nullptr, SPECULAR_REFLECTION, false, 0, 0},
      {-1.0f, nullptr, nullptr, SPECULAR_REFLECTION, false, 0, 0},
      {0.0f, nullptr, tint.get(), SPECULAR_REFLECTION, true, 0, 0},
      {0.5f, nullptr, nullptr, GLOSSY_REFLECTION, false, 198, 0.5f},
      {NAN, nullptr, nullptr, GLOSSY_REFLECTION, false, 48, 1},
      {2.0f, nullptr, nullptr, GLOSSY_REFLECTION, false, 48, 1},
      {0.0f, blackRough.get(), nullptr, GLOSSY_REFLECTION, true, 19998, 0.05f},
      {0.0f, redTwo.get(), nullptr, GLOSSY_REFLECTION, true, 10.5f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roughness);
    Owned<Material> m(Metal__new(c3(kGrey), c.colourTexture, kZero2, kOne2, c3(eta), c3(k), c.roughness,
                                 c.roughnessTexture, kZero2, kOne2));
    const Shaded s = shade(m.get());
    ASSERT_EQ(s.count(), 1u);
    EXPECT_EQ(s.kind(0), c.kind);
    EXPECT_EQ(s.perLane(0), c.perLane);
    if (c.kind == SPECULAR_REFLECTION && c.perLane) {
      // The grey colour is 0.5, so multiplying it by the texture would give 0.2 in this channel
      // instead of 0.4.
      EXPECT_EQ(s.as<VaryingConductor>(0).R.y[0], 0.4f) << "the texture replaces the colour";
      EXPECT_EQ(s.as<VaryingConductor>(0).eta.z, 1.7f);
    } else if (c.kind == GLOSSY_REFLECTION && c.perLane) {
      EXPECT_NEAR(s.as<VaryingMicrofacetMetal>(0).exponent[1], c.exponent, 1e-3f * c.exponent);
      EXPECT_NEAR(s.as<VaryingMicrofacetMetal>(0).base.factor[1], c.factor, 1e-6f);
    } else if (c.kind == GLOSSY_REFLECTION) {
      EXPECT_NEAR(s.as<MicrofacetMetal>(0).exponent, c.exponent, 1e-3f * c.exponent);
      EXPECT_NEAR(s.as<MicrofacetMetal>(0).base.factor[0], c.factor, 1e-6f);
    } else {
      EXPECT_EQ(s.as<Conductor>(0).k.y, 4.8f);
    }
  }
  {
    Owned<Material> m(
        Metal__new(c3(kGrey), tint.get(), kZero2, kOne2, c3(eta), c3(k), 0.5f, redTwo.get(), kZero2, kOne2));
    // Passing the textures the material already holds must leave both counts at 2: neither an
    // extra reference nor a release too many. The enclosing block then ends the material's life
    // before the counts are checked for 1.
    Metal__Update(m.get(), c3(kGrey), tint.get(), kZero2, kOne2, c3(eta), c3(k), 0.5f, redTwo.get(), kZero2, kOne2);
    EXPECT_EQ(countOf(tint.get()), 2);
    EXPECT_EQ(countOf(redTwo.get()), 2);
  }
  EXPECT_EQ(countOf(tint.get()), 1);
  EXPECT_EQ(countOf(redTwo.get()), 1);
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), ShinyMetalCoatBaseAndMetalLobe) {
  struct Case {
    vec3f metal;
    float alpha;
    uint32_t count;
  };
  // The metal lobe is dropped when its colour is black or alpha is 0, leaving coat and base. A NaN
  // alpha keeps the lobe.
  for (const Case c : {Case{kGrey, 0.2f, 3}, Case{kGrey, 0.0f, 2}, Case{kBlack, 0.2f, 2}, Case{kGrey, NAN, 3}}) {
    SCOPED_TRACE(c.alpha);
    Owned<Material> m(ShinyMetal__new(c3(kWhite), c3(c.metal), c.alpha, 1.5f));
    const Shaded s = shade(m.get());
    ASSERT_EQ(s.count(), c.count);
    EXPECT_EQ(s.kind(0), uint32_t(SPECULAR_REFLECTION));
    // The coat's mirror stores the inverse ratio, 1 / 1.5, while the layered base below stores 1.5
    // itself.
    EXPECT_NEAR(s.as<DielectricReflection>(0).eta, 1 / 1.5f, 1e-7f);
    EXPECT_EQ(s.kind(1), uint32_t(DIFFUSE_REFLECTION));
    EXPECT_EQ(s.as<DielectricLayerLambertian>(1).eta, 1.5f);
    if (c.count == 3 && c.alpha == 0.2f) {
      // Here the exponent is 2 / alpha² - 2, so 0.2 gives 50 - 2 = 48. The NaN case also has three
      // components but is left out of this check.
      EXPECT_NEAR(s.as<MicrofacetMetal>(2).exponent, 48.0f, 1e-3f);
      EXPECT_EQ(s.as<MicrofacetMetal>(2).eta.x, 0.62f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(GlassAndMetalKinds), MetallicPaintFlakeCellsChooseTheSubMaterial) {
  Owned<Material> m(MetallicPaint__new(c3(kWhite), 0.0f, 1.45f, 1.0f, c3(kGrey), 123.0f, 25.6f, 1.0f, 1.0f,
                                       c3(vec3f(0.8f, 0.1f, 0.1f))));
  const vMedium medium = laneMedium(kWhite, vfloat(1.0f));
  // Cell (1, 1, 1): byte 0 is 30, no flake; the origin's cell: byte 0 is 0.
  EXPECT_EQ(m->getSubMatId(m.get(), hitAt(0, 0, vec3f(0.5f, 0.25f, 1.0f)), medium, vbool(true))[0], 0);
  // All three coordinates lie in the cell whose byte is 0, so the lookup picks the flake
  // sub-material, id 1.
  EXPECT_EQ(m->getSubMatId(m.get(), hitAt(0, 0, vec3f(-0.5f, -0.5f, -0.5f)), medium, vbool(true))[0], 1);
  Shaded s = shade(m.get(), hitAt(0, 0), 0);
  ASSERT_EQ(s.count(), 2u);
  EXPECT_EQ(s.kinds(), 3u);
  const PaintLayersGround& ground = s.as<PaintLayersGround>(1);
  // E is 1 / 1.45² = 0.4756 and D is 1.45² / π = 0.6692, both derived from the coat's index.
  EXPECT_NEAR(ground.E, 0.47562426f, 1e-5f);
  EXPECT_NEAR(ground.D, 0.66924654f, 1e-5f);
  EXPECT_EQ(ground.A.x, 1.0f) << "a white coat absorbs nothing";
  EXPECT_EQ(ground.pigment.R.x, 0.8f);
  s = shade(m.get(), hitAt(0, 0), 1);
  ASSERT_EQ(s.count(), 2u);
  EXPECT_EQ(s.kinds(), 1u);
  // The spread argument was 1; the coat's index of 1.45 narrows it to about 0.19.
  EXPECT_NEAR(s.as<PaintLayersFlakes>(1).spread, 0.19025319f, 1e-5f);
  // A coat index below 1: E 1, D 1/π, the spread argument itself.
  MetallicPaint__Update(m.get(), c3(kGrey), 0.1f, 0.5f, 1.0f, c3(kGrey), 0.0f, 0.0f, 1.0f, 0.7f, c3(kGrey));
  s = shade(m.get(), hitAt(0, 0), 1);
  EXPECT_EQ(s.as<PaintLayersFlakes>(1).spread, 0.7f);
  EXPECT_NEAR(s.as<PaintLayersFlakes>(1).sigma.x, 0.5f, 1e-6f);
  // This is the point that had a flake before the update, so the new threshold alone turns its id
  // from 1 to 0.
  EXPECT_EQ(m->getSubMatId(m.get(), hitAt(0, 0, vec3f(-0.5f, -0.5f, -0.5f)), medium, vbool(true))[0], 0)
      << "threshold 0: no flakes";
}

} // namespace
ZELVIN_KERNEL_END
