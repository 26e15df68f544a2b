#pragma once
// ThinDielectricTransmission: light passing straight through a thin sheet
// (kind SPECULAR_TRANSMISSION): wi = −wo with density 1, weighted by the
// sheet's absorption over thickness / cosi and by one face's 1 − Fresnel.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

struct ThinDielectricTransmission {
  BRDF base;
  float eta;             // 1 / the sheet's index
  vec3f logTransmission; // ln of the transmission colour per channel
  float thickness;
};

ZELVIN_LOBE_SIGNATURES(uniform_, ThinDielectricTransmission);

void ThinDielectricTransmission__Constructor(ThinDielectricTransmission& self, float eta, const vec3f& transmission,
                                             float thickness);

ZELVIN_KERNEL_END
