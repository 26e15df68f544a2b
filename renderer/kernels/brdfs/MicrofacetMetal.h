#pragma once
// MicrofacetMetal: the glossy lobe of a metal (kind GLOSSY_REFLECTION)
// with the conductor Fresnel term of η + iκ, weighted by the reflectance
// colour R. The roughness field is kept for the material and not read.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct MicrofacetMetalT {
  BRDF base;
  vec3f eta; // shared by the lanes in both variants
  vec3f k;
  F exponent;
  F roughness;
  Vec3<F> R;
};
using MicrofacetMetal = MicrofacetMetalT<float>;
using VaryingMicrofacetMetal = MicrofacetMetalT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(MicrofacetMetal);

// From the scaled roughness α > 0: exponent 2/α² − 2, roughness and
// factor 5α.
void MicrofacetMetal__Constructor(MicrofacetMetal& self, const vec3f& R, const vec3f& eta, const vec3f& k, float alpha);
void MicrofacetMetal__Constructor(VaryingMicrofacetMetal& self, const vvec3f& R, const vec3f& eta, const vec3f& k,
                                  const vfloat& alpha, const vbool& active);

ZELVIN_KERNEL_END
