#pragma once

namespace zelvin {

struct Color4 {
  float r, g, b, a;
};

template <typename T>
struct Col3 {
  T r, g, b;
};

template <typename T>
struct Col4 {
  T r, g, b, a;
};

typedef Col3<unsigned char> Col3uc;
typedef Col3<float> Col3f;
typedef Col4<unsigned char> Col4uc;
typedef Col4<float> Col4f;

// [0, 1] to a byte, truncating; below 0 (and NaN) gives 0.
inline unsigned char unitToByte(float value) {
  if (!(value > 0.0f)) return 0;
  return static_cast<unsigned char>((value < 1.0f ? value : 1.0f) * 255.0f);
}

inline float byteToUnit(unsigned char value) { return value / 255.0f; }

// Pixel conversions to and from Color4; the three-channel kinds read an
// alpha of 1 and ignore the alpha they are given.
inline Color4 toColor4(const Col3uc& p) { return {byteToUnit(p.r), byteToUnit(p.g), byteToUnit(p.b), 1.0f}; }
inline Color4 toColor4(const Col3f& p) { return {p.r, p.g, p.b, 1.0f}; }
inline Color4 toColor4(const Col4uc& p) { return {byteToUnit(p.r), byteToUnit(p.g), byteToUnit(p.b), byteToUnit(p.a)}; }
inline Color4 toColor4(const Col4f& p) { return {p.r, p.g, p.b, p.a}; }

inline void fromColor4(const Color4& c, Col3uc& p) { p = {unitToByte(c.r), unitToByte(c.g), unitToByte(c.b)}; }
inline void fromColor4(const Color4& c, Col3f& p) { p = {c.r, c.g, c.b}; }
inline void fromColor4(const Color4& c, Col4uc& p) {
  p = {unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a)};
}
inline void fromColor4(const Color4& c, Col4f& p) { p = {c.r, c.g, c.b, c.a}; }

} // namespace zelvin
