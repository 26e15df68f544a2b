/*
 * Evaluates and samples a power-cosine lobe centred on the mirror direction of wo. Eval, sample
 * and pdf each recompute that direction from wo and the shading normal, and sample returns eval's
 * value for the direction it drew, so the two cannot drift apart. Ks and n are per lane and are
 * written only under the constructor's mask.
 */
#include "brdfs/Specular.h"

ZELVIN_KERNEL_BEGIN

namespace {
const Specular& lobe(const BRDF* self) { return *reinterpret_cast<const Specular*>(self); }
} // namespace

vvec3f Specular__eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                      const vbool& active) {
  const Specular& l = lobe(self);
  // Cosine between wi and the mirror direction; lanes more than 90° away from it are black.
  const vfloat ca = dot(reflect(wo, dg.Ns), wi);
  const vbool valid = active & (ca >= vfloat(0.0f));
  if (none(valid)) return black();
  const vfloat cosI = clamp(dot(wi, dg.Ns), vfloat(0.0f), vfloat(1.0f));
  return onlyWhere(valid, l.Ks * (blinnDistribution(l.n, ca) * cosI));
}

// Every active lane is written, directions below the surface too (their
// value is 0 through the clamp).
vvec3f Specular__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                        const vvec2f& s, const vbool& active) {
  vfloat pdf;
  // The half-vector sampler is given the mirror direction as its axis, so its result is wi itself
  // and pdf needs no division by 4 (wo·H).
  const vvec3f direction = sampleBlinnHalfVector(reflect(wo, dg.Ns), lobe(self).n, s, pdf);
  writeSample(wi, active, direction, pdf);
  return Specular__eval(self, wo, dg, direction, active);
}

vfloat Specular__pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi,
                     const vbool&) {
  return blinnHalfVectorPdf(lobe(self).n, dot(reflect(wo, dg.Ns), wi.v));
}

void Specular__Constructor(Specular& self, const vvec3f& Ks, const vfloat& n, const vbool& active) {
  // The factor is e^(n · ln 10); n = 2 gives 100.
  BRDF__Constructor(self.base, GLOSSY_REFLECTION, &Specular__eval, &Specular__sample, &Specular__pdf, &defaultRho,
                    exp(n * vfloat(2.30258512f)), active);
  maskedAssign(active, self.Ks, Ks);
  maskedAssign(active, self.n, n);
}

ZELVIN_KERNEL_END
