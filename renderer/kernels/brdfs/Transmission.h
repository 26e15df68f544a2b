#pragma once
// Transmission: the Obj material's straight-through part (kind
// SPECULAR_TRANSMISSION, per lane only): wi = −wo with density 1, weight T.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

struct Transmission {
  BRDF base;
  vvec3f T;
};

vvec3f Transmission__eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                          const vbool& active);
vvec3f Transmission__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                            const vvec2f& s, const vbool& active);
vfloat Transmission__pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi,
                         const vbool& active);

// Factor 0 and T in the active lanes.
void Transmission__Constructor(Transmission& self, const vvec3f& T, const vbool& active);

ZELVIN_KERNEL_END
