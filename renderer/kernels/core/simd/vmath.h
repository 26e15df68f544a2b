#pragma once
// The kernels' single-precision approximations of the elementary functions
// (Cephes-style range reduction and minimax polynomials, a few ulp). Each
// has a uniform form that evaluates the lane form, so uniform and varying
// code agree bit for bit.
//   exp, log (log(0) = -inf, log(x < 0) = NaN), pow(x, e) = exp(e * log x)
//   with pow(0, e) = 0 for every e, sin, cos, sincos, tan, asin, acos
//   (NaN outside [-1, 1]), atan, atan2 (values in [-pi, pi]).

#include "core/simd/uniform.h"

ZELVIN_KERNEL_BEGIN

namespace simd_detail {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kPiOver2 = 1.57079632679489661923f;
constexpr float kPiOver4 = 0.78539816339744830962f;

inline vfloat poly(const vfloat&, float c0) { return vfloat(c0); }
template <class... C>
inline vfloat poly(const vfloat& x, float c0, C... rest) {
  return madd(poly(x, rest...), x, vfloat(c0));
}

// 2^n for integer n in [-126, 127].
inline vfloat pow2i(const vint& n) { return asFloat((n + vint(127)) << 23); }
} // namespace simd_detail

inline vfloat exp(const vfloat& x) {
  using namespace simd_detail;
  const vfloat xc = clamp(x, vfloat(-87.336544f), vfloat(88.7228394f));
  // x = n ln 2 + r, |r| <= ln 2 / 2; ln 2 split in two for an exact n ln 2.
  const vfloat n = floor(madd(xc, vfloat(1.44269504088896341f), vfloat(0.5f)));
  const vfloat r = xc - n * vfloat(0.693359375f) - n * vfloat(-2.12194440e-4f);
  vfloat y = poly(r, 5.0000001201e-1f, 1.6666665459e-1f, 4.1665795894e-2f, 8.3334519073e-3f, 1.3981999507e-3f,
                  1.9875691500e-4f);
  y = madd(y, r * r, r + vfloat(1.0f));
  // Two factors keep 2^n normal for n in [-126, 128].
  const vint ni = truncToInt(n);
  const vint half = ni >> 1;
  y = y * pow2i(half) * pow2i(ni - half);
  y = select(x > vfloat(88.7228394f), vfloat(INFINITY), y);
  y = select(x < vfloat(-87.336544f), vfloat(0.0f), y);
  return select(isnan(x), x, y);
}

inline vfloat log(const vfloat& x) {
  using namespace simd_detail;
  // Denormals are scaled into the normal range first.
  const vbool tiny = x < vfloat(1.17549435e-38f);
  const vfloat xs = select(tiny, x * vfloat(8388608.0f), x);
  const vint bits = asInt(xs);
  vfloat e = toFloat(srl(bits, 23) - vint(126)) - select(tiny, vfloat(23.0f), vfloat(0.0f));
  // Mantissa in [0.5, 1), then in [sqrt(1/2) - 1, sqrt(2) - 1).
  vfloat m = asFloat((bits & vint(0x007fffff)) | vint(0x3f000000));
  const vbool low = m < vfloat(0.707106781186547524f);
  e = e - select(low, vfloat(1.0f), vfloat(0.0f));
  m = m + select(low, m, vfloat(0.0f)) - vfloat(1.0f);
  const vfloat z = m * m;
  vfloat y = poly(m, 3.3333331174e-1f, -2.4999993993e-1f, 2.0000714765e-1f, -1.6668057665e-1f, 1.4249322787e-1f,
                  -1.2420140846e-1f, 1.1676998740e-1f, -1.1514610310e-1f, 7.0376836292e-2f);
  y = y * m * z;
  y = madd(e, vfloat(-2.12194440e-4f), y);
  y = madd(z, vfloat(-0.5f), y);
  vfloat r = m + y + e * vfloat(0.693359375f);
  r = select(x == vfloat(INFINITY), x, r);
  r = select(x == vfloat(0.0f), vfloat(-INFINITY), r);
  return select((x < vfloat(0.0f)) | isnan(x), vfloat(NAN), r);
}

inline vfloat pow(const vfloat& x, const vfloat& e) { return select(x == vfloat(0.0f), vfloat(0.0f), exp(e * log(x))); }

// Both at once; the sine and cosine of one reduced argument.
inline void sincos(const vfloat& x, vfloat& s, vfloat& c) {
  using namespace simd_detail;
  const vfloat ax = abs(x);
  // Octant j (made even) and the remainder z = |x| - j pi/4 in three parts.
  vint j = truncToInt(ax * vfloat(1.27323954473516f));
  j = (j + vint(1)) & vint(~1);
  const vfloat y = toFloat(j);
  const vfloat z =
      ((ax - y * vfloat(0.78515625f)) - y * vfloat(2.4187564849853515625e-4f)) - y * vfloat(3.77489497744594108e-8f);
  const vfloat zz = z * z;
  const vfloat ps = madd(poly(zz, -1.6666654611e-1f, 8.3321608736e-3f, -1.9515295891e-4f) * zz, z, z);
  const vfloat pc = madd(poly(zz, 4.166664568298827e-2f, -1.388731625493765e-3f, 2.443315711809948e-5f) * zz, zz,
                         madd(zz, vfloat(-0.5f), vfloat(1.0f)));
  // Octants 2 and 6 swap the polynomials; the sign follows the octant.
  const vbool swap = (j & vint(2)) != vint(0);
  const vfloat sinAbs = select(swap, pc, ps);
  const vfloat cosAbs = select(swap, ps, pc);
  const vint sinSign = ((j & vint(4)) << 29) ^ (asInt(x) & vint(int32_t(0x80000000u)));
  const vint cosSign = (~(j - vint(2)) & vint(4)) << 29;
  s = asFloat(asInt(sinAbs) ^ sinSign);
  c = asFloat(asInt(cosAbs) ^ cosSign);
}
inline vfloat sin(const vfloat& x) {
  vfloat s, c;
  sincos(x, s, c);
  return s;
}
inline vfloat cos(const vfloat& x) {
  vfloat s, c;
  sincos(x, s, c);
  return c;
}
inline vfloat tan(const vfloat& x) {
  vfloat s, c;
  sincos(x, s, c);
  return s / c;
}

namespace simd_detail {
// asin on [-0.5, 0.5].
inline vfloat asinSmall(const vfloat& t) {
  const vfloat z = t * t;
  return madd(poly(z, 1.6666752422e-1f, 7.4953002686e-2f, 4.5470025998e-2f, 2.4181311049e-2f, 4.2163199048e-2f) * z, t,
              t);
}
} // namespace simd_detail

inline vfloat asin(const vfloat& x) {
  using namespace simd_detail;
  const vfloat a = abs(x);
  const vbool big = a > vfloat(0.5f);
  // asin a = pi/2 - 2 asin(sqrt((1 - a) / 2)) above one half.
  const vfloat t = select(big, sqrt(vfloat(0.5f) * (vfloat(1.0f) - a)), a);
  const vfloat p = asinSmall(t);
  const vfloat r = select(big, vfloat(kPiOver2) - (p + p), p);
  return select(a > vfloat(1.0f), vfloat(NAN), copysign(r, x));
}

inline vfloat acos(const vfloat& x) {
  using namespace simd_detail;
  const vbool upper = x > vfloat(0.5f);
  const vbool lower = x < vfloat(-0.5f);
  const vfloat t =
      select(upper, sqrt(vfloat(0.5f) * (vfloat(1.0f) - x)), select(lower, sqrt(vfloat(0.5f) * (vfloat(1.0f) + x)), x));
  const vfloat p = asinSmall(t);
  vfloat r = vfloat(kPiOver2) - p;
  r = select(upper, p + p, r);
  r = select(lower, vfloat(kPi) - (p + p), r);
  return select(abs(x) > vfloat(1.0f), vfloat(NAN), r);
}

inline vfloat atan(const vfloat& x) {
  using namespace simd_detail;
  const vfloat a = abs(x);
  const vbool big = a > vfloat(2.414213562373095f);  // tan(3 pi / 8)
  const vbool mid = a > vfloat(0.4142135623730950f); // tan(pi / 8)
  const vfloat t = select(big, vfloat(-1.0f) / a, select(mid, (a - vfloat(1.0f)) / (a + vfloat(1.0f)), a));
  const vfloat y0 = select(big, vfloat(kPiOver2), select(mid, vfloat(kPiOver4), vfloat(0.0f)));
  const vfloat z = t * t;
  const vfloat y =
      madd(poly(z, -3.33329491539e-1f, 1.99777106478e-1f, -1.38776856032e-1f, 8.05374449538e-2f) * z, t, t) + y0;
  return select(isnan(x), x, copysign(y, x));
}

// atan(y / x), plus pi when x < 0 and y >= 0, minus pi when x < 0 and
// y < 0; on x = 0 it is pi/2, -pi/2 or 0 by the sign of y.
inline vfloat atan2(const vfloat& y, const vfloat& x) {
  using namespace simd_detail;
  vfloat r = atan(y / x);
  const vbool xNeg = x < vfloat(0.0f);
  r = r + select(xNeg & (y >= vfloat(0.0f)), vfloat(kPi), vfloat(0.0f));
  r = r - select(xNeg & (y < vfloat(0.0f)), vfloat(kPi), vfloat(0.0f));
  const vfloat onAxis =
      select(y > vfloat(0.0f), vfloat(kPiOver2), select(y < vfloat(0.0f), vfloat(-kPiOver2), vfloat(0.0f)));
  return select(x == vfloat(0.0f), onAxis, r);
}

inline float exp(float x) { return exp(vfloat(x))[0]; }
inline float log(float x) { return log(vfloat(x))[0]; }
inline float pow(float x, float e) { return pow(vfloat(x), vfloat(e))[0]; }
inline float sin(float x) { return sin(vfloat(x))[0]; }
inline float cos(float x) { return cos(vfloat(x))[0]; }
inline float tan(float x) { return tan(vfloat(x))[0]; }
inline float asin(float x) { return asin(vfloat(x))[0]; }
inline float acos(float x) { return acos(vfloat(x))[0]; }
inline float atan(float x) { return atan(vfloat(x))[0]; }
inline float atan2(float y, float x) { return atan2(vfloat(y), vfloat(x))[0]; }
inline void sincos(float x, float& s, float& c) {
  vfloat vs, vc;
  sincos(vfloat(x), vs, vc);
  s = vs[0];
  c = vc[0];
}

ZELVIN_KERNEL_END
