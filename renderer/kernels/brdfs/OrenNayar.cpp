/*
 * Computes rough diffuse reflection whose brightness depends on the azimuth between light and
 * viewer. Construction reduces the roughness to two coefficients, and eval combines them with the
 * angles of the two directions. Sample draws a cosine-weighted direction and runs that same eval
 * on it, while pdf recomputes the matching density from the direction alone.
 */
#include "brdfs/OrenNayar.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The cosine of the azimuth between wi and wo, from their projections on
// the tangent plane (so the value does not depend on how the surface is
// turned in the world); 0 where either projection vanishes.
vfloat cosAzimuth(const vvec3f& wi, const vvec3f& wo, const vvec3f& N, const vfloat& ci, const vfloat& cN) {
  // Removing the normal component leaves the tangent-plane parts; their lengths are divided out
  // below, so only the angle between them counts.
  const vvec3f pi = wi - N * ci, po = wo - N * cN;
  const vfloat li = dot(pi, pi), lo = dot(po, po);
  return select(positive(li) & positive(lo), dot(pi, po) * rsqrt(li * lo), vfloat(0.0f));
}

// The result already includes the cosine of wi. The active mask is ignored, so inactive lanes
// receive values as well.
template <class F>
vvec3f OrenNayar_eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                      const vbool&) {
  const OrenNayarT<F>& l = *reinterpret_cast<const OrenNayarT<F>*>(self);
  const vvec3f& N = dg.Ns;
  // Light from below the surface is not reflected.
  const vfloat ci = dot(wi, N);
  const vbool above = positive(ci);
  const vfloat coSigned = dot(wo, N);
  // The viewer's side does not matter: a wo below the surface is shaded like its mirror image
  // above, whereas wi must lie above.
  const vfloat co = abs(coSigned);
  const vfloat cosDelta = cosAzimuth(wi, wo, N, ci, coSigned);
  const vfloat m = max(ci, co);
  // Rounding can push a cosine slightly over 1; the clamp keeps a negative product from reaching
  // the square root as a NaN.
  const vfloat sines = max(vfloat(0.0f), (vfloat(1.0f) - ci * ci) * (vfloat(1.0f) - co * co));
  const vfloat C = sqrt(sines * rcp(m));
  // Only a viewer in the light's half of the azimuth raises the shape; otherwise it stays at A.
  const vfloat shape = vfloat(l.A) + vfloat(l.B) * max(vfloat(0.0f), cosDelta) * C;
  return onlyWhere(above, vvec3f(l.R) * (min(ci, vfloat(1.0f)) * shape));
}

template <class F>
vvec3f OrenNayar_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                        const vvec2f& s, const vbool& active) {
  return sampleCosineWeighted(dg, wi, s, active,
                              [&](const vvec3f& w) { return OrenNayar_eval<F>(self, wo, dg, w, active); });
}

template <class F>
vfloat OrenNayar_pdf(const BRDF*, const vvec3f&, const DifferentialGeometry& dg, const Sample3f& wi, const vbool&) {
  return cosineWeightedPdf(dg.Ns, wi.v);
}

// A sigma of 0 gives A = 1 and B = 0, plain Lambertian shading. For sigma 0.3, s2 = 0.09, so A = 1
// − 0.09/0.84 ≈ 0.893 and B = 0.0405/0.18 = 0.225.
float coefficientA(float s2) { return 1.0f - s2 * rcp(2.0f * (s2 + 0.33f)); }
float coefficientB(float s2) { return 0.45f * s2 * rcp(s2 + 0.09f); }

} // namespace

ZELVIN_DEFINE_LOBE_VARIANTS(OrenNayar)

void OrenNayar__Constructor(OrenNayar& self, const vec3f& C, float sigma) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &uniform_OrenNayar__eval, &uniform_OrenNayar__sample,
                    &uniform_OrenNayar__pdf, &defaultRho, vfloat(1.0f), vbool(true));
  const float s2 = sigma * sigma;
  self.R = C * rcp(3.14159265f);
  self.A = coefficientA(s2);
  self.B = coefficientB(s2);
  self.sigma = sigma;
}

void OrenNayar__Constructor(VaryingOrenNayar& self, const vvec3f& C, float sigma, const vbool& active) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &varying_OrenNayar__eval, &varying_OrenNayar__sample,
                    &varying_OrenNayar__pdf, &defaultRho, vfloat(1.0f), active);
  // sigma is the same for the whole call, so the coefficients are computed once as scalars and
  // broadcast to the active lanes.
  const float s2 = sigma * sigma;
  maskedAssign(active, self.R, C * vfloat(rcp(3.14159265f)));
  maskedAssign(active, self.A, vfloat(coefficientA(s2)));
  maskedAssign(active, self.B, vfloat(coefficientB(s2)));
  maskedAssign(active, self.sigma, vfloat(sigma));
}

ZELVIN_KERNEL_END
