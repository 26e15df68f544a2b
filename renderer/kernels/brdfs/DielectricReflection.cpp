/*
 * Samples a mirror direction weighted by the dielectric Fresnel term; only a shared form exists,
 * so one eta and one colour serve all lanes.
 */
#include "brdfs/DielectricReflection.h"

#include "brdfs/Fresnel.h"

ZELVIN_KERNEL_BEGIN

ZELVIN_DEFINE_DELTA_EVAL_PDF(uniform_, DielectricReflection)

// The direction mirrors wo with the cosine clamped to [0, 1], so wo below
// the normal is sent on as −wo.
vvec3f uniform_DielectricReflection__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg,
                                            Sample3f& wi, const vvec2f&, const vbool& active) {
  const DielectricReflection& l = *reinterpret_cast<const DielectricReflection*>(self);
  const vvec3f& N = dg.Ns;
  const vfloat cosi = clamp(dot(wo, N), vfloat(0.0f), vfloat(1.0f));
  writeSample(wi, active, N * (vfloat(2.0f) * cosi) - wo, vfloat(1.0f));
  // With eta 0.667 at normal incidence the Fresnel term is 0.2² = 0.04. Where the cosine was
  // clamped to 0 it is 1 for any positive eta but 1, so the colour comes back undimmed.
  return vvec3f(l.reflectance) * fresnelDielectric(cosi, vfloat(l.eta));
}

void DielectricReflection__Constructor(DielectricReflection& self, float eta, const vec3f& reflectance) {
  BRDF__Constructor(self.base, SPECULAR_REFLECTION, &uniform_DielectricReflection__eval,
                    &uniform_DielectricReflection__sample, &uniform_DielectricReflection__pdf, &defaultRho,
                    vfloat(0.0f), vbool(true));
  self.eta = eta;
  self.reflectance = reflectance;
}

ZELVIN_KERNEL_END
