/*
 * Implements the diffuse lobe for shared and per-lane colour: eval gives the cosine-weighted
 * value, sample draws a direction and passes it back through eval, and pdf gives the matching
 * density. Neither value nor density looks at wo.
 */
#include "brdfs/Lambertian.h"

ZELVIN_KERNEL_BEGIN

namespace {

template <class F>
const LambertianT<F>& lobe(const BRDF* self) {
  // Valid only while base is the first member and F matches the record's constructor.
  return *reinterpret_cast<const LambertianT<F>*>(self);
}

template <class F>
vvec3f Lambertian_eval(const BRDF* self, const vvec3f&, const DifferentialGeometry& dg, const vvec3f& wi,
                       const vbool&) {
  // The clamp makes directions below the surface black. For R 0.8 and cosine 0.5 the value is 0.8
  // · 0.5 / π, about 0.127.
  return vvec3f(lobe<F>(self).R) * (clamp(dot(wi, dg.Ns), vfloat(0.0f), vfloat(1.0f)) * vfloat(kOneOverPi));
}

template <class F>
vvec3f Lambertian_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                         const vvec2f& s, const vbool& active) {
  return sampleCosineWeighted(dg, wi, s, active,
                              [&](const vvec3f& w) { return Lambertian_eval<F>(self, wo, dg, w, active); });
}

template <class F>
vfloat Lambertian_pdf(const BRDF*, const vvec3f&, const DifferentialGeometry& dg, const Sample3f& wi, const vbool&) {
  return cosineWeightedPdf(dg.Ns, wi.v);
}

} // namespace

ZELVIN_DEFINE_LOBE_VARIANTS(Lambertian)

vvec3f uniform_Lambertian__rho(const BRDF* self, const vvec3f&, const DifferentialGeometry&, const vbool&) {
  // Cosine over π integrates to 1 over the hemisphere, so R is the exact albedo and defaultRho's
  // sampling is not needed.
  return vvec3f(lobe<float>(self).R);
}
vvec3f varying_Lambertian__rho(const BRDF* self, const vvec3f&, const DifferentialGeometry&, const vbool&) {
  return lobe<vfloat>(self).R;
}

void Lambertian__Constructor(Lambertian& self, const vec3f& R) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &uniform_Lambertian__eval, &uniform_Lambertian__sample,
                    &uniform_Lambertian__pdf, &uniform_Lambertian__rho, vfloat(1.0f), vbool(true));
  self.R = R;
}

void Lambertian__Constructor(VaryingLambertian& self, const vvec3f& R, const vbool& active) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &varying_Lambertian__eval, &varying_Lambertian__sample,
                    &varying_Lambertian__pdf, &varying_Lambertian__rho, vfloat(1.0f), active);
  maskedAssign(active, self.R, R);
}

ZELVIN_KERNEL_END
