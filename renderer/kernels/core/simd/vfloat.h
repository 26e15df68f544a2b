#pragma once
// 4 lanes of float, with the conversions to and from vint.
// Comparisons follow C++: ==, <, <=, >, >= are false and != is true when a
// lane holds NaN. min and max are the SSE instructions: when either input
// is NaN the second argument is returned.

#include "core/simd/vint.h"

ZELVIN_KERNEL_BEGIN

struct vfloat {
  __m128 m;

  vfloat() = default;
  vfloat(__m128 v) : m(v) {}
  vfloat(float s) : m(_mm_set1_ps(s)) {}
  vfloat(float a, float b, float c, float d) : m(_mm_setr_ps(a, b, c, d)) {}

  operator __m128() const { return m; }

  static vfloat load(const float* aligned16) { return _mm_load_ps(aligned16); }
  static vfloat loadu(const float* p) { return _mm_loadu_ps(p); }

  float operator[](int lane) const { return m[lane]; }
  float& operator[](int lane) { return reinterpret_cast<float*>(&m)[lane]; }
};

inline void store(float* aligned16, const vfloat& v) { _mm_store_ps(aligned16, v.m); }
inline void storeu(float* p, const vfloat& v) { _mm_storeu_ps(p, v.m); }

inline vfloat operator+(const vfloat& a, const vfloat& b) { return _mm_add_ps(a.m, b.m); }
inline vfloat operator-(const vfloat& a, const vfloat& b) { return _mm_sub_ps(a.m, b.m); }
inline vfloat operator*(const vfloat& a, const vfloat& b) { return _mm_mul_ps(a.m, b.m); }
// Exact division.
inline vfloat operator/(const vfloat& a, const vfloat& b) { return _mm_div_ps(a.m, b.m); }
inline vfloat operator-(const vfloat& a) { return _mm_xor_ps(a.m, _mm_set1_ps(-0.0f)); }
inline vfloat& operator+=(vfloat& a, const vfloat& b) { return a = a + b; }
inline vfloat& operator-=(vfloat& a, const vfloat& b) { return a = a - b; }
inline vfloat& operator*=(vfloat& a, const vfloat& b) { return a = a * b; }
inline vfloat& operator/=(vfloat& a, const vfloat& b) { return a = a / b; }

inline vbool operator==(const vfloat& a, const vfloat& b) { return _mm_cmpeq_ps(a.m, b.m); }
inline vbool operator!=(const vfloat& a, const vfloat& b) { return _mm_cmpneq_ps(a.m, b.m); }
inline vbool operator<(const vfloat& a, const vfloat& b) { return _mm_cmplt_ps(a.m, b.m); }
inline vbool operator<=(const vfloat& a, const vfloat& b) { return _mm_cmple_ps(a.m, b.m); }
inline vbool operator>(const vfloat& a, const vfloat& b) { return _mm_cmpgt_ps(a.m, b.m); }
inline vbool operator>=(const vfloat& a, const vfloat& b) { return _mm_cmpge_ps(a.m, b.m); }
inline vbool isnan(const vfloat& a) { return _mm_cmpunord_ps(a.m, a.m); }

inline vfloat select(const vbool& m, const vfloat& t, const vfloat& f) { return blendPs(m.m, t.m, f.m); }

inline vfloat min(const vfloat& a, const vfloat& b) { return _mm_min_ps(a.m, b.m); }
inline vfloat max(const vfloat& a, const vfloat& b) { return _mm_max_ps(a.m, b.m); }
// A NaN x gives lo.
inline vfloat clamp(const vfloat& x, const vfloat& lo, const vfloat& hi) { return min(max(x, lo), hi); }
inline vfloat abs(const vfloat& a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.m); }
// The sign bit of a on the magnitude of b.
inline vfloat copysign(const vfloat& b, const vfloat& a) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  return _mm_or_ps(_mm_andnot_ps(sign, b.m), _mm_and_ps(sign, a.m));
}
inline vfloat sqrt(const vfloat& a) { return _mm_sqrt_ps(a.m); }
inline vfloat madd(const vfloat& a, const vfloat& b, const vfloat& c) { return a * b + c; }

// Reciprocal and reciprocal square root, exact IEEE operations. The
// processor's estimate instructions differ between vendors even after a
// Newton step, so results built on them would differ from machine to
// machine. rcp(0) is inf, rsqrt(0) inf, rsqrt of a negative NaN.
inline vfloat rcp(const vfloat& x) { return _mm_div_ps(_mm_set1_ps(1.0f), x.m); }
inline vfloat rsqrt(const vfloat& x) { return _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(x.m)); }

// Conversions: int to float, float to int truncated (as C++ casts), float
// to int rounded to nearest even, and the bit patterns.
inline vfloat toFloat(const vint& a) { return _mm_cvtepi32_ps(a.m); }
inline vint truncToInt(const vfloat& a) { return _mm_cvttps_epi32(a.m); }
inline vint roundToInt(const vfloat& a) { return _mm_cvtps_epi32(a.m); }
inline vint asInt(const vfloat& a) { return _mm_castps_si128(a.m); }
inline vfloat asFloat(const vint& a) { return _mm_castsi128_ps(a.m); }

// Rounding to integral values; inputs of magnitude 2^23 and above, NaN and
// infinities come back unchanged, and the sign of zero is kept.
namespace simd_detail {
// Lanes that may carry a fractional part.
inline vbool fractional(const vfloat& a) { return abs(a) < vfloat(8388608.0f); }
// Truncation toward zero for the fractional lanes.
inline vfloat truncSmall(const vfloat& a) { return copysign(toFloat(truncToInt(a)), a); }
} // namespace simd_detail

inline vfloat trunc(const vfloat& a) {
#if defined(__SSE4_1__)
  return _mm_round_ps(a.m, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
#else
  return select(simd_detail::fractional(a), simd_detail::truncSmall(a), a);
#endif
}
inline vfloat floor(const vfloat& a) {
#if defined(__SSE4_1__)
  return _mm_round_ps(a.m, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
#else
  const vfloat t = simd_detail::truncSmall(a);
  const vfloat f = copysign(select(t > a, t - vfloat(1.0f), t), a);
  return select(simd_detail::fractional(a), f, a);
#endif
}
inline vfloat ceil(const vfloat& a) {
#if defined(__SSE4_1__)
  return _mm_round_ps(a.m, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
#else
  return -floor(-a);
#endif
}
// To nearest, ties to even.
inline vfloat round(const vfloat& a) {
#if defined(__SSE4_1__)
  return _mm_round_ps(a.m, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
#else
  const vfloat big(8388608.0f);
  const vfloat r = copysign((abs(a) + big) - big, a);
  return select(simd_detail::fractional(a), r, a);
#endif
}
// x - floor(x).
inline vfloat frac(const vfloat& a) { return a - floor(a); }

ZELVIN_KERNEL_END
