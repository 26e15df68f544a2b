#pragma once
// SkyModelLight: daylight from a sky radiance image (computed by the host
// from the sky model, in the latitude-longitude layout of the environment
// lights) and a sun disc of fixed angular size. Sampling picks the sky or
// the sun half and half.

#include "core/distribution/Distribution2D.h"
#include "core/image/Image.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct SkyModelLight {
  EnvironmentLight base;
  AffineSpace3f lightToWorld;
  AffineSpace3f worldToLight;
  int32_t width, height;
  Image* skyImage;                 // counted
  Distribution2D* skyDistribution; // counted
  vec3f meanSkyRadiance;           // sin-weighted
  double turbidity;
  vec3f albedo; // multiplies every radiance read from the image
  float skyIntensity;
  float sunIntensity;
  double sunElevation;
  float sunAzimuth;
  bool sunVisible;
  float sunRadius;     // 0.52°
  float sunSolidAngle; // of the disc
  float sunCosRadius;
  vec3f sunDirection; // world direction in which sunlight travels
  vec3f sunRadiance;
};

struct SkyParams {
  float turbidity;
  vec3f albedo;
  float skyIntensity, sunIntensity, sunElevation, sunAzimuth;
  bool sunVisible;
  vec3f sunDirection;
  Image* image;
  vec3f sunRadiance;
};

SkyModelLight* SkyModelLight__New(const AffineSpace3f& xfm, const SkyParams& params);

ZELVIN_KERNEL_END
