#pragma once
// 4-lane mask: each lane all ones (true) or all zeros (false), as the
// comparisons of vfloat and vint produce it. Also the storage form of
// per-lane flags in kernel records (a 32-bit lane mask per lane).

#include <emmintrin.h>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include "core/Kernel.h"

ZELVIN_KERNEL_BEGIN

struct vbool {
  __m128 m;

  vbool() = default;
  vbool(__m128 v) : m(v) {}
  explicit vbool(__m128i v) : m(_mm_castsi128_ps(v)) {}
  vbool(bool b) : m(_mm_castsi128_ps(_mm_set1_epi32(b ? -1 : 0))) {}
  vbool(bool a, bool b, bool c, bool d)
      : m(_mm_castsi128_ps(_mm_setr_epi32(a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0))) {}

  operator __m128() const { return m; }
  __m128i asInt() const { return _mm_castps_si128(m); }

  bool operator[](int lane) const { return (_mm_movemask_ps(m) >> lane) & 1; }
};

inline vbool operator!(const vbool& a) { return _mm_xor_ps(a.m, vbool(true).m); }
inline vbool operator&(const vbool& a, const vbool& b) { return _mm_and_ps(a.m, b.m); }
inline vbool operator|(const vbool& a, const vbool& b) { return _mm_or_ps(a.m, b.m); }
inline vbool operator^(const vbool& a, const vbool& b) { return _mm_xor_ps(a.m, b.m); }
inline vbool& operator&=(vbool& a, const vbool& b) { return a = a & b; }
inline vbool& operator|=(vbool& a, const vbool& b) { return a = a | b; }
inline vbool& operator^=(vbool& a, const vbool& b) { return a = a ^ b; }
// a and not b
inline vbool andnot(const vbool& a, const vbool& b) { return _mm_andnot_ps(b.m, a.m); }
inline vbool operator==(const vbool& a, const vbool& b) { return !(a ^ b); }
inline vbool operator!=(const vbool& a, const vbool& b) { return a ^ b; }

// Lane i of the mask in bit i.
inline int movemask(const vbool& a) { return _mm_movemask_ps(a.m); }
inline bool any(const vbool& a) { return movemask(a) != 0; }
inline bool all(const vbool& a) { return movemask(a) == 0xf; }
inline bool none(const vbool& a) { return movemask(a) == 0; }
inline int popcnt(const vbool& a) { return __builtin_popcount(unsigned(movemask(a))); }
// Lowest active lane, or 4 when none is.
inline int firstLane(const vbool& a) {
  const int bits = movemask(a);
  return bits ? __builtin_ctz(unsigned(bits)) : 4;
}

inline __m128 blendPs(const __m128& mask, const __m128& t, const __m128& f) {
#if defined(__SSE4_1__)
  return _mm_blendv_ps(f, t, mask);
#else
  return _mm_or_ps(_mm_and_ps(mask, t), _mm_andnot_ps(mask, f));
#endif
}

inline vbool select(const vbool& m, const vbool& t, const vbool& f) { return blendPs(m.m, t.m, f.m); }

ZELVIN_KERNEL_END
