/*
 * Estimates a lobe's albedo by calling its own sample slot at 64 fixed points, so the result is
 * repeatable and needs no random numbers.
 */
#include "brdfs/BRDF.h"

ZELVIN_KERNEL_BEGIN

vvec3f defaultRho(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vbool& active) {
  vvec3f sum(vfloat(0.0f));
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      const vvec2f s(vfloat(float(i) * 0.125f + 0.0625f), vfloat(float(j) * 0.125f + 0.0625f));
      Sample3f w;
      w.v = vvec3f(vfloat(0.0f));
      w.pdf = vfloat(0.0f);
      const vvec3f value = self->sample(self, wo, dg, w, s, active);
      const vbool sampled = active & (w.pdf > vfloat(0.0f));
      const vfloat inv = rcp(w.pdf);
      // The select drops lanes with density 0, where the reciprocal is unusable, yet the divisor
      // stays 64.
      sum.x = select(sampled, sum.x + value.x * inv, sum.x);
      sum.y = select(sampled, sum.y + value.y * inv, sum.y);
      sum.z = select(sampled, sum.z + value.z * inv, sum.z);
    }
  }
  return sum * vfloat(0.015625f);
}

ZELVIN_KERNEL_END
