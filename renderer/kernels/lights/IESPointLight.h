#pragma once
// IESPointLight: a point light whose intensity follows a photometric
// profile, a 1024 x 512 table over the sphere of emission directions (in
// the light frame: column u = φ/2π, row v = 1 - θ/π, row 0 straight down
// -z), importance-sampled for emission through a distribution.
//
// IESHelper carries the profile. It is counted: every light that uses it,
// transformed copies included, holds one reference, and the last one
// frees it with its image and distribution, in any order.

#include "core/distribution/Distribution2D.h"
#include "core/image/Image.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

constexpr int32_t kIESWidth = 1024, kIESHeight = 512;

struct IESHelper {
  RefCount header;
  float powerFactor;            // the profile's mean intensity: power = 4π · factor · intensity
  float maximumAngle;           // radians from -z beyond which direct lighting is black
  FloatImage* image;            // one reference held
  Distribution2D* distribution; // one reference held
};

struct IESPointLight {
  Light base;
  vec3f position;
  vec3f intensity;
  AffineSpace3f frame;
  AffineSpace3f inverseFrame;
  IESHelper* helper; // one reference held
};

// The profile value at (u, v) in [0, 1]²: columns wrap, rows clamp.
vfloat IESHelper_getIntensity(const IESHelper* helper, const vfloat& u, const vfloat& v);

void IESPointLight__Constructor(IESPointLight* self, const AffineSpace3f& frame, const vec3f& position,
                                const vec3f& intensity, IESHelper* helper);
IESPointLight* IESPointLight__New(const AffineSpace3f& frame, const vec3f& position, const vec3f& intensity,
                                  IESHelper* helper);

ZELVIN_KERNEL_END
