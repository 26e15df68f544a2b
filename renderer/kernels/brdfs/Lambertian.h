#pragma once
// Lambertian: ideal diffuse reflection of reflectance R (kind
// DIFFUSE_REFLECTION), sampled by cosine-weighted directions.

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

template <class F>
struct LambertianT {
  BRDF base;
  Vec3<F> R;
};
using Lambertian = LambertianT<float>;
using VaryingLambertian = LambertianT<vfloat>;

ZELVIN_DECLARE_LOBE_VARIANTS(Lambertian);
vvec3f uniform_Lambertian__rho(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vbool& active);
vvec3f varying_Lambertian__rho(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vbool& active);

// Header (factor 1) and reflectance; the per-lane form writes the active lanes.
void Lambertian__Constructor(Lambertian& self, const vec3f& R);
void Lambertian__Constructor(VaryingLambertian& self, const vvec3f& R, const vbool& active);

ZELVIN_KERNEL_END
