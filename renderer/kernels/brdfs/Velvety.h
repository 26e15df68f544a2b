#pragma once
// Velvety: the horizon-scattering lobe of velvet (kind
// DIFFUSE_REFLECTION), R · clamp(wi·N) · sin(θo)^f / π, sampled by
// cosine-weighted directions.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct VelvetyT {
  BRDF base;
  Vec3<F> R;
  F f;
};
using Velvety = VelvetyT<float>;
using VaryingVelvety = VelvetyT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(Velvety);

void Velvety__Constructor(Velvety& self, const vec3f& R, float f);
void Velvety__Constructor(VaryingVelvety& self, const vvec3f& R, const vfloat& f, const vbool& active);
Velvety make_Velvety(const vec3f& R, float f);
VaryingVelvety make_Velvety(const vvec3f& R, const vfloat& f, const vbool& active);

ZELVIN_KERNEL_END
