#pragma once
// OrenNayar: rough diffuse reflection (kind DIFFUSE_REFLECTION), sampled
// by cosine-weighted directions. R holds the reflectance already divided
// by π; A and B come from the roughness σ, which is kept but not read.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct OrenNayarT {
  BRDF base;
  Vec3<F> R;
  F A, B, sigma;
};
using OrenNayar = OrenNayarT<float>;
using VaryingOrenNayar = OrenNayarT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(OrenNayar);

// From a reflectance colour C and roughness σ: R = C/π,
// A = 1 − σ²/(2(σ² + 0.33)), B = 0.45σ²/(σ² + 0.09).
void OrenNayar__Constructor(OrenNayar& self, const vec3f& C, float sigma);
void OrenNayar__Constructor(VaryingOrenNayar& self, const vvec3f& C, float sigma, const vbool& active);

ZELVIN_KERNEL_END
