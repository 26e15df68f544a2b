/*
 * Adapts the shared Blinn reflection formulas to a conductor. Eval, sample and pdf each recover
 * the full record from its BRDF header, widen the parameters to lanes and hand them to namespace
 * microfacet with a conductor Fresnel functor. The constructors store the matching variant's
 * functions in the header, so a record must be constructed before it is used through them.
 */
#include "brdfs/MicrofacetMetal.h"

#include "brdfs/Fresnel.h"
#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/MicrofacetReflection.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Works because base is the record's first member. F must match the variant the record was built
// as, or the fields are read with the wrong layout.
template <class F>
const MicrofacetMetalT<F>& lobe(const BRDF* self) {
  return *reinterpret_cast<const MicrofacetMetalT<F>*>(self);
}

// Holds references into the record, so it must not outlive the record it is built from.
struct ConductorFresnel {
  const vec3f& eta;
  const vec3f& k;
  vvec3f operator()(const vfloat& c) const { return fresnelConductor(c, eta, k); }
};

template <class F>
vvec3f MicrofacetMetal_eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                            const vbool& active) {
  const MicrofacetMetalT<F>& l = lobe<F>(self);
  return microfacet::eval(vvec3f(l.R), ConductorFresnel{l.eta, l.k}, vfloat(l.exponent), wo, dg.Ns, wi, active);
}

template <class F>
vvec3f MicrofacetMetal_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                              const vvec2f& s, const vbool& active) {
  const MicrofacetMetalT<F>& l = lobe<F>(self);
  return microfacet::sample(vvec3f(l.R), ConductorFresnel{l.eta, l.k}, vfloat(l.exponent), wo, dg.Ns, wi, s, active);
}

template <class F>
vfloat MicrofacetMetal_pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi,
                           const vbool& active) {
  // Only the exponent is needed: colour and Fresnel term scale the value, not the density of
  // directions.
  return microfacet::pdf(vfloat(lobe<F>(self).exponent), wo, dg.Ns, wi.v, active);
}

} // namespace

ZELVIN_DEFINE_LOBE_VARIANTS(MicrofacetMetal)

void MicrofacetMetal__Constructor(MicrofacetMetal& self, const vec3f& R, const vec3f& eta, const vec3f& k,
                                  float alpha) {
  BRDF__Constructor(self.base, GLOSSY_REFLECTION, &uniform_MicrofacetMetal__eval, &uniform_MicrofacetMetal__sample,
                    &uniform_MicrofacetMetal__pdf, &defaultRho, vfloat(5.0f * alpha), vbool(true));
  self.eta = eta;
  self.k = k;
  // An alpha of 0.5 gives 2/0.25 − 2 = 6 and 0.1 gives 198, so a smaller alpha means a tighter
  // highlight.
  self.exponent = blinnExponent(alpha);
  self.roughness = 5.0f * alpha;
  self.R = R;
}

void MicrofacetMetal__Constructor(VaryingMicrofacetMetal& self, const vvec3f& R, const vec3f& eta, const vec3f& k,
                                  const vfloat& alpha, const vbool& active) {
  BRDF__Constructor(self.base, GLOSSY_REFLECTION, &varying_MicrofacetMetal__eval, &varying_MicrofacetMetal__sample,
                    &varying_MicrofacetMetal__pdf, &defaultRho, vfloat(5.0f) * alpha, active);
  // eta and k are single values for all lanes and bypass the mask: constructing a few lanes with
  // another metal changes them for the rest too.
  self.eta = eta;
  self.k = k;
  maskedAssign(active, self.exponent, blinnExponent(alpha));
  maskedAssign(active, self.roughness, vfloat(5.0f) * alpha);
  maskedAssign(active, self.R, R);
}

ZELVIN_KERNEL_END
