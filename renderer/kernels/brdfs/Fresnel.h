#pragma once
// Fresnel reflectance of unpolarised light at a smooth interface: a
// dielectric with the index ratio eta (the side of the incoming light over
// the far side) and a conductor with the complex index eta + iκ.

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

// Dielectric reflectance at cosine cosi (in [0, 1]); cost receives the
// cosine of the refracted direction (0 under total internal reflection,
// where F = 1). Equal indices (eta = 1) reflect nothing at every angle,
// grazing included where the quotients would be 0/0.
inline vfloat fresnelDielectric(const vfloat& cosi, const vfloat& eta, vfloat& cost) {
  const vfloat k = vfloat(1.0f) - eta * eta * (vfloat(1.0f) - cosi * cosi);
  const vbool tir = k < vfloat(0.0f);
  cost = select(tir, vfloat(0.0f), sqrt(max(k, vfloat(0.0f))));
  vfloat F(1.0f);
  if (!all(tir)) {
    const vfloat a = (eta * cosi - cost) * rcp(eta * cosi + cost);
    const vfloat b = (cosi - eta * cost) * rcp(cosi + eta * cost);
    F = select(tir, vfloat(1.0f), vfloat(0.5f) * (a * a + b * b));
  }
  return select(eta == vfloat(1.0f), vfloat(0.0f), F);
}

inline vfloat fresnelDielectric(const vfloat& cosi, const vfloat& eta) {
  vfloat cost;
  return fresnelDielectric(cosi, eta, cost);
}

// Conductor reflectance of one channel. The cosine is clamped to [0, 1]:
// below the surface the unclamped formula exceeds 1 (3.21 at -0.3 for
// η 2.9, κ 3).
inline vfloat fresnelConductor(const vfloat& cosine, float eta, float kappa) {
  const vfloat c = clamp(cosine, vfloat(0.0f), vfloat(1.0f));
  const vfloat s(eta * eta + kappa * kappa);
  const vfloat twoEtaC = vfloat(2.0f * eta) * c;
  const vfloat c2 = c * c;
  const vfloat rPar = (s * c2 - twoEtaC + vfloat(1.0f)) * rcp(s * c2 + twoEtaC + vfloat(1.0f));
  const vfloat rPerp = (s - twoEtaC + c2) * rcp(s + twoEtaC + c2);
  return (rPar + rPerp) * vfloat(0.5f);
}

inline vvec3f fresnelConductor(const vfloat& cosine, const vec3f& eta, const vec3f& kappa) {
  return vvec3f(fresnelConductor(cosine, eta.x, kappa.x), fresnelConductor(cosine, eta.y, kappa.y),
                fresnelConductor(cosine, eta.z, kappa.z));
}

ZELVIN_KERNEL_END
