/*
 * Mirrors wo about the shading normal as a delta lobe; the macro supplies the eval and pdf that
 * the constructor stores beside the sample function.
 */
#include "brdfs/Reflection.h"

ZELVIN_KERNEL_BEGIN

ZELVIN_DEFINE_DELTA_EVAL_PDF(uniform_, Reflection)

vvec3f uniform_Reflection__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                  const vvec2f&, const vbool& active) {
  writeSample(wi, active, reflect(wo, dg.Ns), vfloat(1.0f));
  // R is returned in every lane; the mask reaches only writeSample, so callers must ignore
  // inactive lanes.
  return vvec3f(reinterpret_cast<const Reflection*>(self)->R);
}

void Reflection__Constructor(Reflection& self, const vec3f& R) {
  BRDF__Constructor(self.base, SPECULAR_REFLECTION, &uniform_Reflection__eval, &uniform_Reflection__sample,
                    &uniform_Reflection__pdf, &defaultRho, vfloat(0.0f), vbool(true));
  self.R = R;
}

ZELVIN_KERNEL_END
