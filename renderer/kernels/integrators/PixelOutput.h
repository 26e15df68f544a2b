#pragma once
// The output of a group of 4 pixels: accumulation, tone mapping and the
// frame-buffer write.

#include "integrators/TileLanes.h"

ZELVIN_KERNEL_BEGIN

// Lane l's pixel in the accumulation buffer: (x, compacted row).
inline size_t accuIndex(const AccuBuffer* accu, const GroupLanes& lanes, int l) {
  return size_t(uint32_t(lanes.row[l])) * accu->width + uint32_t(lanes.x[l]);
}

// The sums writePixels reads come back only after the group's paths are
// traced: asked for before them, they are in cache by then instead of
// stalling the write (the buffer is larger than the caches).
inline void prefetchSums(const TileArgs& a, const GroupLanes& lanes) {
  const AccuBuffer* accu = a.accu;
  for (int bits = movemask(lanes.active); bits; bits &= bits - 1) {
    const size_t i = accuIndex(accu, lanes, __builtin_ctz(unsigned(bits)));
    _mm_prefetch(reinterpret_cast<const char*>(&accu->sums[i]), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(&accu->alphaSums[i]), _MM_HINT_T0);
  }
}

// Adds the pass's mean colour and alpha to the sums at (x, compacted row),
// or replaces them on a fresh image, with weight + 1; writes sum / weight,
// tone mapped at the image pixel (x, y), for the active lanes.
inline void writePixels(const TileArgs& a, const GroupLanes& lanes, const vvec3f& mean, const vfloat& alpha) {
  AccuBuffer* accu = a.accu;
  vvec3f display(vfloat(0.0f));
  vfloat weights(0.0f), alphaSums(0.0f);
  const int mask = movemask(lanes.active);
  for (int l = 0; l < 4; ++l) {
    if (!((mask >> l) & 1)) continue;
    const size_t i = accuIndex(accu, lanes, l);
    AccuPixel& sum = accu->sums[i];
    float& alphaSum = accu->alphaSums[i];
    float r = mean.x[l], g = mean.y[l], b = mean.z[l], w = 1.0f, al = alpha[l];
    if (a.accumulate != 0) {
      r = Renderer_saturatedSum(r, sum.r), g = Renderer_saturatedSum(g, sum.g), b = Renderer_saturatedSum(b, sum.b);
      w += sum.weight, al += alphaSum;
    }
    sum.r = r, sum.g = g, sum.b = b, sum.weight = w, alphaSum = al;
    if (a.rules.averageByReciprocal) {
      const float k = 1.0f / w;
      display.x[l] = r * k, display.y[l] = g * k, display.z[l] = b * k;
    } else {
      display.x[l] = r / w, display.y[l] = g / w, display.z[l] = b / w;
    }
    weights[l] = w;
    alphaSums[l] = al;
  }
  FrameBuffer* fb = a.frameBuffer;
  if (a.toneMapper) {
    const bool sums = a.rules.toneMapWithSums;
    display =
        a.toneMapper->ToneMap(a.toneMapper, display, sums ? weights : vfloat(0.0f), sums ? alphaSums : vfloat(0.0f),
                              lanes.x, lanes.y, vec2ui(fb->width, fb->height), lanes.active);
  }
  fb->set(fb, lanes.x, lanes.row, display, lanes.active);
}

ZELVIN_KERNEL_END
