#pragma once
// Filter: a pixel reconstruction filter that the samplers importance-
// sample rather than weight with: its kernel is tabulated on 256 x 256
// cells over its support and turned into a two-dimensional distribution,
// from which every pixel sample offset is drawn.
//
//   type    kernel                          width and height (pixels)
//   0x2002  BSplineFilterRegular_eval       4   (the renderers' default)
//   0x2003  BSplineFilterSmooth_eval        4
//   0x2004  BSplineFilterVerySmooth_eval    5
//   0x2005  BSplineFilterSharp_eval         3
//   0x2006  BSplineFilterVerySharp_eval     2
//
// Immutable after construction; the integrators hold one reference.

#include <cstdint>

#include "core/RefCount.h"
#include "core/distribution/Distribution2D.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

// The kernel at an offset (x, y) in pixels from the pixel centre.
typedef float (*FilterEvalFunc)(float x, float y);

struct Filter {
  RefCount header;
  float width;  // support along x, in pixels
  float height; // support along y
  FilterEvalFunc evaluate;
  Distribution2D* distribution; // counted
};

float BSplineFilterRegular_eval(float x, float y);
float BSplineFilterSmooth_eval(float x, float y);
float BSplineFilterVerySmooth_eval(float x, float y);
float BSplineFilterSharp_eval(float x, float y);
float BSplineFilterVerySharp_eval(float x, float y);

// A filter of the given type, count 0. A type outside 0x2002 to 0x2006
// gives the default B-spline regular filter.
Filter* Filter__new(int32_t type);

// u in [0, 1)^2 per lane -> an offset in [-width/2, width/2) x
// [-height/2, height/2) pixels, distributed like the kernel.
vvec2f Filter__Sample(const Filter* filter, const vvec2f& u, const vbool& active = vbool(true));

ZELVIN_KERNEL_END
