#pragma once
// Reflection: the mirror material's ideal reflection of reflectance R
// (kind SPECULAR_REFLECTION, factor 0). Its sample mirrors wo about the
// shading normal with density 1 and weight R, below the surface too.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

struct Reflection {
  BRDF base;
  vec3f R;
};

ZELVIN_LOBE_SIGNATURES(uniform_, Reflection);

void Reflection__Constructor(Reflection& self, const vec3f& R);

ZELVIN_KERNEL_END
