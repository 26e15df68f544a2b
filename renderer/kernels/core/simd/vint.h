/*
 * Wraps an SSE register of four int32 lanes so that kernel code can write integer arithmetic,
 * comparisons and lane choices as ordinary operators. Comparisons yield a vbool mask, and select
 * takes such a mask to pick a value per lane without branching. Where SSE4.1 has an instruction
 * that SSE2 lacks, the fallback under #else gives the same lanes, so callers need not know which
 * one was built.
 */
#pragma once
// 4 lanes of int32.

#include <cstdint>

#include "core/simd/vbool.h"

ZELVIN_KERNEL_BEGIN

struct vint {
  // The lanes share storage with the vector through a union, so that a lane
  // written through the int32_t reference of operator[] is seen by later
  // reads of m (an int32_t store does not alias a plain __m128i).
  union {
    __m128i m;
    int32_t lanes[4];
  };

  // Leaves the lanes uninitialized; vint(0) is the way to get zeros.
  vint() = default;
  vint(__m128i v) : m(v) {}
  vint(int32_t s) : m(_mm_set1_epi32(s)) {}
  vint(int32_t a, int32_t b, int32_t c, int32_t d) : m(_mm_setr_epi32(a, b, c, d)) {}

  operator __m128i() const { return m; }

  // 0, 1, 2, 3: the lane numbers.
  static vint laneIndex() { return _mm_setr_epi32(0, 1, 2, 3); }
  // The address must be a multiple of 16 or the load can fault; loadu has no such rule.
  static vint load(const int32_t* aligned16) { return _mm_load_si128(reinterpret_cast<const __m128i*>(aligned16)); }
  static vint loadu(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

  int32_t operator[](int lane) const { return lanes[lane]; }
  int32_t& operator[](int lane) { return lanes[lane]; }
};

inline void store(int32_t* aligned16, const vint& v) { _mm_store_si128(reinterpret_cast<__m128i*>(aligned16), v.m); }
inline void storeu(int32_t* p, const vint& v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v.m); }

inline vint operator+(const vint& a, const vint& b) { return _mm_add_epi32(a.m, b.m); }
inline vint operator-(const vint& a, const vint& b) { return _mm_sub_epi32(a.m, b.m); }
inline vint operator-(const vint& a) { return _mm_sub_epi32(_mm_setzero_si128(), a.m); }
inline vint operator*(const vint& a, const vint& b) {
#if defined(__SSE4_1__)
  return _mm_mullo_epi32(a.m, b.m);
#else
  // Low 32 bits of the products of lanes 0 and 2, then of lanes 1 and 3.
  const __m128i even = _mm_mul_epu32(a.m, b.m);
  // The multiply reads just lanes 0 and 2, so the shift moves lanes 1 and 3 into their places. It
  // is an unsigned multiply, but the low 32 bits of a product are the same for signed inputs.
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a.m, 32), _mm_srli_epi64(b.m, 32));
  // Each shuffle brings its two low halves to the front, (p0, p2) and (p1, p3); the unpack
  // interleaves them to p0, p1, p2, p3.
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
#endif
}
inline vint operator&(const vint& a, const vint& b) { return _mm_and_si128(a.m, b.m); }
inline vint operator|(const vint& a, const vint& b) { return _mm_or_si128(a.m, b.m); }
inline vint operator^(const vint& a, const vint& b) { return _mm_xor_si128(a.m, b.m); }
inline vint operator~(const vint& a) { return _mm_xor_si128(a.m, _mm_set1_epi32(-1)); }
// Arithmetic shift right, shift left, logical shift right.
inline vint operator>>(const vint& a, int n) { return _mm_srai_epi32(a.m, n); }
inline vint operator<<(const vint& a, int n) { return _mm_slli_epi32(a.m, n); }
// Fills with zeros where >> copies the sign: for a lane of -1, srl by 28 gives 15 and >> gives -1.
inline vint srl(const vint& a, int n) { return _mm_srli_epi32(a.m, n); }

inline vint& operator+=(vint& a, const vint& b) { return a = a + b; }
inline vint& operator-=(vint& a, const vint& b) { return a = a - b; }
inline vint& operator*=(vint& a, const vint& b) { return a = a * b; }
inline vint& operator&=(vint& a, const vint& b) { return a = a & b; }
inline vint& operator|=(vint& a, const vint& b) { return a = a | b; }

inline vbool operator==(const vint& a, const vint& b) { return vbool(_mm_cmpeq_epi32(a.m, b.m)); }
inline vbool operator!=(const vint& a, const vint& b) { return !(a == b); }
inline vbool operator<(const vint& a, const vint& b) { return vbool(_mm_cmplt_epi32(a.m, b.m)); }
inline vbool operator>(const vint& a, const vint& b) { return vbool(_mm_cmpgt_epi32(a.m, b.m)); }
// Integers have no unordered case, so negating the opposite comparison is exact.
inline vbool operator<=(const vint& a, const vint& b) { return !(a > b); }
inline vbool operator>=(const vint& a, const vint& b) { return !(a < b); }

inline vint select(const vbool& m, const vint& t, const vint& f) {
#if defined(__SSE4_1__)
  // The blend goes by the top bit of each byte, so mask lanes must be all ones or all zeros.
  return _mm_blendv_epi8(f.m, t.m, m.asInt());
#else
  return _mm_or_si128(_mm_and_si128(m.asInt(), t.m), _mm_andnot_si128(m.asInt(), f.m));
#endif
}

inline vint min(const vint& a, const vint& b) {
#if defined(__SSE4_1__)
  return _mm_min_epi32(a.m, b.m);
#else
  return select(a < b, a, b);
#endif
}
inline vint max(const vint& a, const vint& b) {
#if defined(__SSE4_1__)
  return _mm_max_epi32(a.m, b.m);
#else
  return select(a > b, a, b);
#endif
}
// Negation wraps, so the lowest int32 comes back unchanged and still negative.
inline vint abs(const vint& a) { return select(a < vint(0), -a, a); }
// The upper bound is applied last and wins if the bounds cross: x = 5, lo = 10, hi = 3 gives 3.
inline vint clamp(const vint& x, const vint& lo, const vint& hi) { return min(max(x, lo), hi); }

ZELVIN_KERNEL_END
