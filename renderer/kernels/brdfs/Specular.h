#pragma once
// Specular: the Obj material's Phong lobe (kind GLOSSY_REFLECTION, per lane
// only) about the mirror direction r of wo: Ks · (n + 2)/(2π) · (r·wi)^n ·
// clamp(wi·N), sampled with density (n + 1)/(2π) · cos^n about r.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

struct Specular {
  BRDF base;
  vvec3f Ks;
  vfloat n;
};

ZELVIN_LOBE_SIGNATURES(, Specular);

// Ks, n and the factor 10^n in the active lanes.
void Specular__Constructor(Specular& self, const vvec3f& Ks, const vfloat& n, const vbool& active);

ZELVIN_KERNEL_END
