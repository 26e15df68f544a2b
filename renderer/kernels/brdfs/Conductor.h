#pragma once
// Conductor: ideal reflection off a metal (kind SPECULAR_REFLECTION):
// wo mirrored about the shading normal with density 1, weighted by the
// reflectance colour R times the conductor Fresnel term of η + iκ.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct ConductorT {
  BRDF base;
  Vec3<F> R;
  vec3f eta; // shared by the lanes in both variants
  vec3f k;
};
using Conductor = ConductorT<float>;
using VaryingConductor = ConductorT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(Conductor);

void Conductor__Constructor(Conductor& self, const vec3f& R, const vec3f& eta, const vec3f& k);
void Conductor__Constructor(VaryingConductor& self, const vvec3f& R, const vec3f& eta, const vec3f& k,
                            const vbool& active);

ZELVIN_KERNEL_END
