#pragma once
// The diffuse reflection of the matte and thin subsurface kinds:
// Lambertian at roughness σ 0 (or NaN), Oren-Nayar otherwise; the kind's
// shared component when the colour is one for the surface, a per-lane one
// of the looked-up colour C otherwise.

#include "brdfs/Lambertian.h"
#include "brdfs/OrenNayar.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

inline void appendSharedDiffuse(CompositedBRDF& brdf, const Lambertian& lambertian, const OrenNayar& orenNayar,
                                float sigma) {
  if (zeroOrNaN(sigma)) {
    append(brdf, lambertian);
  } else {
    append(brdf, orenNayar);
  }
}

inline void appendPerLaneDiffuse(CompositedBRDF& brdf, const vvec3f& C, float sigma, const vbool& active) {
  if (zeroOrNaN(sigma)) {
    if (VaryingLambertian* lobe = reserveLobe<VaryingLambertian>(brdf)) {
      Lambertian__Constructor(*lobe, C, active);
      append(brdf, *lobe);
    }
  } else if (VaryingOrenNayar* lobe = reserveLobe<VaryingOrenNayar>(brdf)) {
    OrenNayar__Constructor(*lobe, C, sigma, active);
    append(brdf, *lobe);
  }
}

ZELVIN_KERNEL_END
