#pragma once
// DielectricReflection: ideal reflection off a smooth dielectric (kind
// SPECULAR_REFLECTION), weighted by the Fresnel reflectance for eta (the
// arriving side's index over the far side's) and a reflectance colour.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

struct DielectricReflection {
  BRDF base;
  float eta;
  vec3f reflectance;
};

ZELVIN_LOBE_SIGNATURES(uniform_, DielectricReflection);

// Every header field but kind and slots zero (factor 0).
void DielectricReflection__Constructor(DielectricReflection& self, float eta, const vec3f& reflectance);

ZELVIN_KERNEL_END
