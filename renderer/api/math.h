#pragma once
// Small value types of the device interface. The vectors that travel inside
// affine transforms are padded to four floats, so a transform is four
// 16-byte columns; kernels read the first three floats of each.

#include <cmath>

namespace zelvin {

template <typename T>
struct Vec2 {
  T x = 0, y = 0;
  Vec2() = default;
  Vec2(T x, T y) : x(x), y(y) {}
};

struct alignas(16) Vector3f {
  float x = 0, y = 0, z = 0;
  float unused = 0; // padding to 16 bytes; never read
  Vector3f() = default;
  Vector3f(float x, float y, float z) : x(x), y(y), z(z) {}
  const float* data() const { return &x; }
  float* data() { return &x; }
};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3f operator-(const Vector3f& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3f operator*(float s, const Vector3f& a) { return {s * a.x, s * a.y, s * a.z}; }
inline float dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f cross(const Vector3f& a, const Vector3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vector3f& a) { return std::sqrt(dot(a, a)); }
inline Vector3f normalize(const Vector3f& a) { return (1.0f / length(a)) * a; }

struct Color {
  float r = 0, g = 0, b = 0;
  Color() = default;
  Color(float r, float g, float b) : r(r), g(g), b(b) {}
  explicit Color(float v) : r(v), g(v), b(v) {}
  const float* data() const { return &r; }
  float* data() { return &r; }
};

inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Color operator*(float s, const Color& a) { return {s * a.r, s * a.g, s * a.b}; }
inline bool isBlack(const Color& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Linear map given by its three columns.
template <typename V>
struct LinearSpace3 {
  V vx{1, 0, 0}, vy{0, 1, 0}, vz{0, 0, 1};
  LinearSpace3() = default;
  LinearSpace3(const V& vx, const V& vy, const V& vz) : vx(vx), vy(vy), vz(vz) {}
  V operator*(const V& v) const { return v.x * vx + v.y * vy + v.z * vz; }
  LinearSpace3 operator*(const LinearSpace3& o) const { return {*this * o.vx, *this * o.vy, *this * o.vz}; }
  float det() const { return dot(vx, cross(vy, vz)); }
  // Inverse by cofactors over the determinant.
  LinearSpace3 inverse() const {
    const float s = 1.0f / det();
    const V r0 = cross(vy, vz), r1 = cross(vz, vx), r2 = cross(vx, vy); // rows of the inverse, unscaled
    return {V(s * r0.x, s * r1.x, s * r2.x), V(s * r0.y, s * r1.y, s * r2.y), V(s * r0.z, s * r1.z, s * r2.z)};
  }
};

// Affine map: x * l.vx + y * l.vy + z * l.vz + p.
template <typename L>
struct AffineSpaceT {
  L l;
  decltype(L().vx) p{0, 0, 0};
  AffineSpaceT() = default;
  AffineSpaceT(const L& l, const decltype(L().vx)& p) : l(l), p(p) {}
  // Applies `other` first, then this.
  AffineSpaceT operator*(const AffineSpaceT& other) const { return {l * other.l, l * other.p + p}; }
  decltype(L().vx) point(const decltype(L().vx)& v) const { return l * v + p; }
  AffineSpaceT inverse() const {
    const L inv = l.inverse();
    return {inv, -(inv * p)};
  }
  // Twelve floats in column order: x, y and z columns, then the translation.
  static AffineSpaceT fromColumns(const float* f) {
    return {L({f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}), {f[9], f[10], f[11]}};
  }
};

typedef LinearSpace3<Vector3f> LinearSpace3f;
typedef AffineSpaceT<LinearSpace3f> AffineSpace3f;

} // namespace zelvin
