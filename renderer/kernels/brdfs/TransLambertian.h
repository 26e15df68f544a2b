#pragma once
// TransLambertian: ideal diffuse transmission of transmittance T (kind
// DIFFUSE_TRANSMISSION) into the hemisphere behind the shading normal.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

struct TransLambertian {
  BRDF base;
  vec3f T;
};

ZELVIN_LOBE_SIGNATURES(uniform_, TransLambertian);
vvec3f uniform_TransLambertian__rho(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg,
                                    const vbool& active);

void TransLambertian__Constructor(TransLambertian& self, const vec3f& T);

ZELVIN_KERNEL_END
