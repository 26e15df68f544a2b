#pragma once
// DielectricTransmission: ideal refraction through a smooth dielectric
// (kind SPECULAR_TRANSMISSION), weighted by 1 − Fresnel and a
// transmittance colour. Its sample reports the density eta²; under total
// internal reflection a zero direction with density 0.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct DielectricTransmissionT {
  BRDF base;
  F eta;
  Vec3<F> transmittance;
};
using DielectricTransmission = DielectricTransmissionT<float>;
using VaryingDielectricTransmission = DielectricTransmissionT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(DielectricTransmission);

void DielectricTransmission__Constructor(DielectricTransmission& self, float eta, const vec3f& transmittance);
void DielectricTransmission__Constructor(VaryingDielectricTransmission& self, const vfloat& eta,
                                         const vvec3f& transmittance, const vbool& active);

ZELVIN_KERNEL_END
