#pragma once
// The power heuristic of multiple importance sampling, for every tracer:
// the weight of the strategy of density a against the density b of the
// other strategy and a third density c (0 where there is none),
// a² / (a² + b² + c²), summed in that order.
//
// Two roundings of the one weight, each kept by the tracers whose images
// were made with it, so that their pixels keep their bits.

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

// As a quotient (the fast path tracer and the element tracer).
inline vfloat powerHeuristic(const vfloat& a, const vfloat& b, const vfloat& c = vfloat(0.0f)) {
  const vfloat a2 = a * a;
  return a2 / (a2 + b * b + c * c);
}

// As a product with the reciprocal of the sum (the path tracers, the
// shadow catcher and the virtual point light integrator).
inline vfloat powerHeuristicByReciprocal(const vfloat& a, const vfloat& b, const vfloat& c = vfloat(0.0f)) {
  const vfloat a2 = a * a;
  return a2 * (vfloat(1.0f) / (a2 + b * b + c * c));
}

ZELVIN_KERNEL_END
