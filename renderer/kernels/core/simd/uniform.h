#pragma once
// Scalar (uniform) forms of the lane helpers. Inside the kernel namespace
// they hide the C library's names, so uniform code gets the same results
// as the lanes (the same exact division and square root, the same NaN rules).

#include <cmath>
#include <cstdint>

#include "core/simd/vfloat.h"

ZELVIN_KERNEL_BEGIN

// min and max as minss/maxss: the second argument when either is NaN.
inline float min(float a, float b) { return a < b ? a : b; }
inline float max(float a, float b) { return a > b ? a : b; }
inline float clamp(float x, float lo, float hi) { return min(max(x, lo), hi); }
inline int32_t min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t max(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t clamp(int32_t x, int32_t lo, int32_t hi) { return min(max(x, lo), hi); }
inline uint32_t min(uint32_t a, uint32_t b) { return a < b ? a : b; }
inline uint32_t max(uint32_t a, uint32_t b) { return a > b ? a : b; }

inline float abs(float a) { return std::fabs(a); }
inline int32_t abs(int32_t a) { return a < 0 ? -a : a; }
inline float sqrt(float a) { return std::sqrt(a); }
inline bool isnan(float a) { return std::isnan(a); }
inline float madd(float a, float b, float c) { return a * b + c; }

inline float rcp(float x) { return rcp(vfloat(x))[0]; }
inline float rsqrt(float x) { return rsqrt(vfloat(x))[0]; }
inline float trunc(float x) { return trunc(vfloat(x))[0]; }
inline float floor(float x) { return floor(vfloat(x))[0]; }
inline float ceil(float x) { return ceil(vfloat(x))[0]; }
inline float round(float x) { return round(vfloat(x))[0]; }
inline float frac(float x) { return x - floor(x); }

ZELVIN_KERNEL_END
