#pragma once
// HDRILight: the sky from a latitude-longitude image, scaled by a colour,
// oriented by a frame and importance-sampled by pixel brightness. With the
// hemisphere flag the rows 0 .. H/2 - 1 (light arriving from the frame's
// -z half) carry no importance.

#include "core/distribution/Distribution2D.h"
#include "core/image/Image.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct HDRILight {
  EnvironmentLight base;
  AffineSpace3f transform; // light to world
  AffineSpace3f inverse;
  uint32_t width, height;
  vec3f scale;
  Image* image;                 // one reference held
  Distribution2D* distribution; // one reference held; shared with transformed copies
  bool hemisphere;
  vec3f averageColour; // sin-weighted mean of the weighted rows
};

// Builds the distribution from the image, then shares it.
void HDRILight__Constructor(HDRILight* self, const AffineSpace3f& xfm, const vec3f& scale, Image* image,
                            bool hemisphere);
void HDRILight__Constructor(HDRILight* self, const AffineSpace3f& xfm, const vec3f& scale, Image* image,
                            Distribution2D* distribution, vec3f averageColour, bool hemisphere);
void HDRILight__Destructor(RefCount* self, const vbool& active);

ZELVIN_KERNEL_END
