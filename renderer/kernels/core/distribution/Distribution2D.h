#pragma once
// Piecewise-constant distributions over tables of non-negative weights.
//
// One dimension, on arrays the caller owns (n cells):
//   pdf[i] = f[i] * n / S, S the sum of the weights (0 when S is 0 or NaN);
//   cdf[0] = 0, cdf[i] = (f[0] + ... + f[i-1]) / S, cdf[n] = 1 exactly.
//
// Two dimensions, Distribution2D: a counted kernel object over a row-major
// table of W x H weights (column x, row y at values[y * W + x]): one
// conditional distribution per row and a marginal one over the row sums.
// Immutable after construction; read by many tiles at once.

#include <cstdint>

#include "core/RefCount.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

using vec2ui = Vec2<uint32_t>;

void Distribution1D__Create(const float* values, uint32_t n, float* pdf, float* cdf);

// The cell of the window first .. first + count - 1 with cdf[i] <= u <
// cdf[i + 1] (an upper-bound binary search, clamped to the window); the
// index relative to first and pdf[first + index].
void Distribution1D__sampleDiscrete(const vfloat& u, int32_t first, int32_t count, const float* cdf, const float* pdf,
                                    vint& index, vfloat& probability, const vbool& active = vbool(true));

struct Distribution2D {
  RefCount header;
  uint32_t width;        // W, cells per row
  uint32_t height;       // H, rows
  float* conditionalCdf; // H rows of W + 1
  float* marginalCdf;    // H + 1
  float* conditionalPdf; // H rows with a stride of W + 1 (W used)
  float* marginalPdf;    // H
};

// A point in cell units, x in [0, W) and y in [0, H), and its density on
// the unit square.
struct Sample2f {
  vvec2f value;
  vfloat pdf;
};

// The table is copied into the distribution's own arrays. Count 0.
Distribution2D* Distribution2D__new(const float* values, const vec2ui& size);
void Distribution2D__Constructor(Distribution2D* self, const float* values, const vec2ui& size);
void Distribution2D__Destructor(RefCount* self, const vbool& active);

// uv in [0, 1)^2 per lane.
Sample2f Distribution2D__sample(const Distribution2D* d, const vvec2f& uv, const vbool& active = vbool(true));
// The density of the cell that holds uv (border cells outside the square).
vfloat Distribution2D__pdf(const Distribution2D* d, const vvec2f& uv, const vbool& active = vbool(true));

ZELVIN_KERNEL_END
