#pragma once
// DielectricLayerLambertian: a diffuse substrate under a smooth dielectric
// layer (kind DIFFUSE_REFLECTION). Light passes the layer's face on the way
// in and out (1 − Fresnel each time, T each passage); the value is per
// solid angle of the outside directions, with the outside cosine of wi.

#include "brdfs/Lambertian.h"

ZELVIN_KERNEL_BEGIN

struct DielectricLayerLambertian {
  BRDF base;
  vec3f T;
  float etaRatio; // outside index / the layer's
  float eta;      // the layer's index; kept, not read
  Lambertian substrate;
};

ZELVIN_LOBE_SIGNATURES(, DielectricLayerLambertian);

void DielectricLayerLambertian__Constructor(DielectricLayerLambertian& self, const vec3f& T, float etaRatio, float eta,
                                            const vec3f& substrateColour);

ZELVIN_KERNEL_END
