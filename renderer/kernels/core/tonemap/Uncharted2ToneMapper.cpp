/*
 * Applies a filmic curve to exposed colour, scales it so that the white point maps to 1, and can
 * mix it with the linear colour by coverage. The creator and the updater share one init function,
 * which stores the curve's constants and parameters in the record. The ToneMap slot set there
 * reads them for each call and finishes with the gamma and vignetting steps shared with the
 * default kind.
 */
#include "core/tonemap/ToneMapper.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Numerator over denominator; past 1e18 both overflow to infinity (their
// quotient is NaN) while the true quotient rounds to 1, its limit.
vfloat curveQuotient(const vfloat& x, const vfloat& num, const vfloat& den) {
  // At 1e18 the square term 0.15 x * x is 1.5e35, still inside the float range, so the division is
  // used only where both terms are finite.
  return select(x < vfloat(1e18f), num * rcp(den), vfloat(1.0f));
}

} // namespace

// Subtracting EF pins black to black: at x = 0 the quotient is 0.004 / 0.06, about 0.0667, which
// equals 0.02 / 0.3.
vvec3f Uncharted2ToneMapper__calculate(const Uncharted2ToneMapper* self, const vvec3f& x) {
  const vvec3f num = x * (self->A * x + self->CB) + self->DE;
  const vvec3f den = x * (self->A * x + self->B) + self->DF;
  return vvec3f(curveQuotient(x.x, num.x, den.x), curveQuotient(x.y, num.y, den.y), curveQuotient(x.z, num.z, den.z)) -
         self->EF;
}

vec3f Uncharted2ToneMapper__calculate(const Uncharted2ToneMapper* self, const vec3f& x) {
  // Reuses the lane version with one value in all lanes, so both overloads agree.
  const vvec3f r = Uncharted2ToneMapper__calculate(self, vvec3f(vfloat(x.x), vfloat(x.y), vfloat(x.z)));
  return vec3f(r.x[0], r.y[0], r.z[0]);
}

namespace {

vvec3f Uncharted2ToneMapper__ToneMap(const ToneMapper* base, const vvec3f& colour, const vfloat& weight,
                                     const vfloat& alpha, const vint& x, const vint& y, const vec2ui& size,
                                     const vbool&) {
  // Valid because base is the first member of the filmic record.
  const Uncharted2ToneMapper* self = reinterpret_cast<const Uncharted2ToneMapper*>(base);
  // max(NaN, 0) is 0: negative and NaN channels become 0.
  const vfloat zero(0.0f);
  const vvec3f c(max(colour.x, zero), max(colour.y, zero), max(colour.z, zero));
  // Exposure brightens only the curve's input; the linear colour used in the blend stays
  // unexposed.
  const vvec3f curve = Uncharted2ToneMapper__calculate(self, c * vfloat(self->exposure));
  const vvec3f T = vvec3f(self->whiteScale.x * curve.x, self->whiteScale.y * curve.y, self->whiteScale.z * curve.z);
  vvec3f result = T;
  if (self->blend) {
    // Coverage alpha / weight: uncovered pixels keep their linear colour,
    // fully covered ones get the curve.
    const vbool partly = weight > alpha;
    // With weight 0 the reciprocal is not usable, but partly is then false for alpha 0 and the
    // final select takes T.
    const vfloat invWeight = rcp(weight);
    // With weight 4 and alpha 2 this is (2 c + 2 T) / 4, the plain mean.
    const vvec3f mixed = ((weight - alpha) * c + alpha * T) * invWeight;
    const vvec3f covered = select(alpha > zero, mixed, c);
    result = select(partly, covered, T);
  }
  return ToneMapper__gammaAndVignetting(base, result, x, y, size);
}

void Uncharted2ToneMapper__init(Uncharted2ToneMapper* self, float gamma, bool vignetting, float exposure, bool blend) {
  // Everything except the header is written, which lets an update keep the count and type code.
  self->base.ToneMap = &Uncharted2ToneMapper__ToneMap;
  self->A = vec3f(0.15f);
  self->B = vec3f(0.5f);
  self->DE = vec3f(0.004f);
  self->DF = vec3f(0.06f);
  self->CB = vec3f(0.05f);
  self->EF = vec3f(0.02f * rcp(0.3f));
  // 19.38 / 24.476 is the curve's numerator over its denominator at W = 11.2.
  self->whiteScale = vec3f(rcp(19.38f * rcp(24.476f) - self->EF.x));
  self->base.gamma = gamma;
  self->base.invGamma = rcp(gamma);
  self->base.vignetting = vignetting;
  self->blend = blend;
  self->exposure = exposure;
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Uncharted2ToneMapper__new,
                     (const float* gamma, const bool* vignetting, const float* exposure, const bool* blend),
                     (gamma, vignetting, exposure, blend)) {
  Uncharted2ToneMapper* self = kernelNew<Uncharted2ToneMapper>();
  RefCount__Constructor(&self->base.header, &ToneMapper__Destructor);
  Uncharted2ToneMapper__init(self, *gamma, *vignetting, *exposure, *blend);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Uncharted2ToneMapper__Update,
                     (void* toneMapper, const float* gamma, const bool* vignetting, const float* exposure,
                      const bool* blend),
                     (toneMapper, gamma, vignetting, exposure, blend)) {
  // The record must come from the filmic creator: init writes fields that lie beyond the base.
  Uncharted2ToneMapper__init(static_cast<Uncharted2ToneMapper*>(toneMapper), *gamma, *vignetting, *exposure, *blend);
}

ZELVIN_KERNEL_END
