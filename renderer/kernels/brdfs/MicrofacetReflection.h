#pragma once
// Glossy reflection through microfacets with the normalised Blinn
// distribution of exponent e and the Cook-Torrance shadowing and masking
// term: the shared mathematics of the plastic coat and the metal lobe,
// which differ only in their Fresnel term (a functor from the cosine
// between wo and the half vector to a per-channel factor).

#include "brdfs/Lobe.h"

ZELVIN_KERNEL_BEGIN

namespace microfacet {

// colour ⊙ F(c) · D · G / (4 cos_o) for the half vector H of the pair.
template <class Fresnel>
inline vvec3f value(const vvec3f& colour, const Fresnel& fresnel, const vfloat& e, const vvec3f& N, const vvec3f& H,
                    const vfloat& cosO, const vfloat& cosI, const vfloat& c) {
  const vfloat cosH = dot(N, H);
  const vfloat invC = rcp(c);
  const vfloat G = min(vfloat(1.0f), min(vfloat(2.0f) * cosH * cosO * invC, vfloat(2.0f) * cosH * cosI * invC));
  return colour * fresnel(c) * (blinnDistribution(e, cosH) * G * rcp(vfloat(4.0f) * cosO));
}

// Black where wo or wi is at or below the horizon.
template <class Fresnel>
inline vvec3f eval(const vvec3f& colour, const Fresnel& fresnel, const vfloat& e, const vvec3f& wo, const vvec3f& N,
                   const vvec3f& wi, const vbool& active) {
  const vfloat cosO = dot(N, wo), cosI = dot(N, wi);
  const vbool valid = active & positive(cosO) & positive(cosI);
  if (none(valid)) return black();
  const vvec3f H = normalize(wo + wi);
  return onlyWhere(valid, value(colour, fresnel, e, N, H, cosO, cosI, dot(wo, H)));
}

// Draws a half vector and reflects wo about it. Lanes with wo below the
// horizon or a half vector facing away keep wi; a reflection below the
// horizon is written but black.
template <class Fresnel>
inline vvec3f sample(const vvec3f& colour, const Fresnel& fresnel, const vfloat& e, const vvec3f& wo, const vvec3f& N,
                     Sample3f& wi, const vvec2f& s, const vbool& active) {
  const vfloat cosO = dot(N, wo);
  vbool valid = active & positive(cosO);
  if (none(valid)) return black();
  vfloat pdfH;
  const vvec3f H = sampleBlinnHalfVector(N, e, s, pdfH);
  const vfloat c = dot(wo, H);
  valid &= positive(dot(N, H)) & positive(c);
  if (none(valid)) return black();
  const vvec3f direction = H * (vfloat(2.0f) * c) - wo;
  writeSample(wi, valid, direction, pdfH * rcp(vfloat(4.0f) * c));
  const vfloat cosI = dot(N, direction);
  return onlyWhere(valid & positive(cosI), value(colour, fresnel, e, N, H, cosO, cosI, c));
}

// A cosine of exactly 0 still has a density.
inline vfloat pdf(const vfloat& e, const vvec3f& wo, const vvec3f& N, const vvec3f& wi, const vbool& active) {
  const vbool valid = active & (dot(N, wo) >= vfloat(0.0f)) & (dot(N, wi) >= vfloat(0.0f));
  if (none(valid)) return vfloat(0.0f);
  const vvec3f H = normalize(wo + wi);
  const vfloat density = blinnHalfVectorPdf(e, dot(N, H)) * rcp(vfloat(4.0f) * abs(dot(wo, H)));
  return select(valid & (density >= vfloat(0.0f)), density, vfloat(0.0f));
}

} // namespace microfacet

ZELVIN_KERNEL_END
