#pragma once
// Small vectors, uniform (vec2f, vec3f) and one per lane (vvec2f, vvec3f:
// the x, y and z of the 4 lanes side by side, 16 bytes each). Operators mix
// both forms: a uniform operand is taken for every lane.
//   vec3fa: three floats and a fourth carried along, 16-byte aligned.
//   vec4i:  four int32 (a triangle's three vertex indices and one unused).

#include <type_traits>

#include "core/simd/lanes.h"
#include "core/simd/uniform.h"

ZELVIN_KERNEL_BEGIN

template <class T>
struct Vec2 {
  T x, y;

  Vec2() = default;
  Vec2(const T& x_, const T& y_) : x(x_), y(y_) {}
  explicit Vec2(const T& s) : x(s), y(s) {}
  template <class U, class = std::enable_if_t<!std::is_same<U, T>::value && std::is_convertible<U, T>::value>>
  Vec2(const Vec2<U>& o) : x(o.x), y(o.y) {}
};

template <class T>
struct Vec3 {
  T x, y, z;

  Vec3() = default;
  Vec3(const T& x_, const T& y_, const T& z_) : x(x_), y(y_), z(z_) {}
  explicit Vec3(const T& s) : x(s), y(s), z(s) {}
  template <class U, class = std::enable_if_t<!std::is_same<U, T>::value && std::is_convertible<U, T>::value>>
  Vec3(const Vec3<U>& o) : x(o.x), y(o.y), z(o.z) {}
};

using vec2f = Vec2<float>;
using vec3f = Vec3<float>;
using vvec2f = Vec2<vfloat>;
using vvec3f = Vec3<vfloat>;

struct alignas(16) vec3fa {
  float x, y, z, a;

  vec3fa() = default;
  vec3fa(float x_, float y_, float z_, float a_ = 0.0f) : x(x_), y(y_), z(z_), a(a_) {}
  explicit vec3fa(const vec3f& v, float a_ = 0.0f) : x(v.x), y(v.y), z(v.z), a(a_) {}
  operator vec3f() const { return vec3f(x, y, z); }
};

struct vec4i {
  int32_t x, y, z, w;
};

static_assert(sizeof(vec3f) == 12 && sizeof(vec3fa) == 16 && sizeof(vvec3f) == 48, "kernel record layout");

// Scalars that scale a vector: float (all lanes) and vfloat (per lane).
template <class S>
struct IsLaneScalar : std::false_type {};
template <>
struct IsLaneScalar<float> : std::true_type {};
template <>
struct IsLaneScalar<vfloat> : std::true_type {};
template <class S>
using EnableIfScalar = std::enable_if_t<IsLaneScalar<S>::value>;

// Component-wise arithmetic between vectors, and with scalars.
#define ZELVIN_VEC_BINARY(op)                                                               \
  template <class A, class B>                                                               \
  inline auto operator op(const Vec2<A>& a, const Vec2<B>& b)->Vec2<decltype(a.x op b.x)> { \
    return {a.x op b.x, a.y op b.y};                                                        \
  }                                                                                         \
  template <class A, class B>                                                               \
  inline auto operator op(const Vec3<A>& a, const Vec3<B>& b)->Vec3<decltype(a.x op b.x)> { \
    return {a.x op b.x, a.y op b.y, a.z op b.z};                                            \
  }                                                                                         \
  template <class A, class S, class = EnableIfScalar<S>>                                    \
  inline auto operator op(const Vec2<A>& a, const S& s)->Vec2<decltype(a.x op s)> {         \
    return {a.x op s, a.y op s};                                                            \
  }                                                                                         \
  template <class A, class S, class = EnableIfScalar<S>>                                    \
  inline auto operator op(const Vec3<A>& a, const S& s)->Vec3<decltype(a.x op s)> {         \
    return {a.x op s, a.y op s, a.z op s};                                                  \
  }                                                                                         \
  template <class S, class A, class = EnableIfScalar<S>>                                    \
  inline auto operator op(const S& s, const Vec2<A>& a)->Vec2<decltype(s op a.x)> {         \
    return {s op a.x, s op a.y};                                                            \
  }                                                                                         \
  template <class S, class A, class = EnableIfScalar<S>>                                    \
  inline auto operator op(const S& s, const Vec3<A>& a)->Vec3<decltype(s op a.x)> {         \
    return {s op a.x, s op a.y, s op a.z};                                                  \
  }
ZELVIN_VEC_BINARY(+)
ZELVIN_VEC_BINARY(-)
ZELVIN_VEC_BINARY(*)
ZELVIN_VEC_BINARY(/)
#undef ZELVIN_VEC_BINARY

template <class T>
inline Vec2<T> operator-(const Vec2<T>& a) {
  return {-a.x, -a.y};
}
template <class T>
inline Vec3<T> operator-(const Vec3<T>& a) {
  return {-a.x, -a.y, -a.z};
}
template <class T, class B>
inline Vec3<T>& operator+=(Vec3<T>& a, const B& b) {
  return a = a + b;
}
template <class T, class B>
inline Vec3<T>& operator-=(Vec3<T>& a, const B& b) {
  return a = a - b;
}
template <class T, class B>
inline Vec3<T>& operator*=(Vec3<T>& a, const B& b) {
  return a = a * b;
}

template <class A, class B>
inline auto dot(const Vec3<A>& a, const Vec3<B>& b) -> decltype(a.x * b.x) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class A, class B>
inline auto cross(const Vec3<A>& a, const Vec3<B>& b) -> Vec3<decltype(a.x * b.x)> {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class T>
inline T length(const Vec3<T>& a) {
  return sqrt(dot(a, a));
}
// Multiplies by the refined reciprocal square root of the squared length;
// a zero vector gives NaN.
template <class T>
inline Vec3<T> normalize(const Vec3<T>& a) {
  return a * rsqrt(dot(a, a));
}
template <class T>
inline Vec3<T> min(const Vec3<T>& a, const Vec3<T>& b) {
  return {min(a.x, b.x), min(a.y, b.y), min(a.z, b.z)};
}
template <class T>
inline Vec3<T> max(const Vec3<T>& a, const Vec3<T>& b) {
  return {max(a.x, b.x), max(a.y, b.y), max(a.z, b.z)};
}

inline vvec2f select(const vbool& m, const vvec2f& t, const vvec2f& f) {
  return {select(m, t.x, f.x), select(m, t.y, f.y)};
}
inline vvec3f select(const vbool& m, const vvec3f& t, const vvec3f& f) {
  return {select(m, t.x, f.x), select(m, t.y, f.y), select(m, t.z, f.z)};
}

// Element base[index[lane]] of a uniform array in the active lanes; the
// other lanes get 0 and their index is not read.
template <class Element, class Out, class Read>
inline Out gatherElements(const vbool& active, const Element* base, const vint& index, Read read) {
  Out r(vfloat(0.0f));
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    read(r, lane, base[index[lane]]);
  }
  return r;
}
// Each lane's element in one load, the four then turned into rows: lanes
// written one float at a time would be read back as a vector, a stall per
// row.
inline vvec3f gather(const vbool& active, const vec3fa* base, const vint& index) {
  const int bits = movemask(active);
  __m128 r0 = bits & 1 ? _mm_loadu_ps(&base[index[0]].x) : _mm_setzero_ps();
  __m128 r1 = bits & 2 ? _mm_loadu_ps(&base[index[1]].x) : _mm_setzero_ps();
  __m128 r2 = bits & 4 ? _mm_loadu_ps(&base[index[2]].x) : _mm_setzero_ps();
  __m128 r3 = bits & 8 ? _mm_loadu_ps(&base[index[3]].x) : _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  return vvec3f(vfloat(r0), vfloat(r1), vfloat(r2));
}
inline vvec3f gather(const vbool& active, const vec3f* base, const vint& index) {
  return gatherElements<vec3f, vvec3f>(active, base, index, [](vvec3f& r, int lane, const vec3f& e) {
    r.x[lane] = e.x, r.y[lane] = e.y, r.z[lane] = e.z;
  });
}
inline vvec2f gather(const vbool& active, const vec2f* base, const vint& index) {
  const int bits = movemask(active);
  const auto element = [&](int lane) {
    return bits & (1 << lane) ? _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&base[index[lane]].x)))
                              : _mm_setzero_ps();
  };
  const __m128 xy01 = _mm_unpacklo_ps(element(0), element(1)); // x0 x1 y0 y1
  const __m128 xy23 = _mm_unpacklo_ps(element(2), element(3));
  return vvec2f(vfloat(_mm_movelh_ps(xy01, xy23)), vfloat(_mm_movehl_ps(xy23, xy01)));
}

ZELVIN_KERNEL_END
