// The refraction's half vector is ±normalise(eta1·wo + eta2·wi), turned to
// the normal's side, and the change of measure from half vectors to
// refracted directions is J = eta2²·c_i / (eta1·c_o − eta2·c_i)² (the
// difference: wo and wi lie on opposite sides of H). Both the value and
// the density carry J, so sampled weights do not depend on it.
#include "brdfs/MicrofacetTransmission.h"

#include "brdfs/Fresnel.h"
#include "brdfs/MicrofacetPlastic.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Widens the record's parameters to lanes once, so the formulas below need a single form: float
// fields are broadcast, vfloat fields are copied lane by lane.
template <class F>
struct Lanes {
  vfloat eta1, eta2, e;
  vvec3f transmittance;
  explicit Lanes(const BRDF* self) {
    const MicrofacetTransmissionT<F>& l = *reinterpret_cast<const MicrofacetTransmissionT<F>*>(self);
    eta1 = l.eta1, eta2 = l.eta2, e = l.exponent, transmittance = vvec3f(l.transmittance);
  }
};

// Both cosines are passed as positive numbers, cI being measured on the far side of H. Going
// straight through from 1.0 into 1.5, d = 1 − 1.5 = −0.5 and J = 2.25 · 1 / 0.25 = 9.
template <class F>
vfloat jacobian(const Lanes<F>& l, const vfloat& cO, const vfloat& cI) {
  const vfloat d = l.eta1 * cO - l.eta2 * cI;
  return l.eta2 * l.eta2 * cI * rcp(d * d);
}

// T (1 − F) D G c_o J / cos_o; the wi masking term divides by c_i.
template <class F>
vvec3f value(const Lanes<F>& l, const vfloat& cosO, const vfloat& cosT, const vfloat& cosH, const vfloat& cO,
             const vfloat& cI) {
  const vfloat F_ = fresnelDielectric(cO, l.eta1 * rcp(l.eta2));
  // Takes the smaller of masking and shadowing, at most 1. With cosH 0.9, cosO 0.2 and cO 0.6, the
  // wo term is 2 · 0.9 · 0.2 / 0.6 = 0.6.
  const vfloat G = min(vfloat(1.0f), min(vfloat(2.0f) * cosH * cosO * rcp(cO), vfloat(2.0f) * cosH * cosT * rcp(cI)));
  return l.transmittance *
         ((vfloat(1.0f) - F_) * blinnDistribution(l.e, cosH) * G * cO * jacobian(l, cO, cI) * rcp(cosO));
}

// The half vector of a refracted pair, on the normal's side.
template <class F>
vvec3f halfVector(const Lanes<F>& l, const vvec3f& wo, const vvec3f& wi, const vvec3f& N) {
  // Entering the denser side the sum points away from N: wo = N and wi = −N with indices 1 and 1.5
  // give −0.5 N. The flip turns this into N, so the cosines taken with H have the expected sign.
  const vvec3f H = normalize(wo * l.eta1 + wi * l.eta2);
  return select(dot(N, H) < vfloat(0.0f), -H, H);
}

template <class F>
vvec3f MicrofacetTransmission_eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                                   const vbool& active) {
  const Lanes<F> l(self);
  const vvec3f& N = dg.Ns;
  // wi lies below the surface for a refracted pair, so its cosine is negated to make valid pairs
  // positive.
  const vfloat cosO = dot(N, wo), cosT = -dot(N, wi);
  vbool valid = active & positive(cosO) & positive(cosT);
  if (none(valid)) return black();
  const vvec3f H = halfVector(l, wo, wi, N);
  const vfloat cosH = dot(N, H), cO = dot(wo, H), cI = -dot(wi, H);
  // Opposite sides of N do not guarantee opposite sides of H, so this is tested separately. It
  // also keeps the divisions by cO and cI in value away from zero.
  valid &= positive(cosH) & positive(cO) & positive(cI);
  if (none(valid)) return black();
  return onlyWhere(valid, value(l, cosO, cosT, cosH, cO, cI));
}

template <class F>
vvec3f MicrofacetTransmission_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                     const vvec2f& s, const vbool& active) {
  const Lanes<F> l(self);
  const vvec3f& N = dg.Ns;
  // Clears the density first, so active lanes whose half vector is rejected below report 0 while
  // their direction stays as it was.
  maskedAssign(active, wi.pdf, vfloat(0.0f));
  vfloat pdfH;
  const vvec3f H = sampleBlinnHalfVector(N, l.e, s, pdfH);
  const vfloat cosH = dot(N, H), cO = dot(wo, H);
  vbool valid = active & positive(cosH) & positive(cO);
  if (none(valid)) return black();
  const vfloat eta = l.eta1 * rcp(l.eta2);
  // Squared cosine of the refracted angle by Snell's law. With eta 1.5, cO = 0.8 gives 1 − 2.25 ·
  // 0.36 = 0.19, while cO = 0.6 gives −0.44: total internal reflection, with no refracted
  // direction.
  const vfloat k = vfloat(1.0f) - eta * eta * (vfloat(1.0f) - cO * cO);
  const vbool tir = valid & (k < vfloat(0.0f));
  writeSample(wi, tir, black(), vfloat(0.0f));
  valid &= !tir;
  // Scales the part of −wo tangent to H by eta and adds the normal part on the far side. The clamp
  // keeps the square root real in lanes that are already ruled out.
  const vvec3f refracted = (H * cO - wo) * eta - H * sqrt(max(k, vfloat(0.0f)));
  // Lanes rejected after this step return black but keep this direction and eta² as density,
  // unlike those rejected earlier, which report 0.
  writeSample(wi, valid, refracted, eta * eta); // provisional: kept where the pair is rejected below
  const vfloat cosO = dot(N, wo), cosT = -dot(N, refracted), cI = -dot(refracted, H);
  // wo's side of the surface is first tested here, before value divides by cosO. A grazing
  // refraction with k = 0 has cI = 0 and is dropped too.
  valid &= positive(cI) & positive(cosT) & positive(cosO);
  if (none(valid)) return black();
  // Replaces the provisional density with that of the half vector converted to directions, the
  // same product the pdf function computes.
  maskedAssign(valid, wi.pdf, pdfH * jacobian(l, cO, cI));
  return onlyWhere(valid, value(l, cosO, cosT, cosH, cO, cI));
}

template <class F>
vfloat MicrofacetTransmission_pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg,
                                  const Sample3f& wi, const vbool& active) {
  const Lanes<F> l(self);
  const vvec3f& N = dg.Ns;
  vbool valid = active & positive(dot(N, wo)) & positive(-dot(N, wi.v));
  if (none(valid)) return vfloat(0.0f);
  const vvec3f H = halfVector(l, wo, wi.v, N);
  const vfloat cO = dot(wo, H), cI = -dot(wi.v, H);
  // cosH needs no test of its own, because halfVector has already turned H to the normal's side.
  valid &= positive(cO) & positive(cI);
  return select(valid, blinnHalfVectorPdf(l.e, dot(N, H)) * jacobian(l, cO, cI), vfloat(0.0f));
}

} // namespace

// The shared variant has an empty prefix, matching the names declared in the header, so the two
// variants are defined one by one instead of through the paired macro.
ZELVIN_DEFINE_LOBE_VARIANT(, MicrofacetTransmission, float)
ZELVIN_DEFINE_LOBE_VARIANT(varying_, MicrofacetTransmission, vfloat)

void MicrofacetTransmission__Constructor(MicrofacetTransmission& self, float eta1, float eta2, float r,
                                         const vec3f& transmittance) {
  BRDF__Constructor(self.base, GLOSSY_TRANSMISSION, &MicrofacetTransmission__eval, &MicrofacetTransmission__sample,
                    &MicrofacetTransmission__pdf, &defaultRho, vfloat(5.0f * r), vbool(true));
  self.eta1 = eta1;
  self.eta2 = eta2;
  self.exponent = blinnExponent(r);
  self.roughness = 5.0f * r;
  self.transmittance = transmittance;
}

void MicrofacetTransmission__Constructor(VaryingMicrofacetTransmission& self, float eta1, float eta2, float r,
                                         const vvec3f& transmittance, const vbool& active) {
  BRDF__Constructor(self.base, GLOSSY_TRANSMISSION, &varying_MicrofacetTransmission__eval,
                    &varying_MicrofacetTransmission__sample, &varying_MicrofacetTransmission__pdf, &defaultRho,
                    vfloat(5.0f * r), active);
  // Unlike the plastic lobe, the indices are per-lane fields here, so separate masked calls can
  // give lanes different index pairs in one record.
  maskedAssign(active, self.eta1, vfloat(eta1));
  maskedAssign(active, self.eta2, vfloat(eta2));
  maskedAssign(active, self.exponent, vfloat(blinnExponent(r)));
  maskedAssign(active, self.roughness, vfloat(5.0f * r));
  maskedAssign(active, self.transmittance, transmittance);
}

ZELVIN_KERNEL_END
