/*
 * Lets light through a thin sheet without bending it, as a delta lobe whose eval and pdf come from
 * the macro. The constructor stores logarithms of the transmission colour, and sample turns them
 * into absorption along the slanted path.
 */
#include "brdfs/ThinDielectricTransmission.h"

#include "brdfs/Fresnel.h"

ZELVIN_KERNEL_BEGIN

ZELVIN_DEFINE_DELTA_EVAL_PDF(uniform_, ThinDielectricTransmission)

vvec3f uniform_ThinDielectricTransmission__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg,
                                                  Sample3f& wi, const vvec2f&, const vbool& active) {
  const ThinDielectricTransmission& l = *reinterpret_cast<const ThinDielectricTransmission*>(self);
  // Written before the side test: active lanes with wo at or below the surface also get a
  // direction of density 1, but a black value.
  writeSample(wi, active, -wo, vfloat(1.0f));
  const vfloat cosi = clamp(dot(wo, dg.Ns), vfloat(0.0f), vfloat(1.0f));
  const vbool through = active & positive(cosi);
  if (none(through)) return black();
  // The path grows as wo leans over: cosi = 0.5 doubles the thickness. Lanes with cosi = 0 are
  // masked out of the result below.
  const vfloat d = vfloat(l.thickness) * rcp(cosi);
  const vvec3f attenuation(exp(d * vfloat(l.logTransmission.x)), exp(d * vfloat(l.logTransmission.y)),
                           exp(d * vfloat(l.logTransmission.z)));
  return onlyWhere(through, attenuation * (vfloat(1.0f) - fresnelDielectric(cosi, vfloat(l.eta))));
}

void ThinDielectricTransmission__Constructor(ThinDielectricTransmission& self, float eta, const vec3f& transmission,
                                             float thickness) {
  BRDF__Constructor(self.base, SPECULAR_TRANSMISSION, &uniform_ThinDielectricTransmission__eval,
                    &uniform_ThinDielectricTransmission__sample, &uniform_ThinDielectricTransmission__pdf, &defaultRho,
                    vfloat(0.0f), vbool(true));
  self.eta = eta;
  // exp(d · ln t) equals t^d, so t = 0.5 over a path d = 2 leaves 0.25.
  self.logTransmission = vec3f(log(transmission.x), log(transmission.y), log(transmission.z));
  self.thickness = thickness;
}

ZELVIN_KERNEL_END
