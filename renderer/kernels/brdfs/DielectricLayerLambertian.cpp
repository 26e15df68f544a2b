#include "brdfs/DielectricLayerLambertian.h"

#include "brdfs/Fresnel.h"

ZELVIN_KERNEL_BEGIN

namespace {
const DielectricLayerLambertian& lobe(const BRDF* self) {
  return *reinterpret_cast<const DielectricLayerLambertian*>(self);
}
} // namespace

// T ⊙ T ⊙ S · (1 − Fd(co)) · (1 − Fd(ci)), where S is the substrate's
// value for the outside pair: a Lambertian's value depends on wi's cosine
// only, and the outside cosine keeps the lobe reciprocal and its albedo
// below 1 (the refracted cosine over-counts by up to 1/ρ²).
vvec3f DielectricLayerLambertian__eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg,
                                       const vvec3f& wi, const vbool& active) {
  const DielectricLayerLambertian& l = lobe(self);
  const vfloat co = dot(wo, dg.Ns), ci = dot(wi, dg.Ns);
  const vbool valid = active & positive(co) & positive(ci);
  if (none(valid)) return black();
  const vfloat rho(l.etaRatio);
  const vfloat through = (vfloat(1.0f) - fresnelDielectric(co, rho)) * (vfloat(1.0f) - fresnelDielectric(ci, rho));
  const vvec3f S = l.substrate.base.eval(&l.substrate.base, wo, dg, wi, valid);
  return onlyWhere(valid, vvec3f(l.T) * vvec3f(l.T) * S * through);
}

vvec3f DielectricLayerLambertian__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg,
                                         Sample3f& wi, const vvec2f& s, const vbool& active) {
  const vbool valid = active & positive(dot(wo, dg.Ns));
  if (none(valid)) return black();
  return sampleCosineWeighted(dg, wi, s, valid,
                              [&](const vvec3f& w) { return DielectricLayerLambertian__eval(self, wo, dg, w, valid); });
}

vfloat DielectricLayerLambertian__pdf(const BRDF*, const vvec3f&, const DifferentialGeometry& dg, const Sample3f& wi,
                                      const vbool&) {
  return cosineWeightedPdf(dg.Ns, wi.v);
}

void DielectricLayerLambertian__Constructor(DielectricLayerLambertian& self, const vec3f& T, float etaRatio, float eta,
                                            const vec3f& substrateColour) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &DielectricLayerLambertian__eval, &DielectricLayerLambertian__sample,
                    &DielectricLayerLambertian__pdf, &defaultRho, vfloat(1.0f), vbool(true));
  self.T = T;
  self.etaRatio = etaRatio;
  self.eta = eta;
  Lambertian__Constructor(self.substrate, substrateColour);
}

ZELVIN_KERNEL_END
