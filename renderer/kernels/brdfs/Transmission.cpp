/*
 * Passes light straight through with a per-lane weight, as a delta lobe whose eval and pdf come
 * from the macro.
 */
#include "brdfs/Transmission.h"

ZELVIN_KERNEL_BEGIN

ZELVIN_DEFINE_DELTA_EVAL_PDF(, Transmission)

vvec3f Transmission__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry&, Sample3f& wi,
                            const vvec2f&, const vbool& active) {
  writeSample(wi, active, -wo, vfloat(1.0f));
  // T is returned unmasked, so inactive lanes hold whatever the record has there.
  return reinterpret_cast<const Transmission*>(self)->T;
}

void Transmission__Constructor(Transmission& self, const vvec3f& T, const vbool& active) {
  BRDF__Constructor(self.base, SPECULAR_TRANSMISSION, &Transmission__eval, &Transmission__sample, &Transmission__pdf,
                    &defaultRho, vfloat(0.0f), active);
  // Lanes outside the mask keep their earlier T.
  maskedAssign(active, self.T, T);
}

ZELVIN_KERNEL_END
