// The mirror, matte, textured matte, velvet, plastic, matte object, thin
// subsurface and Obj kinds: which components each shade appends, where
// they live, their parameters, and the textures' reference counts.

#include <gtest/gtest.h>

#include <cmath>

#include "brdfs/DielectricReflection.h"
#include "brdfs/Lambertian.h"
#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/Minneart.h"
#include "brdfs/OrenNayar.h"
#include "brdfs/Reflection.h"
#include "brdfs/Specular.h"
#include "brdfs/TransLambertian.h"
#include "brdfs/Transmission.h"
#include "brdfs/Velvety.h"
#include "materials/tests/MaterialTesting.h"

ZELVIN_KERNEL_BEGIN
namespace {

using namespace testing_materials;

const vec3f kGrey(0.5f), kWhite(1.0f), kBlack(0.0f);
// Offset 0 and scale 1 leave texture coordinates as they are.
const float kZero2[2] = {0, 0}, kOne2[2] = {1, 1};

// Each texture starts with one reference, held by its Owned member, so a count of 2 means that one
// material slot holds it too. The build member is declared first, so it is in place before the
// textures are made and outlives them.
class ZELVIN_ISA_SUITE(DiffuseKinds) : public ::testing::Test {
protected:
  ForceThisBuild build;
  Owned<FakeTexture> red{newTexture(vec3f(0.8f, 0.1f, 0.1f))};
  Owned<FakeTexture> other{newTexture(vec3f(0.0f))};
};

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), MirrorAppendsItsReflectionAndUpdatesKeepTheMaps) {
  Owned<Material> mirror(Mirror__new(c3(vec3f(0.9f, 0.8f, 0.7f))));
  Material__SetOpacityMap(mirror.get(), red.get(), kZero2, kOne2);
  // The order is the point: the map is set first, and the update must not clear it.
  Mirror__Update(mirror.get(), c3(kWhite));
  EXPECT_EQ(mirror->opacityMap, &red->base) << "the update leaves the base alone";
  const Shaded s = shade(mirror.get());
  ASSERT_EQ(s.count(), 1u);
  EXPECT_EQ(s.kind(0), uint32_t(SPECULAR_REFLECTION));
  EXPECT_FALSE(s.perLane(0));
  EXPECT_EQ(s.as<Reflection>(0).R.x, 1.0f);
  EXPECT_EQ(s.as<Reflection>(0).base.factor[0], 0.0f);
}

// Roughness picks the lobe: 0 and NaN give Lambertian, the other values here Oren-Nayar. A texture
// changes where the lobe lives, per lane instead of shared, but not which of the two is chosen.
TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), MatteLobeByRoughnessAndTexture) {
  struct Case {
    float roughness;
    bool textured;
    bool orenNayar;
    float A;
  };
  // A is 1 − 0.5 · σ² / (σ² + 0.33). For 0.5 that is 1 − 0.125 / 0.58 = 0.78448, and −0.5 gives
  // the same since σ is squared; for 1 it is 1 − 0.5 / 1.33 = 0.62406.
  const Case cases[] = {{0.0f, false, false, 0},           {NAN, false, false, 0}, {0.5f, false, true, 0.78448278f},
                        {-0.5f, false, true, 0.78448278f}, {0.0f, true, false, 0}, {1.0f, true, true, 0.62406015f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roughness);
    Owned<Material> matte(Matte__new(c3(kGrey), c.textured ? red.get() : nullptr, kZero2, kOne2, c.roughness));
    const Shaded s = shade(matte.get());
    ASSERT_EQ(s.count(), 1u);
    EXPECT_EQ(s.kind(0), uint32_t(DIFFUSE_REFLECTION));
    EXPECT_EQ(s.perLane(0), c.textured);
    if (c.orenNayar && c.textured) {
      EXPECT_NEAR(s.as<VaryingOrenNayar>(0).R.x[2], 0.8f / 3.14159265f, 1e-6f) << "texture colour / π";
      EXPECT_NEAR(s.as<VaryingOrenNayar>(0).A[0], c.A, 1e-6f);
    } else if (c.orenNayar) {
      EXPECT_NEAR(s.as<OrenNayar>(0).A, c.A, 1e-6f);
    } else if (c.textured) {
      // Lambertian keeps the colour undivided, whereas the Oren-Nayar lobe above holds it already
      // over π, so the expected values differ by that factor.
      EXPECT_EQ(s.as<VaryingLambertian>(0).R.x[1], 0.8f) << "the texture replaces the colour";
    } else {
      EXPECT_EQ(s.as<Lambertian>(0).R.x, 0.5f);
    }
  }
  // One reference from the fixture and one from the material make 2. An update with the same
  // texture must end at 2 again, and one with null must give the material's reference back.
  Owned<Material> matte(Matte__new(c3(kGrey), red.get(), kZero2, kOne2, 0.0f));
  EXPECT_EQ(countOf(red.get()), 2);
  Matte__Update(matte.get(), c3(kGrey), red.get(), kZero2, kOne2, 0.0f);
  EXPECT_EQ(countOf(red.get()), 2) << "the same texture again";
  Matte__Update(matte.get(), c3(kGrey), nullptr, kZero2, kOne2, 0.0f);
  EXPECT_EQ(countOf(red.get()), 1);
  EXPECT_FALSE(shade(matte.get()).perLane(0));
}

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), TexturedMatteLooksUpTransformedCoordinates) {
  // This texture returns the coordinates it is looked up at. Scale comes before offset: u is 0.25
  // · 2 + 0.5 = 1 and v is 0.25 · 2 + 0 = 0.5; the other order would give u = 1.5.
  Owned<FakeTexture> echo(newTexture(kBlack, true));
  const float offset[2] = {0.5f, 0}, scale[2] = {2, 2};
  Owned<Material> m(MatteTextured__new(echo.get(), offset, scale));
  Shaded s = shade(m.get(), hitAt(0.25f, 0.25f));
  ASSERT_EQ(s.count(), 1u);
  EXPECT_TRUE(s.perLane(0));
  EXPECT_EQ(s.as<VaryingLambertian>(0).R.x[0], 1.0f);
  EXPECT_EQ(s.as<VaryingLambertian>(0).R.y[0], 0.5f);
  // Without a texture: still one component, black.
  MatteTextured__Update(m.get(), nullptr, offset, scale);
  EXPECT_EQ(countOf(echo.get()), 1);
  s = shade(m.get());
  ASSERT_EQ(s.count(), 1u);
  EXPECT_EQ(s.as<VaryingLambertian>(0).R.x[0], 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), VelvetAppendsBackScatteringThenHorizonScattering) {
  // 3 and 2 differ so that a swap of the two float arguments would show.
  Owned<Material> velvet(Velvet__new(c3(kGrey), c3(kWhite), 3.0f, 2.0f));
  const Shaded s = shade(velvet.get());
  ASSERT_EQ(s.count(), 2u);
  EXPECT_EQ(s.as<Minneart>(0).b, 2.0f) << "the second float";
  EXPECT_EQ(s.as<Minneart>(0).R.x, 0.5f);
  EXPECT_EQ(s.as<Velvety>(1).f, 3.0f) << "the first float";
  EXPECT_FALSE(s.perLane(0) || s.perLane(1));
}

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), PlasticCoatBySlopeValue) {
  Owned<FakeTexture> black(newTexture(kBlack));
  struct Case {
    float r;
    FakeTexture* roughness;
    bool glossy;
    float exponent;
    float factor;
  };
  // The glossy exponent is 2 / r² − 2: r 0.2 gives 50 − 2 = 48. The last row's 19998 corresponds
  // to r 0.01 although the texture reads 0, so a black roughness texture still gets a glossy coat,
  // not the mirror that a plain 0 gives.
  const Case cases[] = {{0.0f, nullptr, false, 0, 0},
                        {NAN, nullptr, false, 0, 0},
                        {0.2f, nullptr, true, 48, 1},
                        {0.0f, black.get(), true, 19998, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    Owned<Material> plastic(
        Plastic__new(c3(kGrey), nullptr, kZero2, kOne2, c3(kWhite), 1.5f, c.r, c.roughness, kZero2, kOne2));
    const Shaded s = shade(plastic.get());
    ASSERT_EQ(s.count(), 2u);
    EXPECT_EQ(s.kind(0), uint32_t(DIFFUSE_REFLECTION));
    EXPECT_FALSE(s.perLane(0));
    if (!c.glossy) {
      EXPECT_EQ(s.kind(1), uint32_t(SPECULAR_REFLECTION));
      EXPECT_NEAR(s.as<DielectricReflection>(1).eta, 1 / 1.5f, 1e-7f);
      continue;
    }
    // The glossy coat is per lane even when roughness is a plain number, unlike the diffuse lobe
    // under it.
    EXPECT_TRUE(s.perLane(1));
    const VaryingMicrofacetPlastic& coat = s.as<VaryingMicrofacetPlastic>(1);
    EXPECT_NEAR(coat.exponent[0], c.exponent, 1e-3f * c.exponent);
    EXPECT_NEAR(coat.base.factor[3], c.factor, 1e-6f);
    EXPECT_EQ(coat.eta1, 1.0f);
    EXPECT_EQ(coat.eta2, 1.5f);
  }
  // Both textures held once each, swapped on update, released at the end.
  {
    // The inner scope ends the material's life before the last count is read.
    Owned<Material> plastic(
        Plastic__new(c3(kGrey), red.get(), kZero2, kOne2, c3(kWhite), 1.5f, 0, black.get(), kZero2, kOne2));
    EXPECT_EQ(countOf(red.get()), 2);
    const Shaded s = shade(plastic.get());
    EXPECT_TRUE(s.perLane(0));
    Plastic__Update(plastic.get(), c3(kGrey), other.get(), kZero2, kOne2, c3(kWhite), 1.5f, 0, other.get(), kZero2,
                    kOne2);
    EXPECT_EQ(countOf(red.get()), 1);
    EXPECT_EQ(countOf(black.get()), 1);
    // One from the fixture and one for each of the material's two slots.
    EXPECT_EQ(countOf(other.get()), 3);
  }
  EXPECT_EQ(countOf(other.get()), 1);
}

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), MatteObjectComponentsByColoursAndRoughness) {
  struct Case {
    vec3f diffuse, reflection;
    float ior, roughness;
    uint32_t kinds;
    float exponent; // of the glossy lobe, 0 for the mirror
  };
  const vec3f nanColour(NAN, 0, 0);
  // Kinds are bits: 1 mirror, 2 diffuse, 4 glossy, so 6 is diffuse plus glossy. The NaN diffuse
  // colour yields no diffuse lobe, just like black; a black reflection colour drops the coat; a
  // roughness of 0 or −0.5 gives the mirror. Roughness 1 and 3 both end at exponent 48, so larger
  // values are capped.
  const Case cases[] = {
      {kGrey, kWhite, 100.0f, 0.0f, 3, 0}, {kBlack, kWhite, 1.5f, 0.0f, 1, 0}, {nanColour, kWhite, 1.5f, 0.0f, 1, 0},
      {kGrey, kBlack, 1.5f, 0.5f, 2, 0},   {kGrey, kWhite, 1.5f, 1.0f, 6, 48}, {kGrey, kWhite, 1.5f, 3.0f, 6, 48},
      {kGrey, kWhite, 1.5f, -0.5f, 3, 0},  {kBlack, kBlack, 1.5f, 0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roughness);
    Owned<Material> ground(MatteObject__new(c3(c.diffuse), &c.ior, c3(c.reflection), &c.roughness));
    const Shaded s = shade(ground.get());
    EXPECT_EQ(s.kinds(), c.kinds);
    for (uint32_t i = 0; i < s.count(); ++i) {
      EXPECT_FALSE(s.perLane(i));
      if (s.kind(i) == SPECULAR_REFLECTION) {
        // The mirror's index is 1.4 whatever ior says, which the rows with 100 and 1.5 show; the
        // glossy lobe does take ior.
        EXPECT_NEAR(s.as<DielectricReflection>(i).eta, 1 / 1.4f, 1e-7f);
      }
      if (s.kind(i) == GLOSSY_REFLECTION) {
        EXPECT_NEAR(s.as<MicrofacetPlastic>(i).exponent, c.exponent, 1e-3f);
        EXPECT_EQ(s.as<MicrofacetPlastic>(i).eta2, c.ior);
      }
    }
  }
  const float ior = 1.5f, rough = 0.5f, smooth = 0.0f;
  Owned<Material> ground(MatteObject__new(c3(kGrey), &ior, c3(kWhite), &rough));
  // Component 0 is the diffuse lobe, so the coat is component 1; updating roughness from 0.5 to 0
  // swaps its kind.
  EXPECT_EQ(shade(ground.get()).kind(1), uint32_t(GLOSSY_REFLECTION));
  MatteObject__Update(ground.get(), c3(kGrey), &ior, c3(kWhite), &smooth);
  EXPECT_EQ(shade(ground.get()).kind(1), uint32_t(SPECULAR_REFLECTION));
}

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), ThinSSSReflectsAndTransmits) {
  struct Case {
    float reflectionWeight, unused, sigma;
    bool textured;
  };
  // The 99 in the second row must change nothing. The third row has reflection weight 0 and still
  // expects two components.
  for (const Case c : {Case{0.5f, 0.0f, 0.0f, false}, Case{0.5f, 99.0f, 1.0f, false}, Case{0.0f, 0.0f, 0.0f, false},
                       Case{0.5f, 0.0f, 1.0f, true}}) {
    SCOPED_TRACE(c.sigma);
    Owned<Material> sheet(ThinSSS__new(c.reflectionWeight, c.unused, 0.25f, c3(kWhite),
                                       c.textured ? red.get() : nullptr, kZero2, kOne2, c3(vec3f(0.4f)), c.sigma));
    const Shaded s = shade(sheet.get());
    ASSERT_EQ(s.count(), 2u);
    EXPECT_EQ(s.kinds(), uint32_t(DIFFUSE_REFLECTION | DIFFUSE_TRANSMISSION));
    EXPECT_EQ(s.perLane(0), c.textured);
    EXPECT_NEAR(s.as<TransLambertian>(1).T.x, 0.1f, 1e-7f);
    if (c.textured) {
      EXPECT_NEAR(s.as<VaryingOrenNayar>(0).R.x[0], 0.8f * 0.5f / 3.14159265f, 1e-6f);
    } else if (c.sigma != 0) {
      EXPECT_NEAR(s.as<OrenNayar>(0).A, 0.62406015f, 1e-6f);
      EXPECT_NEAR(s.as<OrenNayar>(0).R.x, c.reflectionWeight / 3.14159265f, 1e-6f);
    } else {
      EXPECT_EQ(s.as<Lambertian>(0).R.x, c.reflectionWeight) << "appended even when black";
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(DiffuseKinds), ObjComponentsByDissolveAndColours) {
  struct Case {
    float d;
    vec3f kd, ks;
    uint32_t kinds;
    float T, R;
  };
  // T is 1 − d and R is d times kd: d 0.25 with kd 0.5 gives 0.75 and 0.125. At d 0 the diffuse
  // and glossy lobes are left out although both colours are non-zero, and at d 1 the transmission
  // is.
  const Case cases[] = {
      {1.0f, kGrey, kWhite, DIFFUSE_REFLECTION | GLOSSY_REFLECTION, 0, 0.5f},
      {0.25f, kGrey, kBlack, SPECULAR_TRANSMISSION | DIFFUSE_REFLECTION, 0.75f, 0.125f},
      {0.0f, kGrey, kWhite, SPECULAR_TRANSMISSION, 1.0f, 0},
      {0.5f, kWhite, kWhite, SPECULAR_TRANSMISSION | DIFFUSE_REFLECTION | GLOSSY_REFLECTION, 0.5f, 0.5f},
  };
  const float n = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    Owned<Material> obj(Obj__new(nullptr, &c.d, nullptr, c3(c.kd), nullptr, c3(c.ks), nullptr, &n, nullptr));
    const Shaded s = shade(obj.get());
    EXPECT_EQ(s.kinds(), c.kinds);
    for (uint32_t i = 0; i < s.count(); ++i) {
      EXPECT_TRUE(s.perLane(i));
      if (s.kind(i) == SPECULAR_TRANSMISSION) {
        EXPECT_EQ(s.as<Transmission>(i).T.x[0], c.T);
      } else if (s.kind(i) == DIFFUSE_REFLECTION) {
        EXPECT_EQ(s.as<VaryingLambertian>(i).R.x[0], c.R);
      } else {
        // Floats near 1e10 are 1024 apart, so the tolerance looks wide but is 1e-5 of the value.
        EXPECT_NEAR(s.as<Specular>(i).base.factor[0], 1e10f, 1e5f);
      }
    }
  }
  // Dissolve texture 1 in two lanes and 0.5 in the other two: one
  // Transmission, black where opaque.
  const float one = 1.0f;
  Owned<FakeTexture> echo(newTexture(kBlack, true));
  Owned<Material> obj(Obj__new(echo.get(), &one, nullptr, c3(kGrey), nullptr, c3(kBlack), nullptr, &n, red.get()));
  DifferentialGeometry dg = hitAt(0, 0);
  // The echoing dissolve texture returns st.x, so lanes 0 and 2 are opaque and lanes 1 and 3 let 1
  // − 0.5 through.
  dg.st.x = vfloat(1.0f, 0.5f, 1.0f, 0.5f);
  const Shaded s = shade(obj.get(), dg);
  ASSERT_EQ(s.kind(0), uint32_t(SPECULAR_TRANSMISSION));
  EXPECT_EQ(s.as<Transmission>(0).T.x[0], 0.0f);
  EXPECT_EQ(s.as<Transmission>(0).T.x[1], 0.5f);
  // The bump texture is the base's bump map, strength 1, at (u, v).
  EXPECT_EQ(obj->bumpMap, &red->base);
  EXPECT_EQ(obj->bumpStrength, 1.0f);
  EXPECT_EQ(obj->bumpScale.x, 1.0f);
  EXPECT_EQ(countOf(red.get()), 3) << "held by the kind and by the base";
  // Passing null for the bump texture must release both holds, the kind's and the base's, which
  // takes the count from 3 to 1.
  Obj__Update(obj.get(), nullptr, &one, nullptr, c3(kGrey), nullptr, c3(kBlack), nullptr, &n, nullptr);
  EXPECT_EQ(countOf(red.get()), 1);
  EXPECT_EQ(countOf(echo.get()), 1);
  EXPECT_EQ(obj->bumpMap, nullptr);
}

} // namespace
ZELVIN_KERNEL_END
