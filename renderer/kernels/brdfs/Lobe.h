#pragma once
// What every BRDF component's source shares: filling the component header,
// writing a sample only in the lanes that produce one, and the macros that
// turn one templated lobe into its shared (uniform_) and per-lane
// (varying_) operations. A lobe's record is a template over its parameter
// type F: float for the shared variant, vfloat for the per-lane one.

#include "brdfs/BRDF.h"
#include "brdfs/Sampling.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/records/Sample3f.h"

ZELVIN_KERNEL_BEGIN

inline void BRDF__Constructor(BRDF& self, uint32_t type, BRDF_EvalFunc eval, BRDF_SampleFunc sample, BRDF_PdfFunc pdf,
                              BRDF_RhoFunc rho, const vfloat& factor, const vbool& active) {
  self.type = type;
  self.eval = eval;
  self.sample = sample;
  self.pdf = pdf;
  self.rho = rho;
  maskedAssign(active, self.factor, factor);
}

inline vvec3f black() { return vvec3f(vfloat(0.0f)); }

// v in the lanes of m, black elsewhere.
inline vvec3f onlyWhere(const vbool& m, const vvec3f& v) { return select(m, v, black()); }

inline void writeSample(Sample3f& wi, const vbool& m, const vvec3f& direction, const vfloat& pdf) {
  maskedAssign(m, wi.v, direction);
  maskedAssign(m, wi.pdf, pdf);
}

// Positive and a number (a NaN compares false).
inline vbool positive(const vfloat& x) { return x > vfloat(0.0f); }

// The mirror image of w about N.
inline vvec3f reflect(const vvec3f& w, const vvec3f& N) { return N * (vfloat(2.0f) * dot(w, N)) - w; }

// The density of cosine-weighted sampling about N: (w·N)/π, 0 below the
// surface (the cosine is not clamped to 1).
inline vfloat cosineWeightedPdf(const vvec3f& N, const vvec3f& w) {
  const vfloat c = dot(w, N);
  return select(c >= vfloat(0.0f), c * vfloat(kOneOverPi), vfloat(0.0f));
}

// Writes a cosine-weighted direction about the shading normal into every
// active lane of wi and returns eval(direction).
template <class Eval>
inline vvec3f sampleCosineWeighted(const DifferentialGeometry& dg, Sample3f& wi, const vvec2f& s, const vbool& active,
                                   Eval&& eval) {
  vfloat pdf;
  const vvec3f direction = cosineSampleHemisphere(dg.Ns, s, pdf);
  writeSample(wi, active, direction, pdf);
  return eval(direction);
}

#define ZELVIN_LOBE_SIGNATURES(prefix, Kind)                                                                         \
  vvec3f prefix##Kind##__eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,  \
                              const vbool& active);                                                                  \
  vvec3f prefix##Kind##__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,    \
                                const vvec2f& s, const vbool& active);                                               \
  vfloat prefix##Kind##__pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi, \
                             const vbool& active)

// Declares uniform_Kind__eval/sample/pdf and varying_Kind__eval/sample/pdf.
#define ZELVIN_DECLARE_LOBE_VARIANTS(Kind) \
  ZELVIN_LOBE_SIGNATURES(uniform_, Kind);  \
  ZELVIN_LOBE_SIGNATURES(varying_, Kind)

// Defines the operations of one variant from the templates Kind_eval<F>,
// Kind_sample<F> and Kind_pdf<F> of the source.
#define ZELVIN_DEFINE_LOBE_VARIANT(prefix, Kind, F)                                                                  \
  vvec3f prefix##Kind##__eval(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,  \
                              const vbool& active) {                                                                 \
    return Kind##_eval<F>(self, wo, dg, wi, active);                                                                 \
  }                                                                                                                  \
  vvec3f prefix##Kind##__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,    \
                                const vvec2f& s, const vbool& active) {                                              \
    return Kind##_sample<F>(self, wo, dg, wi, s, active);                                                            \
  }                                                                                                                  \
  vfloat prefix##Kind##__pdf(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi, \
                             const vbool& active) {                                                                  \
    return Kind##_pdf<F>(self, wo, dg, wi, active);                                                                  \
  }

#define ZELVIN_DEFINE_LOBE_VARIANTS(Kind)           \
  ZELVIN_DEFINE_LOBE_VARIANT(uniform_, Kind, float) \
  ZELVIN_DEFINE_LOBE_VARIANT(varying_, Kind, vfloat)

// A delta lobe is reached only through sample: eval is black and pdf 0
// for every pair of directions.
#define ZELVIN_DEFINE_DELTA_EVAL_PDF(prefix, Kind)                                                                     \
  vvec3f prefix##Kind##__eval(const BRDF*, const vvec3f&, const DifferentialGeometry&, const vvec3f&, const vbool&) {  \
    return black();                                                                                                    \
  }                                                                                                                    \
  vfloat prefix##Kind##__pdf(const BRDF*, const vvec3f&, const DifferentialGeometry&, const Sample3f&, const vbool&) { \
    return vfloat(0.0f);                                                                                               \
  }

// Both variants of a delta lobe whose sample is the template Kind_sample<F>.
#define ZELVIN_DEFINE_DELTA_LOBE_VARIANTS(Kind)                                                                     \
  ZELVIN_DEFINE_DELTA_EVAL_PDF(uniform_, Kind)                                                                      \
  ZELVIN_DEFINE_DELTA_EVAL_PDF(varying_, Kind)                                                                      \
  vvec3f uniform_##Kind##__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi, \
                                  const vvec2f& s, const vbool& active) {                                           \
    return Kind##_sample<float>(self, wo, dg, wi, s, active);                                                       \
  }                                                                                                                 \
  vvec3f varying_##Kind##__sample(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi, \
                                  const vvec2f& s, const vbool& active) {                                           \
    return Kind##_sample<vfloat>(self, wo, dg, wi, s, active);                                                      \
  }

ZELVIN_KERNEL_END
