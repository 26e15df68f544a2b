/*
 * Follows light through a clear coat to a metal flake and back out. Sample refracts wo into the
 * coat, picks a flake orientation and depth from a hash of the position, lets the embedded
 * conductor lobe reflect the ray, and refracts the result out again. The returned weight is the
 * flake's own, reduced by absorption and by the coat's transmission at both crossings.
 */
#include "brdfs/PaintLayersFlakes.h"

#include "brdfs/FlakeCellHash.h"
#include "brdfs/PaintLayersGround.h"

ZELVIN_KERNEL_BEGIN

ZELVIN_DEFINE_DELTA_EVAL_PDF(, PaintLayersFlakes)

namespace {

constexpr float kOneOver255 = 0.00392156886f;
constexpr float kPi = 3.14159274f;

// The flake's normal: N tilted by byte 1 of the hash towards the azimuth
// of byte 2; N itself when the spread is not positive.
vvec3f flakeNormal(const PaintLayersFlakes& l, const vvec3f& N, const vint& h) {
  // Written as a negated comparison so that a NaN spread also leaves the normal untilted.
  if (!(l.spread > 0.0f)) return N;
  // The largest tilt is spread · π/2: a spread of 0.5 and a byte of 255 give π/4, or 45 degrees.
  const vfloat theta = flakeHashByte(h, 1) * vfloat(l.spread * kPi * 0.5f * kOneOver255);
  const vfloat phi = flakeHashByte(h, 2) * vfloat(kPi * 2.0f * kOneOver255);
  vvec3f T, B;
  tangentFrame(N, T, B);
  vfloat sinTheta, cosTheta, sinPhi, cosPhi;
  sincos(theta, sinTheta, cosTheta);
  sincos(phi, sinPhi, cosPhi);
  return T * (cosPhi * sinTheta) + B * (sinPhi * sinTheta) + N * cosTheta;
}

} // namespace

vvec3f PaintLayersFlakes__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                 const vvec2f& s, const vbool& active) {
  const PaintLayersFlakes& l = *reinterpret_cast<const PaintLayersFlakes*>(self);
  const vvec3f& N = dg.Ns;
  const vfloat co = dot(wo, N);
  vbool valid = active & positive(co);
  if (none(valid)) return black();
  const vfloat eta(l.eta), n(l.invEta);
  // Into the coat; a direction that cannot enter gives t = 0 and is
  // dropped below with its reflection.
  const vfloat kIn = vfloat(1.0f) - (vfloat(1.0f) - co * co) * eta * eta;
  const vbool enters = kIn >= vfloat(0.0f);
  const vfloat ct = select(enters, sqrt(max(kIn, vfloat(0.0f))), vfloat(0.0f));
  const vvec3f t = select(enters, (N * co - wo) * eta - N * ct, black());
  const vint h = flakeCellHash(dg.P, l.flakeScale);
  const vfloat z = vfloat(l.flakeDepth) * flakeHashByte(h, 3) * vfloat(kOneOver255);

  // Tilts a copy, because the caller's geometry and the coat's own surface keep the untilted
  // normal.
  DifferentialGeometry flake = dg;
  flake.Ns = flakeNormal(l, N, h);
  // Lanes the conductor leaves unwritten keep this zero direction, so their c is 0 and the test
  // below drops them.
  Sample3f reflected;
  reflected.v = black();
  reflected.pdf = vfloat(0.0f);
  // Inside the coat the ray travels along t, so −t, pointing back up, plays the part of wo for the
  // flake.
  const vvec3f W = l.flakeMetal.base.sample(&l.flakeMetal.base, -t, flake, reflected, s, valid);

  const vfloat c = dot(reflected.v, N);
  // Measured against N, since the ray leaves through the untilted coat. A negative kOut means it
  // is trapped inside: n = 1.5 and c = 0.6 give 1 − 0.64 · 2.25 = −0.44.
  const vfloat kOut = vfloat(1.0f) - (vfloat(1.0f) - c * c) * n * n;
  valid &= positive(c) & (kOut >= vfloat(0.0f));
  if (none(valid)) return black();
  // The root may be invalid in rejected lanes; the masks on the write and on the return value keep
  // it out of the results.
  const vfloat ce = sqrt(kOut);
  writeSample(wi, valid, (reflected.v - N * c) * n + N * ce, reflected.pdf);
  const vvec3f absorbed(exp(-vfloat(l.sigma.x) * z), exp(-vfloat(l.sigma.y) * z), exp(-vfloat(l.sigma.z) * z));
  const vfloat coat = PaintLayers__transmission(ce, l.eta) * PaintLayers__transmission(co, l.eta);
  return onlyWhere(valid, W * absorbed * coat);
}

void PaintLayersFlakes__Constructor(PaintLayersFlakes& self, const vec3f& sigma, float eta, float n,
                                    const vec3f& flakeColour, float flakeScale, float flakeDepth, float f7) {
  BRDF__Constructor(self.base, SPECULAR_REFLECTION, &PaintLayersFlakes__eval, &PaintLayersFlakes__sample,
                    &PaintLayersFlakes__pdf, &defaultRho, vfloat(0.0f), vbool(true));
  self.sigma = sigma;
  self.eta = eta;
  // n is stored as passed, not derived from eta; it bends the ray on the way out, so the caller
  // must supply a matching pair.
  self.invEta = n;
  Conductor__Constructor(self.flakeMetal, flakeColour, vec3f(0.62f), vec3f(4.8f));
  self.flakeScale = flakeScale;
  self.flakeDepth = flakeDepth;
  // Below an eta of 1 the spread is scaled by the critical angle: an angle of 0.8 with f7 = 0.5
  // gives 0.8 · 0.5 · 0.25 = 0.1.
  self.spread = eta >= 1.0f ? f7 : PaintLayers__criticalAngle(eta) * f7 * 0.25f;
}

ZELVIN_KERNEL_END
