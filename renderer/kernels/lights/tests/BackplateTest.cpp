// The spherical backplate's texture coordinates on the sphere, the dome and
// the ground disc, read back through an image whose red and green channels
// are its own u and v.

#include <gtest/gtest.h>

#include "lights/Backplate.h"
#include "lights/tests/LightTesting.h"

ZELVIN_KERNEL_BEGIN
namespace testing_lights {
namespace {

constexpr int kSide = 256;

class ZELVIN_ISA_SUITE(Backplate) : public ::testing::Test {
protected:
  ForceThisBuild build;
  // Blue is 1 everywhere, so a textured hit can never add up to black; the miss check below relies
  // on that.
  Owned<Image> image{image3f(kSide, kSide, [](int x, int y) { return vec3f(float(x) / kSide, float(y) / kSide, 1); })};

  Spherical* make(float radius, bool hemispherical, const AffineSpace3f& xfm) {
    return Spherical__New(xfm, vec3f(1), image.get(), radius, hemispherical);
  }
};

const AffineSpace3f kIdentity{vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(0)};

// In the expected values u starts at -x and grows towards +y: (-1, 1, 0) is 45 of 360 degrees,
// hence 0.125. On the sphere v is 0.5 at the horizon. On the ground disc it grows with the
// distance from the centre: the ray lands at x = -3 with radius 10, and half of 3/10 is 0.15.
TEST_F(ZELVIN_ISA_SUITE(Backplate), TextureCoordinates) {
  struct Case {
    const char* name;
    float radius;
    bool hemispherical, dome;
    vec3f org, travel;
    bool hit;
    float u, v; // NaN: not checked
  } cases[] = {
      // v = 1 at the top pole, which the lookup's period of 1 reads as 0.
      {"sphere, up", 1000, false, true, vec3f(0), vec3f(0, 0, 1), true, NAN, 0.0f},
      {"sphere, just below the top", 1000, false, true, vec3f(0), vec3f(0.3f, 0, 1), true, NAN,
       1.0f - std::atan(0.3f) / 3.14159265f},
      {"sphere, down", 1000, false, true, vec3f(0), vec3f(0, 0, -1), true, NAN, 0.0f},
      {"sphere, horizon towards -x", 1000, false, true, vec3f(0), vec3f(-1, 0, 0), true, 0.0f, 0.5f},
      {"sphere, towards (-1, 1, 0)", 1000, false, true, vec3f(0), vec3f(-1, 1, 0), true, 0.125f, 0.5f},
      {"ground disc", 10, true, true, vec3f(-3, 0, 1), vec3f(0, 0, -1), true, 0.0f, 0.15f},
      {"past the disc, dome", 10, true, true, vec3f(20, 0, 1), vec3f(0, 0, -1), true, NAN, NAN},
      {"past the disc, no dome", 10, true, false, vec3f(20, 0, 1), vec3f(0, 0, -1), false, NAN, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<Spherical> b(make(c.radius, c.hemispherical, kIdentity));
    vbool hit(false);
    // eval takes the direction pointing back along the ray, so the direction of travel is negated.
    const vvec3f L =
        b->base.eval(&b->base, vvec3f(c.org), -vvec3f(normalize(c.travel)), vbool(c.dome), hit, vbool(true));
    EXPECT_EQ(hit[0], c.hit);
    if (!c.hit) {
      EXPECT_EQ(L.x[0] + L.y[0] + L.z[0], 0.0f);
    }
    if (!std::isnan(c.u)) {
      // One and a half texels, about 0.006: each texel stores the coordinate of its lower edge,
      // not of its centre.
      EXPECT_NEAR(L.x[0], c.u, 1.5f / kSide);
    }
    if (!std::isnan(c.v)) {
      EXPECT_NEAR(L.y[0], c.v, 1.5f / kSide);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(Backplate), TransformsTurnTheMappingAndKeepTheRest) {
  Owned<Spherical> b(make(1000, false, kIdentity));
  // A quarter turn about z: the local -x direction is world -y.
  const AffineSpace3f turn{vec3f(0, 1, 0), vec3f(-1, 0, 0), vec3f(0, 0, 1), vec3f(5, 0, 0)};
  Backplate* turned = b->base.transform(&b->base, turn);
  // This is the only reference to the transformed copy, so the DecRef below destroys it.
  RefCount__IncRef(turned);
  vbool hit(false);
  // The direction (0, 1, 0) means travel towards world -y, which is local -x, so u is 0 again. The
  // shift by 5 is lost at radius 1000: 0.005 rad is under 0.001 in u.
  const vvec3f L = turned->eval(turned, vvec3f(vfloat(0.0f)), vvec3f(vfloat(0), vfloat(1), vfloat(0)), vbool(true), hit,
                                vbool(true));
  EXPECT_NEAR(L.x[0], 0.0f, 1.5f / kSide);
  EXPECT_NEAR(L.y[0], 0.5f, 1.5f / kSide);
  EXPECT_EQ(reinterpret_cast<Spherical*>(turned)->radius, 1000.0f);
  EXPECT_FALSE(turned->isHemispherical(turned));
  // One reference each for the fixture, the first backplate and the transformed one.
  EXPECT_EQ(countOf(image.get()), 3);
  RefCount__DecRef(turned);
  EXPECT_EQ(countOf(image.get()), 2);
}

} // namespace
} // namespace testing_lights
ZELVIN_KERNEL_END
