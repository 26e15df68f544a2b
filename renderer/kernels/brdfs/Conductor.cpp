/*
 * Implements a mirror lobe with one sampling body for shared and per-lane colour, which the
 * constructors put into the BRDF header. The sample ignores its random pair and reports density 1,
 * so the 64 samples defaultRho averages are all equal and the albedo is simply the sample's value.
 */
#include "brdfs/Conductor.h"

#include "brdfs/Fresnel.h"

ZELVIN_KERNEL_BEGIN

namespace {

// No hemisphere test: wo below the surface is mirrored below it too; the
// Fresnel term takes its cosine clamped to [0, 1].
template <class F>
vvec3f Conductor_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi, const vvec2f&,
                        const vbool& active) {
  // The cast needs base to stay the first member.
  const ConductorT<F>& l = *reinterpret_cast<const ConductorT<F>*>(self);
  const vfloat c = dot(wo, dg.Ns);
  writeSample(wi, active, dg.Ns * (vfloat(2.0f) * c) - wo, vfloat(1.0f));
  return vvec3f(l.R) * fresnelConductor(c, l.eta, l.k);
}

} // namespace

ZELVIN_DEFINE_DELTA_LOBE_VARIANTS(Conductor)

void Conductor__Constructor(Conductor& self, const vec3f& R, const vec3f& eta, const vec3f& k) {
  BRDF__Constructor(self.base, SPECULAR_REFLECTION, &uniform_Conductor__eval, &uniform_Conductor__sample,
                    &uniform_Conductor__pdf, &defaultRho, vfloat(0.0f), vbool(true));
  self.R = R;
  self.eta = eta;
  self.k = k;
}

void Conductor__Constructor(VaryingConductor& self, const vvec3f& R, const vec3f& eta, const vec3f& k,
                            const vbool& active) {
  BRDF__Constructor(self.base, SPECULAR_REFLECTION, &varying_Conductor__eval, &varying_Conductor__sample,
                    &varying_Conductor__pdf, &defaultRho, vfloat(0.0f), active);
  maskedAssign(active, self.R, R);
  // eta and k have no lanes: each call replaces them for the whole record, inactive lanes
  // included.
  self.eta = eta;
  self.k = k;
}

ZELVIN_KERNEL_END
