/*
 * Evaluates and samples a dielectric's glossy reflection by passing the record's exponent,
 * specular colour and index ratio to the shared microfacet code. The templates serve both record
 * layouts, and the macro below turns them into the functions whose addresses the constructors
 * store in the header. Callers then reach the right variant through those pointers alone.
 */
#include "brdfs/MicrofacetPlastic.h"

#include "brdfs/Fresnel.h"
#include "brdfs/MicrofacetReflection.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The uniform_ functions use F = float and the varying_ ones vfloat; the header pointer itself
// does not reveal which layout lies behind it.
template <class F>
const MicrofacetPlasticT<F>& lobe(const BRDF* self) {
  return *reinterpret_cast<const MicrofacetPlasticT<F>*>(self);
}

// Spreads one reflectance over three channels, since this Fresnel term has no colour; the tint
// comes from specular.
struct DielectricFresnel {
  vfloat eta;
  vvec3f operator()(const vfloat& c) const { return vvec3f(fresnelDielectric(c, eta)); }
};

template <class F>
DielectricFresnel fresnelOf(const MicrofacetPlasticT<F>& l) {
  // The ratio is index on wo's side over far side: 1.0 into 1.5 gives about 0.667. Swapping the
  // two would describe light arriving from inside.
  return {vfloat(l.eta1 * rcp(l.eta2))};
}

template <class F>
vvec3f MicrofacetPlastic_eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                              const vbool& active) {
  const MicrofacetPlasticT<F>& l = lobe<F>(self);
  return microfacet::eval(vvec3f(l.specular), fresnelOf(l), vfloat(l.exponent), wo, dg.Ns, wi, active);
}

template <class F>
vvec3f MicrofacetPlastic_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                const vvec2f& s, const vbool& active) {
  const MicrofacetPlasticT<F>& l = lobe<F>(self);
  return microfacet::sample(vvec3f(l.specular), fresnelOf(l), vfloat(l.exponent), wo, dg.Ns, wi, s, active);
}

template <class F>
vfloat MicrofacetPlastic_pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi,
                             const vbool& active) {
  return microfacet::pdf(vfloat(lobe<F>(self).exponent), wo, dg.Ns, wi.v, active);
}

} // namespace

ZELVIN_DEFINE_LOBE_VARIANTS(MicrofacetPlastic)

void MicrofacetPlastic__Constructor(MicrofacetPlastic& self, float eta1, float eta2, float r, const vec3f& specular) {
  BRDF__Constructor(self.base, GLOSSY_REFLECTION, &uniform_MicrofacetPlastic__eval, &uniform_MicrofacetPlastic__sample,
                    &uniform_MicrofacetPlastic__pdf, &defaultRho, vfloat(5.0f * r), vbool(true));
  self.eta1 = eta1;
  self.eta2 = eta2;
  // The exponent falls to 0 at r = 1, where the distribution no longer favours the normal, and
  // turns negative for larger r.
  self.exponent = blinnExponent(r);
  self.roughness = 5.0f * r;
  self.specular = specular;
}

void MicrofacetPlastic__Constructor(VaryingMicrofacetPlastic& self, float eta1, float eta2, const vfloat& r,
                                    const vvec3f& specular, const vbool& active) {
  // Only factor is masked in the header; type and function pointers are replaced for the whole
  // record, whichever lanes are active.
  BRDF__Constructor(self.base, GLOSSY_REFLECTION, &varying_MicrofacetPlastic__eval, &varying_MicrofacetPlastic__sample,
                    &varying_MicrofacetPlastic__pdf, &defaultRho, vfloat(5.0f) * r, active);
  // One index pair serves all lanes, so every masked construction of the same record must pass the
  // same pair.
  self.eta1 = eta1;
  self.eta2 = eta2;
  maskedAssign(active, self.exponent, blinnExponent(r));
  maskedAssign(active, self.roughness, vfloat(5.0f) * r);
  maskedAssign(active, self.specular, specular);
}

ZELVIN_KERNEL_END
