#pragma once
// Sampling a composited BRDF: every component samples with the same s, and
// one valid component per lane is chosen with a probability proportional
// to its weight (sum of the value's channels over the density). A sample
// is valid where its density is positive and some channel of its value is
// neither 0 nor NaN.

#include "brdfs/CompositedBRDF.h"
#include "core/embree/RTCRay.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

// The short form: the chosen component's value, its direction and density
// (already multiplied by the choice probability) in wi, its kind in kind.
// Components whose kind has no bit in allowedKinds are skipped. Lanes
// without a valid sample return black and keep wi and kind (with a single
// component, wi is the component's own output in every lane).
vvec3f CompositedBRDF__sample(const CompositedBRDF& brdf, const vvec3f& wo, const DifferentialGeometry& dg,
                              Sample3f& wi, vint& kind, const vvec2f& s, const vfloat& ss, const uint32_t& allowedKinds,
                              const vbool& active);

// The tracing form: every component's value, kind and sample (densities
// not scaled; 0 where invalid) into the arrays, the continuation ray of
// every valid component traced through scene (origin P, near epsilon ·
// epsScale, far ∞, time, mask depth + 1), the kind flags ORed / ANDed into
// crossesSurface and allSpecular in every active lane. Returns the chosen
// index (0 where no component is valid) with its choice probability
// (0 there when there are two or more components).
vint CompositedBRDF__sample(const CompositedBRDF& brdf, const vvec3f& wo, const DifferentialGeometry& dg,
                            const Scene* scene, vvec3f* values, vint* kinds, vbool& crossesSurface, vbool& allSpecular,
                            RTCRay* rays, float epsilon, const vfloat& time, Sample3f* samples, vfloat& probability,
                            const vvec2f& s, const vfloat& ss, const vint& depth, const vbool& active);

ZELVIN_KERNEL_END
