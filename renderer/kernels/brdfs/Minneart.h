#pragma once
// Minneart: the back-scattering lobe of velvet (kind DIFFUSE_REFLECTION),
// R · clamp(wi·N) · clamp(wo·wi)^b / π, sampled by cosine-weighted
// directions.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct MinneartT {
  BRDF base;
  Vec3<F> R;
  F b;
};
using Minneart = MinneartT<float>;
using VaryingMinneart = MinneartT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(Minneart);

void Minneart__Constructor(Minneart& self, const vec3f& R, float b);
void Minneart__Constructor(VaryingMinneart& self, const vvec3f& R, const vfloat& b, const vbool& active);
Minneart make_Minneart(const vec3f& R, float b);
VaryingMinneart make_Minneart(const vvec3f& R, const vfloat& b, const vbool& active);

ZELVIN_KERNEL_END
