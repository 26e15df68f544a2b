/*
 * Bends wo through the interface by Snell's law, with one body serving the shared and the per-lane
 * records. The constructors choose the matching set of functions, so a record must be read with
 * the same lane type it was built with.
 */
#include "brdfs/DielectricTransmission.h"

#include "brdfs/Fresnel.h"

ZELVIN_KERNEL_BEGIN

namespace {

template <class F>
vvec3f DielectricTransmission_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                     const vvec2f&, const vbool& active) {
  const DielectricTransmissionT<F>& l = *reinterpret_cast<const DielectricTransmissionT<F>*>(self);
  const vvec3f& N = dg.Ns;
  const vfloat eta(l.eta);
  const vfloat cosi = clamp(dot(wo, N), vfloat(0.0f), vfloat(1.0f));
  vfloat cost;
  const vfloat F_ = fresnelDielectric(cosi, eta, cost);
  // The same test as inside fresnelDielectric, so direction, density and weight agree on which
  // lanes reflect totally: eta 1.5 at cosine 0.6 gives 1 − 2.25 · 0.64 = −0.44, hence no
  // refraction.
  const vbool tir = vfloat(1.0f) - eta * eta * (vfloat(1.0f) - cosi * cosi) < vfloat(0.0f);
  // The bracket is wo's tangential part reversed; eta scales its sine and −N · cost carries it
  // across. For eta 1 the result is −wo.
  const vvec3f refracted = (N * cosi - wo) * eta - N * cost;
  writeSample(wi, active, select(tir, black(), refracted), select(tir, vfloat(0.0f), eta * eta));
  return vvec3f(l.transmittance) * (vfloat(1.0f) - F_);
}

} // namespace

ZELVIN_DEFINE_DELTA_LOBE_VARIANTS(DielectricTransmission)

void DielectricTransmission__Constructor(DielectricTransmission& self, float eta, const vec3f& transmittance) {
  BRDF__Constructor(self.base, SPECULAR_TRANSMISSION, &uniform_DielectricTransmission__eval,
                    &uniform_DielectricTransmission__sample, &uniform_DielectricTransmission__pdf, &defaultRho,
                    vfloat(0.0f), vbool(true));
  self.eta = eta;
  self.transmittance = transmittance;
}

void DielectricTransmission__Constructor(VaryingDielectricTransmission& self, const vfloat& eta,
                                         const vvec3f& transmittance, const vbool& active) {
  BRDF__Constructor(self.base, SPECULAR_TRANSMISSION, &varying_DielectricTransmission__eval,
                    &varying_DielectricTransmission__sample, &varying_DielectricTransmission__pdf, &defaultRho,
                    vfloat(0.0f), active);
  // Masked, so lanes outside active keep the eta and colour an earlier call gave them.
  maskedAssign(active, self.eta, eta);
  maskedAssign(active, self.transmittance, transmittance);
}

ZELVIN_KERNEL_END
