/*
 * Checks the B-spline kernels and the filters built from them. One table of expected values drives
 * the tests of centre, support, symmetry, extent and offset range; the others pin the kernels at
 * their breaks and check that samples gather where the kernel is large and that an unknown type
 * falls back to the regular kernel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/filters/Filter.h"
#include "core/renderer/tests/KernelTestSupport.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::Owned;

struct KernelCase {
  const char* name;
  int32_t type;
  FilterEvalFunc evaluate;
  float extent;
  float radius; // support radius
  // For the very smooth kernel t is 1.5 at the centre, which gives (((3 - 4.5) * 1.5 + 3) * 1.5 +
  // 1) / 6 = 2.125 / 6, about 0.354.
  float centre; // value at r = 0
};

const KernelCase kKernels[] = {
    {"regular", 0x2002, &BSplineFilterRegular_eval, 4, 2.0f, 2.0f / 3.0f},
    {"smooth", 0x2003, &BSplineFilterSmooth_eval, 4, 2.0f, 2.0f / 3.0f},
    {"very_smooth", 0x2004, &BSplineFilterVerySmooth_eval, 5, 2.5f, 0.354f},
    {"sharp", 0x2005, &BSplineFilterSharp_eval, 3, 1.5f, 2.0f / 3.0f},
    {"very_sharp", 0x2006, &BSplineFilterVerySharp_eval, 2, 1.0f, 2.0f / 3.0f},
};

class ZELVIN_ISA_SUITE(Filter) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

TEST_F(ZELVIN_ISA_SUITE(Filter), KernelCentreSupportAndTable) {
  for (const KernelCase& c : kKernels) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.evaluate(0.0f, 0.0f), c.centre, 1e-3f);
    // The two factors straddle the support radius: just inside, the kernel must still be positive;
    // just outside, exactly 0.
    EXPECT_GT(c.evaluate(0.0f, c.radius * 0.999f), 0.0f);
    EXPECT_EQ(c.evaluate(c.radius * 1.0001f, 0.0f), 0.0f);
    EXPECT_EQ(c.evaluate(0.0f, -c.radius * 1.0001f), 0.0f);
    // Radially symmetric.
    EXPECT_FLOAT_EQ(c.evaluate(0.6f, 0.0f), c.evaluate(0.0f, -0.6f));

    Owned<Filter> f(Filter__new(c.type));
    EXPECT_EQ(f->evaluate, c.evaluate);
    EXPECT_EQ(f->width, c.extent);
    EXPECT_EQ(f->height, c.extent);
    ASSERT_NE(f->distribution, nullptr);
    EXPECT_EQ(f->distribution->width, 256u);
    EXPECT_EQ(f->distribution->height, 256u);
    // Offsets stay within the extent.
    for (float u = 0.0f; u < 1.0f; u += 1.0f / 32.0f) {
      // Lanes 2 and 3 hold x at the two ends of [0, 1) on every pass, while lanes 0 and 1 sweep it
      // in opposite directions.
      const vvec2f o = Filter__Sample(f.get(), vvec2f(vfloat(u, 1.0f - u - 1e-6f, 0.0f, 0.999999f), vfloat(u)));
      for (int lane = 0; lane < 4; ++lane) {
        EXPECT_GE(o.x[lane], -c.extent / 2);
        // The upper bound is strict, because the offset range is half open.
        EXPECT_LT(o.x[lane], c.extent / 2);
        EXPECT_GE(o.y[lane], -c.extent / 2);
        EXPECT_LT(o.y[lane], c.extent / 2);
      }
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(Filter), KernelValuesAtTheirBreaks) {
  // The regular kernel maps radius 0.5 onto the B-spline's break at 1.
  EXPECT_NEAR(BSplineFilterRegular_eval(0.5f, 0.0f), 1.0f / 6.0f, 1e-6f);
  EXPECT_NEAR(BSplineFilterSmooth_eval(1.0f, 0.0f), 1.0f / 6.0f, 1e-6f);
  // 0.75 * 4/3 = 1, the B-spline's break, where the outer piece has t = 1 and gives 1/6.
  EXPECT_NEAR(BSplineFilterSharp_eval(0.0f, 0.75f), 1.0f / 6.0f, 1e-6f);
  // The point (0.3, 0.4) lies at radius 0.5, which checks that both coordinates enter the radius.
  EXPECT_NEAR(BSplineFilterVerySharp_eval(0.3f, 0.4f), 1.0f / 6.0f, 1e-6f);
  // The very smooth kernel: 2/3 at r = 0.625, a step at its break, small at the edge.
  EXPECT_NEAR(BSplineFilterVerySmooth_eval(0.625f, 0.0f), 2.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(BSplineFilterVerySmooth_eval(1.4999f, 0.0f), 0.348f, 1e-3f);
  // At exactly 1.5 the outer piece applies: t = 2.5 - 1.2 = 1.3 and 1.3^3 / 6 is about 0.366,
  // against 0.348 just inside.
  EXPECT_NEAR(BSplineFilterVerySmooth_eval(1.5f, 0.0f), 0.366f, 1e-3f);
  // The edge itself still belongs to the support: t = 0.5 gives 0.125 / 6, about 0.0208.
  EXPECT_NEAR(BSplineFilterVerySmooth_eval(2.5f, 0.0f), 0.0208f, 1e-3f);
}

TEST_F(ZELVIN_ISA_SUITE(Filter), CentreSampleAndUnknownType) {
  Owned<Filter> regular(Filter__new(0x2002));
  const vvec2f o = Filter__Sample(regular.get(), vvec2f(vfloat(0.5f), vfloat(0.5f)));
  // The tolerance spans about three table cells of 4 / 256 = 0.0156 pixels.
  EXPECT_NEAR(o.x[0], 0.0f, 0.05f);
  EXPECT_NEAR(o.y[0], 0.0f, 0.05f);

  // Samples follow the kernel: most offsets of the sharp kernel are near the centre.
  Owned<Filter> sharp(Filter__new(0x2006));
  int inner = 0, total = 0;
  // A regular 50 x 50 grid of inputs, so the count is the same on every run.
  for (float u = 0.01f; u < 1.0f; u += 0.02f)
    for (float v = 0.01f; v < 1.0f; v += 0.02f, ++total) {
      const vvec2f s = Filter__Sample(sharp.get(), vvec2f(vfloat(u), vfloat(v)));
      if (std::abs(s.x[0]) < 0.5f && std::abs(s.y[0]) < 0.5f) ++inner;
    }
  // The inner square is a quarter of the 2 x 2 support, so uniform offsets would put only about
  // 625 of 2500 samples there; more than 1875 are required.
  EXPECT_GT(inner, total * 3 / 4);

  Owned<Filter> unknown(Filter__new(0x1234));
  EXPECT_EQ(unknown->evaluate, &BSplineFilterRegular_eval);
  EXPECT_EQ(unknown->width, 4.0f);
}

} // namespace
ZELVIN_KERNEL_END
