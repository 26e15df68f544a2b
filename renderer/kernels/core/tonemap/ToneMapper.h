#pragma once
// ToneMapper: turns a pixel's linear colour into the colour a renderer
// writes to the frame buffer. Called once per written pixel, from many
// tiles at once; it only reads the record.
//
// Kinds (exported creators and updaters, all parameters by pointer):
//   DefaultToneMapper     0xa500  gamma, vignetting
//   Uncharted2ToneMapper  0xa501  gamma, vignetting, exposure, blend: the
//       Hable filmic curve (A 0.15, B 0.50, C 0.10, D 0.20, E 0.02,
//       F 0.30, white point 11.2), blended with the linear colour by pixel
//       coverage, then the default gamma and vignetting.

#include <cstdint>

#include "core/RefCount.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

using vec2ui = Vec2<uint32_t>;

struct ToneMapper;

// colour: the pixel's linear colour (sum / weight); weight and alpha: its
// accumulated weight and alpha sum (0 and 0 without accumulation); x, y:
// the pixel; size: the frame's width and height.
typedef vvec3f (*ToneMapFunc)(const ToneMapper* self, const vvec3f& colour, const vfloat& weight, const vfloat& alpha,
                              const vint& x, const vint& y, const vec2ui& size, const vbool& active);

struct ToneMapper {
  RefCount header;
  ToneMapFunc ToneMap;
  float gamma;    // exactly 1 switches the gamma step off
  float invGamma; // 1 / gamma
  bool vignetting;
};

struct DefaultToneMapper {
  ToneMapper base;
};

struct Uncharted2ToneMapper {
  ToneMapper base;
  bool blend;
  float exposure;
  vec3f whiteScale; // 1 / F(11.2)
  vec3f A;          // shoulder strength
  vec3f B;          // linear strength
  vec3f DE;         // toe strength * toe numerator
  vec3f DF;         // toe strength * toe denominator
  vec3f CB;         // linear angle * linear strength
  vec3f EF;         // toe numerator / toe denominator
};

// The base destructor of both kinds: they hold nothing.
void ToneMapper__Destructor(RefCount* self, const vbool& active);

// The default kind's gamma and vignetting steps, which the filmic kind
// applies after its curve.
vvec3f ToneMapper__gammaAndVignetting(const ToneMapper* self, const vvec3f& colour, const vint& x, const vint& y,
                                      const vec2ui& size);

// The Hable curve F(x) per channel, per lane and for one value.
vvec3f Uncharted2ToneMapper__calculate(const Uncharted2ToneMapper* self, const vvec3f& x);
vec3f Uncharted2ToneMapper__calculate(const Uncharted2ToneMapper* self, const vec3f& x);

ZELVIN_KERNEL_END
