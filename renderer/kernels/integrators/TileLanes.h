#pragma once
// Which lanes of a group of 4 pixels a tile renders: the skip tests
// (height, other processes' bands, width, crop window) and, in
// multi-camera passes, the sample-count test.

#include "integrators/TileArgs.h"
#include "integrators/TilePixelOrder.h"

ZELVIN_KERNEL_BEGIN

inline vbool laneMask(int bits) {
  return vint((bits & 1) ? -1 : 0, (bits & 2) ? -1 : 0, (bits & 4) ? -1 : 0, (bits & 8) ? -1 : 0) != vint(0);
}

struct GroupLanes {
  vint x, y;        // image coordinates
  vint row;         // this process's compacted row
  vbool active;     // the pixels this process renders and writes
  vbool otherBands; // in the image and crop window, in other processes' bands
  vbool traced;     // active, and otherBands when the rules trace them and any lane is active
};

inline vbool tracedLanes(const TileRules& rules, const vbool& active, const vbool& otherBands) {
  return rules.traceOtherBands && any(active) ? active | otherBands : active;
}

inline bool insideCrop(const Renderer& base, float x, float y, bool nanHidesAll) {
  if (nanHidesAll) return base.cropMin.x <= x && x <= base.cropMax.x && base.cropMin.y <= y && y <= base.cropMax.y;
  return !(x < base.cropMin.x || x > base.cropMax.x || y < base.cropMin.y || y > base.cropMax.y);
}

// The lanes of group g at tile origin (x0, y0) that survive the skip
// tests, in order: height, band of another process, width, crop window
// (inclusive bounds).
inline GroupLanes frameLanes(const TileArgs& a, const TileGroup& g, uint32_t x0, uint32_t y0) {
  const FrameBuffer* fb = a.frameBuffer;
  const Renderer& base = *a.renderer;
  const bool crop = base.cropMax.x > 0.0f || base.cropMax.y > 0.0f;
  GroupLanes out;
  out.x = out.y = out.row = vint(0);
  int mask = 0, other = 0;
  for (int l = 0; l < 4; ++l) {
    const uint32_t x = x0 + g.x[l], y = y0 + g.y[l];
    out.x[l] = int32_t(x);
    out.y[l] = int32_t(y);
    if (y >= fb->height) continue;
    int32_t row = 0;
    const bool ownBand = serverRendersRow(a.servers, int32_t(y), row);
    if (x >= fb->width) continue;
    if (crop && !insideCrop(base, float(x), float(y), a.rules.nanCropHidesAll)) continue;
    if (!ownBand) {
      other |= 1 << l;
      continue;
    }
    out.row[l] = row;
    mask |= 1 << l;
  }
  out.active = laneMask(mask);
  out.otherBands = laneMask(other);
  out.traced = tracedLanes(a.rules, out.active, out.otherBands);
  return out;
}

// Multi-camera passes: drops the active pixels already sampled more often
// than iteration (signed) and counts one more sample for the others,
// before any ray is traced.
inline void takeSampleCounts(const TileArgs& a, GroupLanes& lanes) {
  if (!a.counter) return;
  const int32_t iteration = a.renderer->iteration;
  int mask = movemask(lanes.active);
  for (int l = 0; l < 4; ++l) {
    if (!((mask >> l) & 1)) continue;
    int32_t& count = a.counter->counts[size_t(uint32_t(lanes.y[l])) * a.counter->width + uint32_t(lanes.x[l])];
    if (count > iteration) mask &= ~(1 << l);
    else count += 1;
  }
  lanes.active = laneMask(mask);
  lanes.traced = tracedLanes(a.rules, lanes.active, lanes.otherBands);
}

// Both steps: the lanes a group renders.
inline GroupLanes groupLanes(const TileArgs& a, const TileGroup& g, uint32_t x0, uint32_t y0) {
  GroupLanes lanes = frameLanes(a, g, x0, y0);
  takeSampleCounts(a, lanes);
  return lanes;
}

ZELVIN_KERNEL_END
