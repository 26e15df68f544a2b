#pragma once
// MicrofacetPlastic: the glossy coat of a dielectric (kind
// GLOSSY_REFLECTION) with the dielectric Fresnel term of eta1 / eta2. The
// roughness field is kept for the material and not read.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct MicrofacetPlasticT {
  BRDF base;
  float eta1; // the index on wo's side, shared in both variants
  float eta2; // the index on the far side
  F exponent;
  F roughness;
  Vec3<F> specular;
};
using MicrofacetPlastic = MicrofacetPlasticT<float>;
using VaryingMicrofacetPlastic = MicrofacetPlasticT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(MicrofacetPlastic);

// From the slope value r > 0: exponent 2/r² − 2, roughness and factor 5r.
void MicrofacetPlastic__Constructor(MicrofacetPlastic& self, float eta1, float eta2, float r, const vec3f& specular);
void MicrofacetPlastic__Constructor(VaryingMicrofacetPlastic& self, float eta1, float eta2, const vfloat& r,
                                    const vvec3f& specular, const vbool& active);

// The Blinn exponent of a slope value, 2/r² − 2.
inline vfloat blinnExponent(const vfloat& r) { return vfloat(2.0f) * rcp(r * r) - vfloat(2.0f); }
inline float blinnExponent(float r) { return blinnExponent(vfloat(r))[0]; }

ZELVIN_KERNEL_END
