#pragma once
// MicrofacetTransmission: glossy refraction through Blinn-distributed
// microfacets (kind GLOSSY_TRANSMISSION) from the index eta1 on wo's side
// into eta2, weighted by 1 − Fresnel and a transmittance colour. The
// roughness field is kept for the material and not read.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct MicrofacetTransmissionT {
  BRDF base;
  F eta1, eta2;
  F exponent;
  F roughness;
  Vec3<F> transmittance;
};
using MicrofacetTransmission = MicrofacetTransmissionT<float>;
using VaryingMicrofacetTransmission = MicrofacetTransmissionT<vfloat>;

ZELVIN_LOBE_SIGNATURES(, MicrofacetTransmission);
ZELVIN_LOBE_SIGNATURES(varying_, MicrofacetTransmission);

// From the slope value r > 0: exponent 2/r² − 2, roughness and factor 5r.
void MicrofacetTransmission__Constructor(MicrofacetTransmission& self, float eta1, float eta2, float r,
                                         const vec3f& transmittance);
void MicrofacetTransmission__Constructor(VaryingMicrofacetTransmission& self, float eta1, float eta2, float r,
                                         const vvec3f& transmittance, const vbool& active);

ZELVIN_KERNEL_END
