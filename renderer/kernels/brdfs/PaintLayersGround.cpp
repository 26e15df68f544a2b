/*
 * Evaluates, samples and gives the density of a diffuse layer lying under a refracting coat. The
 * constructor stores the three functions in the base record and derives A, E and D from sigma and
 * eta, so it has to run before the others. Eval and sample both build their value in groundValue,
 * and sample and pdf both use D · cos / n², so a drawn direction gets the same value and density
 * as when it is passed back in. Lanes that fail the side or refraction tests come out black, or
 * with density 0.
 */
#include "brdfs/PaintLayersGround.h"

#include "brdfs/Fresnel.h"

ZELVIN_KERNEL_BEGIN

namespace {
// The cast needs base to stay the first member of the struct.
const PaintLayersGround& lobe(const BRDF* self) { return *reinterpret_cast<const PaintLayersGround*>(self); }

// R/π · Ti · A · To · ci/n²: the pigment's value per solid angle inside
// (cd / π) times the measure change ci / (n² cd).
vvec3f groundValue(const PaintLayersGround& l, const vfloat& ci, const vfloat& Ti, const vfloat& To) {
  const vfloat scale = Ti * To * ci * rcp(vfloat(l.invEta * l.invEta)) * vfloat(kOneOverPi);
  return vvec3f(l.pigment.R) * vvec3f(l.A) * scale;
}
} // namespace

vfloat PaintLayers__transmission(const vfloat& c, float eta) {
  // The clamp keeps a cosine that rounding pushed just past 1 inside the range of the Fresnel
  // formula.
  return vfloat(1.0f) - fresnelDielectric(clamp(c, vfloat(0.0f), vfloat(1.0f)), vfloat(eta));
}

vvec3f PaintLayersGround__eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                               const vbool& active) {
  const PaintLayersGround& l = lobe(self);
  const vfloat co = dot(wo, dg.Ns), ci = dot(wi, dg.Ns);
  const vfloat eta(l.eta);
  // Snell's law: k is the squared cosine inside the coat. For eta = 1/1.5 and ci = 0.5, k = 1 −
  // 0.75 · 0.444 = 0.667. It can turn negative only for eta > 1, where wi has no refracted
  // direction.
  const vfloat k = vfloat(1.0f) - (vfloat(1.0f) - ci * ci) * eta * eta;
  const vbool valid = active & positive(co) & positive(ci) & (k >= vfloat(0.0f));
  if (none(valid)) return black();
  return onlyWhere(valid,
                   groundValue(l, ci, PaintLayers__transmission(ci, l.eta), PaintLayers__transmission(co, l.eta)));
}

vvec3f PaintLayersGround__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                 const vvec2f& s, const vbool& active) {
  const PaintLayersGround& l = lobe(self);
  const vvec3f& N = dg.Ns;
  const vfloat co = dot(wo, N);
  vbool valid = active & positive(co);
  if (none(valid)) return black();
  // Inside the coat: the cone radius from s.x, the azimuth from s.y.
  const vfloat sin2 = s.x * vfloat(l.E);
  // A uniform s.x scaled by E makes sin² uniform up to the cone's edge, which is cosine weighting
  // within the cone. With n = 1.5, E = 0.444 and s.x = 0.5: sin2 = 0.222 and cosD = 0.882.
  const vfloat cosD = sqrt(vfloat(1.0f) - sin2);
  const vvec3f d = directionAbout(N, s.y, cosD, sqrt(sin2));
  const vfloat n(l.invEta);
  // The same law on the way out: sin2 = 0.222 and n² = 2.25 give k = 0.5 and ce = 0.707. At the
  // cone's edge k reaches 0, and rounding may take it below, hence the test before the root.
  const vfloat k = vfloat(1.0f) - (vfloat(1.0f) - cosD * cosD) * n * n;
  valid &= k >= vfloat(0.0f);
  if (none(valid)) return black();
  const vfloat ce = sqrt(k);
  // The tangential part grows by n and the normal part becomes ce, so the result has unit length:
  // n² · sin2 + k = 1.
  const vvec3f direction = (d - N * cosD) * n + N * ce;
  writeSample(wi, valid, direction, vfloat(l.D) * ce * rcp(vfloat(l.invEta * l.invEta))); // cd · D · ce/(n² cd)
  return onlyWhere(valid,
                   groundValue(l, ce, PaintLayers__transmission(ce, l.eta), PaintLayers__transmission(co, l.eta)));
}

vfloat PaintLayersGround__pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi,
                              const vbool& active) {
  const PaintLayersGround& l = lobe(self);
  const vfloat co = dot(wo, dg.Ns), ci = dot(wi.v, dg.Ns);
  const vfloat eta(l.eta);
  const vfloat k = vfloat(1.0f) - (vfloat(1.0f) - ci * ci) * eta * eta;
  const vbool valid = active & positive(co) & positive(ci) & (k >= vfloat(0.0f));
  // cd · D inside, times ci / (n² cd).
  return select(valid, vfloat(l.D) * ci * rcp(vfloat(l.invEta * l.invEta)), vfloat(0.0f));
}

float PaintLayers__criticalAngle(float eta) { return asin(eta); }

void PaintLayersGround__Constructor(PaintLayersGround& self, const vec3f& sigma, float eta, float n,
                                    const vec3f& groundColour) {
  float E = 1.0f, D = kOneOverPi;
  // At eta ≥ 1 the whole hemisphere escapes, and E = 1 and D = 1/π stay. The test also keeps asin
  // within its domain.
  if (!(eta >= 1.0f)) {
    // 1 − cos 2θ = 2 sin²θ, so E comes to eta². For eta = 1/1.5: oneMinusCos2 = 0.889, E = 0.444,
    // D = 0.716.
    const float oneMinusCos2 = 1.0f - cos(2.0f * PaintLayers__criticalAngle(eta));
    E = oneMinusCos2 * 0.5f;
    D = 2.0f * rcp(3.14159274f * oneMinusCos2);
  }
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &PaintLayersGround__eval, &PaintLayersGround__sample,
                    &PaintLayersGround__pdf, &defaultRho, vfloat(min(1.0f, E)), vbool(true));
  self.sigma = sigma;
  self.eta = eta;
  self.invEta = n;
  Lambertian__Constructor(self.pigment, groundColour);
  self.A = vec3f(exp(-sigma.x), exp(-sigma.y), exp(-sigma.z));
  self.E = E;
  self.D = D;
}

ZELVIN_KERNEL_END
