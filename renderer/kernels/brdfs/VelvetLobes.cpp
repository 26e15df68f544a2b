// The two velvet lobes: both cosine-sampled diffuse reflections that
// differ only in the factor their eval puts on R · clamp(wi·N) / π.
#include "brdfs/Minneart.h"
#include "brdfs/Velvety.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Keeps the bases of pow and the argument of the square root below from going negative.
vfloat saturate(const vfloat& x) { return clamp(x, vfloat(0.0f), vfloat(1.0f)); }

// Takes uniform and per-lane records alike, since R is widened to a packet here. A wi below the
// surface gives 0 through the clamp, whatever the factor.
template <class Record>
vvec3f cosineLobe(const Record& l, const vfloat& ci, const vfloat& factor) {
  return vvec3f(l.R) * (saturate(ci) * factor * vfloat(kOneOverPi));
}

// The factor is the cosine between wo and wi raised to b, so for b > 0 it is greatest when light
// returns the way it came. With wo·wi = 0.5 and b = 2 it is 0.25. The mask is not applied:
// inactive lanes get a value too.
template <class F>
vvec3f Minneart_eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                     const vbool&) {
  const MinneartT<F>& l = *reinterpret_cast<const MinneartT<F>*>(self);
  return cosineLobe(l, dot(wi, dg.Ns), pow(saturate(dot(wo, wi)), vfloat(l.b)));
}

template <class F>
vvec3f Velvety_eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                    const vbool&) {
  const VelvetyT<F>& l = *reinterpret_cast<const VelvetyT<F>*>(self);
  const vfloat co = saturate(dot(wo, dg.Ns));
  return cosineLobe(l, dot(wi, dg.Ns), pow(sqrt(vfloat(1.0f) - co * co), vfloat(l.f)));
}

// Stamps out sample and pdf for one lobe. The lambda hands the lobe's own eval to the shared
// sampler, so the value belongs to the drawn direction. The pdf looks at the normal and wi only,
// so changing b or f leaves the density as it is.
#define ZELVIN_VELVET_SAMPLE_AND_PDF(Kind)                                                                          \
  template <class F>                                                                                                \
  vvec3f Kind##_sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,            \
                       const vvec2f& s, const vbool& active) {                                                      \
    return sampleCosineWeighted(dg, wi, s, active,                                                                  \
                                [&](const vvec3f& w) { return Kind##_eval<F>(self, wo, dg, w, active); });          \
  }                                                                                                                 \
  template <class F>                                                                                                \
  vfloat Kind##_pdf(const BRDF*, const vvec3f&, const DifferentialGeometry& dg, const Sample3f& wi, const vbool&) { \
    return cosineWeightedPdf(dg.Ns, wi.v);                                                                          \
  }
// Needs both eval templates above, as the generated sample calls Kind##_eval<F>.
ZELVIN_VELVET_SAMPLE_AND_PDF(Minneart)
ZELVIN_VELVET_SAMPLE_AND_PDF(Velvety)
#undef ZELVIN_VELVET_SAMPLE_AND_PDF

} // namespace

// These supply the uniform_ and varying_ functions whose addresses the constructors below store. A
// uniform record must be paired with the uniform_ set, because each function casts self to its own
// record type.
ZELVIN_DEFINE_LOBE_VARIANTS(Minneart)
ZELVIN_DEFINE_LOBE_VARIANTS(Velvety)

void Minneart__Constructor(Minneart& self, const vec3f& R, float b) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &uniform_Minneart__eval, &uniform_Minneart__sample,
                    &uniform_Minneart__pdf, &defaultRho, vfloat(1.0f), vbool(true));
  self.R = R;
  self.b = b;
}
// Per-lane form: only the active lanes of R and b are written, so calls with separate masks can
// fill one record for a packet of mixed materials.
void Minneart__Constructor(VaryingMinneart& self, const vvec3f& R, const vfloat& b, const vbool& active) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &varying_Minneart__eval, &varying_Minneart__sample,
                    &varying_Minneart__pdf, &defaultRho, vfloat(1.0f), active);
  maskedAssign(active, self.R, R);
  maskedAssign(active, self.b, b);
}
Minneart make_Minneart(const vec3f& R, float b) {
  Minneart m{};
  Minneart__Constructor(m, R, b);
  return m;
}
// R and b are set in the active lanes alone; the others stay as m{} left them.
VaryingMinneart make_Minneart(const vvec3f& R, const vfloat& b, const vbool& active) {
  VaryingMinneart m{};
  Minneart__Constructor(m, R, b, active);
  return m;
}

void Velvety__Constructor(Velvety& self, const vec3f& R, float f) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &uniform_Velvety__eval, &uniform_Velvety__sample,
                    &uniform_Velvety__pdf, &defaultRho, vfloat(1.0f), vbool(true));
  self.R = R;
  self.f = f;
}
// As with the other per-lane constructor, lanes outside the mask keep their R and f.
void Velvety__Constructor(VaryingVelvety& self, const vvec3f& R, const vfloat& f, const vbool& active) {
  BRDF__Constructor(self.base, DIFFUSE_REFLECTION, &varying_Velvety__eval, &varying_Velvety__sample,
                    &varying_Velvety__pdf, &defaultRho, vfloat(1.0f), active);
  maskedAssign(active, self.R, R);
  maskedAssign(active, self.f, f);
}
Velvety make_Velvety(const vec3f& R, float f) {
  Velvety v{};
  Velvety__Constructor(v, R, f);
  return v;
}
VaryingVelvety make_Velvety(const vvec3f& R, const vfloat& f, const vbool& active) {
  VaryingVelvety v{};
  Velvety__Constructor(v, R, f, active);
  return v;
}

ZELVIN_KERNEL_END
