/*
 * Runs both tone mappers through their exported creators and updaters and compares single pixels
 * with values worked out by hand. The helper map spreads one pixel over the lanes and calls the
 * record's ToneMap slot, so the dispatch through the slot is exercised too. Filmic expectations
 * build on one curve value, T1, and vary coverage and blending around it. Owned holds the records,
 * while the update test adds references of its own and gives them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/renderer/tests/KernelTestSupport.h"
#include "core/tonemap/ToneMapper.h"
#include "core/tonemap/ToneMapperExports.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::countOf;
using testing_frame::Owned;

const float kNaN = std::nanf("");

struct Pixel {
  vec3f colour;
  float weight, alpha;
  int x, y;
};

// The default frame is 640 x 480, which puts the vignette's centre at pixel (320, 240).
vec3f map(const ToneMapper* t, const Pixel& p, vec2ui size = vec2ui(640, 480)) {
  const vvec3f r = t->ToneMap(t, vvec3f(vfloat(p.colour.x), vfloat(p.colour.y), vfloat(p.colour.z)), vfloat(p.weight),
                              vfloat(p.alpha), vint(p.x), vint(p.y), size, vbool(true));
  return vec3f(r.x[0], r.y[0], r.z[0]);
}

void expectNear(const vec3f& got, const vec3f& want, float tolerance = 2e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

ToneMapper* makeDefault(float gamma, bool vignetting) {
  // The parameters' addresses are good only during this call; the creator copies the values into
  // the record.
  return static_cast<ToneMapper*>(DefaultToneMapper__new(&gamma, &vignetting));
}

ToneMapper* makeFilmic(float gamma, bool vignetting, float exposure, bool blend) {
  return static_cast<ToneMapper*>(Uncharted2ToneMapper__new(&gamma, &vignetting, &exposure, &blend));
}

class ZELVIN_ISA_SUITE(ToneMapper) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

TEST_F(ZELVIN_ISA_SUITE(ToneMapper), DefaultWithGammaOneIsIdentityEvenForNegatives) {
  Owned<ToneMapper> t(makeDefault(1.0f, false));
  for (const vec3f c : {vec3f(0.25f, 3.0f, 0.0f), vec3f(-1.0f, -0.5f, 100.0f)}) {
    const vec3f r = map(t.get(), {c, 0, 0, 0, 0});
    // Exact comparison works because gamma 1 skips the power and vignetting is off, so the colour
    // passes through unchanged, negatives included.
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.z, c.z);
  }
}

TEST_F(ZELVIN_ISA_SUITE(ToneMapper), DefaultGammaAndVignetting) {
  Owned<ToneMapper> gamma(makeDefault(2.2f, false));
  // 0.5 to the power 1 / 2.2 is exp(-0.6931 / 2.2), about 0.7297; 0 and 1 stay where they are.
  expectNear(map(gamma.get(), {vec3f(0.5f, 0.0f, 1.0f), 0, 0, 0, 0}), vec3f(0.7297f, 0.0f, 1.0f));
  EXPECT_EQ(map(gamma.get(), {vec3f(-0.5f, 0.5f, 0.5f), 0, 0, 0, 0}).x, 0.0f) << "negative under a gamma";
  Owned<ToneMapper> tiny(makeDefault(1e-30f, false));
  // The exponent is about 1e30: 2 overflows and is capped at the largest float, while 0.5 sinks to
  // 0.
  const vec3f saturated = map(tiny.get(), {vec3f(2.0f, 0.5f, 1.0f), 0, 0, 0, 0});
  EXPECT_EQ(saturated.x, 3.40282347e38f) << "a gamma near 0 saturates";
  EXPECT_EQ(saturated.y, 0.0f);

  Owned<ToneMapper> vignette(makeDefault(1.0f, true));
  expectNear(map(vignette.get(), {vec3f(1.0f, 0.5f, 2.0f), 0, 0, 320, 240}), vec3f(1.0f, 0.5f, 2.0f));
  // At pixel (0, 0) the distance to the centre is sqrt(320 * 320 + 240 * 240) = 400. Over the
  // width that is 0.625, whose cosine 0.811 cubed gives 0.5333.
  const float v = 0.5333f;
  expectNear(map(vignette.get(), {vec3f(1.0f, 0.5f, 2.0f), 0, 0, 0, 0}), vec3f(v, 0.5f * v, 2.0f * v));
}

TEST_F(ZELVIN_ISA_SUITE(ToneMapper), GammaZeroIsAnInfiniteExponentRatherThanACrash) {
  Owned<ToneMapper> t(makeDefault(0.0f, false));
  EXPECT_EQ(t->invGamma, INFINITY);
  EXPECT_EQ(map(t.get(), {vec3f(0.5f), 0, 0, 0, 0}).x, 0.0f); // exp(inf * ln 0.5)
}

TEST_F(ZELVIN_ISA_SUITE(ToneMapper), FilmicConstantsAndCurve) {
  Owned<Uncharted2ToneMapper> t(makeFilmic(1.0f, false, 2.0f, true));
  EXPECT_NEAR(t->whiteScale.x, 1.37906f, 1e-4f);
  EXPECT_NEAR(t->EF.y, 0.02f / 0.3f, 1e-7f);
  EXPECT_NEAR(Uncharted2ToneMapper__calculate(t.get(), vec3f(0.0f)).x, 0.0f, 1e-7f);
  // At x = 2 the numerator is 2 * 0.35 + 0.004 = 0.704 and the denominator 2 * 0.8 + 0.06 = 1.66.
  // The quotient 0.4241 less 0.0667 is 0.3574, and the white scale brings it to 0.4929.
  const vec3f one = Uncharted2ToneMapper__calculate(t.get(), vec3f(2.0f));
  EXPECT_NEAR(one.z * t->whiteScale.z, 0.4929f, 1e-4f);
  // Past the range of its terms the curve takes its limit.
  EXPECT_EQ(Uncharted2ToneMapper__calculate(t.get(), vec3f(1e30f)).x, 1.0f - t->EF.x);
}

// Filmic with the device defaults (gamma 1, exposure 2), blend on or off.
struct FilmicCase {
  const char* name;
  bool blend;
  Pixel pixel;
  vec3f expected;
};

const float T1 = 0.4929f; // whiteScale * F(2 * 1)
// Weight and alpha choose the branch: 0 and 0 is not partly covered and gets the curve, 4 and 2
// gives the mean, 4 and 0 keeps the clamped linear colour. With blend off, 4 and 0 gets the curve
// all the same.
const FilmicCase kFilmicCases[] = {
    {"uncovered_gets_curve", true, {vec3f(1.0f), 0, 0, 0, 0}, vec3f(T1)},
    {"black_stays_black", true, {vec3f(0.0f), 0, 0, 0, 0}, vec3f(0.0f)},
    {"negative_and_nan_clamp", true, {vec3f(-1.0f, kNaN, 0.0f), 0, 0, 0, 0}, vec3f(0.0f)},
    {"half_covered_mean", true, {vec3f(1.0f), 4, 2, 0, 0}, vec3f(0.5f * (1.0f + T1))},
    {"no_alpha_linear", true, {vec3f(1.0f, -2.0f, 0.5f), 4, 0, 0, 0}, vec3f(1.0f, 0.0f, 0.5f)},
    {"full_alpha_curve", true, {vec3f(1.0f), 4, 4, 0, 0}, vec3f(T1)},
    {"blend_off_curve", false, {vec3f(1.0f), 4, 0, 0, 0}, vec3f(T1)},
};

TEST_F(ZELVIN_ISA_SUITE(ToneMapper), FilmicValues) {
  for (const FilmicCase& c : kFilmicCases) {
    SCOPED_TRACE(c.name);
    Owned<ToneMapper> t(makeFilmic(1.0f, false, 2.0f, c.blend));
    expectNear(map(t.get(), c.pixel), c.expected);
  }
}

TEST_F(ZELVIN_ISA_SUITE(ToneMapper), UpdatesKeepHeader) {
  Owned<ToneMapper> filmic(makeFilmic(1.0f, false, 2.0f, true));
  Owned<ToneMapper> plain(makeDefault(1.0f, false));
  for (ToneMapper* t : {filmic.get(), plain.get()}) {
    // A second reference beside the one Owned releases, so that an update resetting the count
    // would show. The type code is likewise a marker, given to both kinds.
    RefCount__incref(t);
    RefCount__SetType(t, 0xa501);
  }
  // These differ from the creation values, so an update that left gamma or vignetting alone would
  // fail the checks below.
  const float gamma = 2.0f, exposure = 1.0f;
  const bool on = true, off = false;
  Uncharted2ToneMapper__Update(filmic.get(), &gamma, &on, &exposure, &off);
  DefaultToneMapper__Update(plain.get(), &gamma, &on);
  for (ToneMapper* t : {filmic.get(), plain.get()}) {
    EXPECT_EQ(countOf(t), 2);
    EXPECT_EQ(RefCount__GetType(t), 0xa501);
    EXPECT_EQ(t->gamma, 2.0f);
    EXPECT_FLOAT_EQ(t->invGamma, 0.5f);
    EXPECT_TRUE(t->vignetting);
    // Returns the extra reference; the record lives on for the last check through its owner.
    RefCount__decref(t);
  }
  EXPECT_FALSE(reinterpret_cast<Uncharted2ToneMapper*>(filmic.get())->blend);
}

} // namespace
ZELVIN_KERNEL_END
