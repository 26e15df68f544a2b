/*
 * Scatters light diffusely to the far side of the surface. Eval, sample and pdf all work with the
 * negated normal or direction, and they must flip together, or the density would describe the
 * wrong hemisphere. Unlike wi, wo has no influence on any result.
 */
#include "brdfs/TransLambertian.h"

ZELVIN_KERNEL_BEGIN

namespace {
const TransLambertian& lobe(const BRDF* self) { return *reinterpret_cast<const TransLambertian*>(self); }
} // namespace

vvec3f uniform_TransLambertian__eval(const BRDF* self, const vvec3f&, const DifferentialGeometry& dg, const vvec3f& wi,
                                     const vbool&) {
  // The minus sign makes the cosine positive behind the surface; directions on the normal's side
  // clamp to 0.
  return vvec3f(lobe(self).T) * (clamp(-dot(wi, dg.Ns), vfloat(0.0f), vfloat(1.0f)) * vfloat(kOneOverPi));
}

// A cosine-weighted direction about N, sent to the other side.
vvec3f uniform_TransLambertian__sample(const BRDF* self, const vvec3f&, const DifferentialGeometry& dg, Sample3f& wi,
                                       const vvec2f& s, const vbool& active) {
  vfloat pdf;
  const vvec3f d = cosineSampleHemisphere(dg.Ns, s, pdf);
  writeSample(wi, active, -d, pdf);
  // √s.y is the cosine cosineSampleHemisphere used for d, so this equals eval at −d, and value
  // over density is T.
  return vvec3f(lobe(self).T) * (clamp(sqrt(s.y), vfloat(0.0f), vfloat(1.0f)) * vfloat(kOneOverPi));
}

vfloat uniform_TransLambertian__pdf(const BRDF*, const vvec3f&, const DifferentialGeometry& dg, const Sample3f& wi,
                                    const vbool&) {
  return cosineWeightedPdf(-dg.Ns, wi.v);
}

vvec3f uniform_TransLambertian__rho(const BRDF* self, const vvec3f&, const DifferentialGeometry&, const vbool&) {
  // The closed form: cos θ / π integrates to 1 over the hemisphere, leaving T with no need for
  // sampling.
  return vvec3f(lobe(self).T);
}

void TransLambertian__Constructor(TransLambertian& self, const vec3f& T) {
  BRDF__Constructor(self.base, DIFFUSE_TRANSMISSION, &uniform_TransLambertian__eval, &uniform_TransLambertian__sample,
                    &uniform_TransLambertian__pdf, &uniform_TransLambertian__rho, vfloat(1.0f), vbool(true));
  self.T = T;
}

ZELVIN_KERNEL_END
