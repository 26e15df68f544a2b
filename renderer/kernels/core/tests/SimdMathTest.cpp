/*
 * Measures the vector math functions against the double-precision C library, then pins their
 * results at special inputs. The first test walks a table of functions, samples each range four
 * lanes at a time and keeps the worst relative error. The second uses the scalar overloads for
 * infinities, zeros, NaN and arguments outside a function's domain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN
namespace {

// pow is exp(e * log x): the logarithm's absolute error, times e, becomes
// the relative error of the result, hence its wider tolerance.
struct Accuracy {
  const char* name;
  std::function<vfloat(const vfloat&)> approx;
  double (*exact)(double);
  // A positive lo also switches the sweep to logarithmic spacing.
  double lo, hi; // sampled range
  double relTol; // relative to max(|exact|, absFloor)
  // Keeps the division meaningful where the exact result nears zero, as sin does at 0. It can be 0
  // for exp and pow, whose results stay positive over their ranges.
  double absFloor;
};

double exactAtan2(double x) { return std::atan2(x, -0.75); }
// The table passes 2.4f, which is about 9.5e-8 above 2.4. At x = 1000 that alone shifts the result
// by about 6.6e-7 relative, well inside the 4e-6 allowed.
double exactPow(double x) { return std::pow(x, 2.4); }

TEST(ZELVIN_ISA_SUITE(SimdMath), ApproximationsStayWithinSinglePrecisionError) {
  const Accuracy table[] = {
      {"exp", [](const vfloat& x) { return exp(x); }, [](double x) { return std::exp(x); }, -87, 88, 4e-7, 0},
      {"log", [](const vfloat& x) { return log(x); }, [](double x) { return std::log(x); }, 1e-30, 1e30, 4e-7, 1e-7},
      {"pow", [](const vfloat& x) { return pow(x, vfloat(2.4f)); }, exactPow, 1e-3, 1e3, 4e-6, 0},
      {"sin", [](const vfloat& x) { return sin(x); }, [](double x) { return std::sin(x); }, -100, 100, 4e-7, 1e-7},
      {"cos", [](const vfloat& x) { return cos(x); }, [](double x) { return std::cos(x); }, -100, 100, 4e-7, 1e-7},
      {"tan", [](const vfloat& x) { return tan(x); }, [](double x) { return std::tan(x); }, -1.5, 1.5, 6e-7, 1e-7},
      {"asin", [](const vfloat& x) { return asin(x); }, [](double x) { return std::asin(x); }, -1, 1, 4e-7, 1e-7},
      {"acos", [](const vfloat& x) { return acos(x); }, [](double x) { return std::acos(x); }, -1, 1, 4e-7, 1e-7},
      {"atan", [](const vfloat& x) { return atan(x); }, [](double x) { return std::atan(x); }, -1e4, 1e4, 4e-7, 1e-7},
      {"atan2", [](const vfloat& y) { return atan2(y, vfloat(-0.75f)); }, exactAtan2, -50, 50, 4e-7, 1e-7},
  };
  for (const Accuracy& f : table) {
    SCOPED_TRACE(f.name);
    // Even steps from 1e-30 to 1e30 would nearly all be huge numbers; with logarithmic steps, t =
    // 0.5 lands on 1.
    const bool logScale = f.lo > 0;
    const int steps = 20000;
    double worst = 0;
    float worstAt = 0;
    for (int i = 0; i <= steps; i += 4) {
      float in[4];
      for (int k = 0; k < 4; ++k) {
        const double t = double(i + k) / steps;
        in[k] = float(logScale ? f.lo * std::pow(f.hi / f.lo, t) : f.lo + (f.hi - f.lo) * t);
      }
      const vfloat out = f.approx(vfloat::loadu(in));
      for (int k = 0; k < 4; ++k) {
        // Evaluated at the float actually passed in, so rounding the sample to single precision
        // does not count as an error of the function.
        const double exact = f.exact(in[k]);
        const double err = std::fabs(out[k] - exact) / std::max(std::fabs(exact), f.absFloor);
        if (err > worst) worst = err, worstAt = in[k];
      }
    }
    EXPECT_LT(worst, f.relTol) << "at " << worstAt;
  }
}

TEST(ZELVIN_ISA_SUITE(SimdMath), SpecialValues) {
  const float inf = INFINITY;
  struct Case {
    const char* name;
    float got, want;
  };
  // A zero base gives 0 for the exponents 0 and -1 too, where std::pow returns 1 and infinity.
  const Case cases[] = {
      {"exp(0)", exp(0.0f), 1.0f},
      {"exp(-inf)", exp(-inf), 0.0f},
      {"exp(inf)", exp(inf), inf},
      {"exp(100)", exp(100.0f), inf},
      {"exp(-100)", exp(-100.0f), 0.0f},
      {"log(1)", log(1.0f), 0.0f},
      {"log(0)", log(0.0f), -inf},
      {"log(inf)", log(inf), inf},
      {"pow(0, 2)", pow(0.0f, 2.0f), 0.0f},
      {"pow(0, 0)", pow(0.0f, 0.0f), 0.0f},
      {"pow(0, -1)", pow(0.0f, -1.0f), 0.0f},
      {"sin(0)", sin(0.0f), 0.0f},
      {"cos(0)", cos(0.0f), 1.0f},
      {"asin(1)", asin(1.0f), 1.57079637f},
      {"acos(1)", acos(1.0f), 0.0f},
      {"acos(-1)", acos(-1.0f), 3.14159274f},
      {"atan(inf)", atan(inf), 1.57079637f},
      {"atan2(0, 0)", atan2(0.0f, 0.0f), 0.0f},
      {"atan2(1, 0)", atan2(1.0f, 0.0f), 1.57079637f},
      {"atan2(1, -0)", atan2(1.0f, -0.0f), 1.57079637f},
      {"atan2(-1, 0)", atan2(-1.0f, 0.0f), -1.57079637f},
      {"atan2(0, -1)", atan2(0.0f, -1.0f), 3.14159274f},
      {"atan2(-1, -1)", atan2(-1.0f, -1.0f), -2.35619450f},
  };
  // EXPECT_FLOAT_EQ accepts a difference of up to 4 units in the last place.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.name;

  for (float x : {-1.0f, -inf, NAN}) EXPECT_TRUE(std::isnan(log(x))) << x;
  for (float x : {1.0001f, -2.0f, NAN}) {
    EXPECT_TRUE(std::isnan(asin(x))) << x;
    EXPECT_TRUE(std::isnan(acos(x))) << x;
  }
  EXPECT_TRUE(std::isnan(exp(NAN)));
  EXPECT_TRUE(std::isnan(sin(inf)));
  // Denormal inputs of the logarithm are scaled, not read as tiny normals.
  EXPECT_NEAR(log(1e-40f), std::log(1e-40), 1e-5);
  float s, c;
  // The combined form must equal the separate calls exactly, so callers can swap one for the
  // other.
  sincos(0.5f, s, c);
  EXPECT_EQ(s, sin(0.5f));
  EXPECT_EQ(c, cos(0.5f));
}

} // namespace
ZELVIN_KERNEL_END
