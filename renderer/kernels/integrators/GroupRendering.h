#pragma once
// One group of 4 pixels of a tile: its samples through the group's
// cameras, the tracer's radiance function, the pass's mean written out.
// The tracers' tile functions choose the groups, their classes and gates.

#include "integrators/CameraRays.h"
#include "integrators/PathHelpers.h"
#include "integrators/PixelOutput.h"

ZELVIN_KERNEL_BEGIN

// The group's traced lanes' cameras and viewport-local pixels.
inline QuadViews groupViews(const TileArgs& a, const GroupLanes& lanes) {
  if (!a.multi) return frameView(a.rcpSizes[0], lanes.x, lanes.y);
  return multiView(a.multi, a.rcpSizes, lanes.x, lanes.y, lanes.traced, a.rules.emptyViewportsClaimEdges);
}

// Renders the group's samples of sample-set class sampleClass with
// li(path, position, set, rays, alpha, traced), position the normalised
// image position, and writes the pixels; the alpha written is the last
// sample's.
template <class Li>
inline void renderGroup(const TileArgs& a, const GroupLanes& lanes, uint32_t sampleClass, vint& rays, Li&& li) {
  const PrecomputedSampler& sampler = *a.sampler;
  prefetchSums(a, lanes);
  const QuadViews views = groupViews(a, lanes);
  const vbool traced = lanes.traced;
  vvec3f sum(vfloat(0.0f));
  vfloat alpha = select(traced, vfloat(1.0f), vfloat(0.0f));
  const size_t first = size_t(sampleClass % uint32_t(sampler.numClasses)) * size_t(sampler.setsPerClass) +
                       size_t(uint32_t(a.renderer->iteration) & 63u) * size_t(sampler.samplesPerPixel);
  for (int32_t s = 0; s < a.samplesPerPixel; ++s) {
    const PrecomputedSample& set = sampler.sets[first + size_t(s)];
    LightPath path;
    cameraRays(a.camera, a.multi, views, set, path.ray, traced);
    startCameraPath(path, set);
    const vvec2f position = cameraImagePosition(views.rcpSize, views.pixel, set.samples2D[0]);
    const vvec3f L = li(path, position, set, rays, alpha, traced);
    sum =
        Renderer_saturatedSum(sum, select(Renderer_keepFiniteSamples(a.renderer, L, traced), L, vvec3f(vfloat(0.0f))));
  }
  vvec3f mean;
  if (a.rules.averageByReciprocal) {
    mean = sum * vfloat(1.0f / float(a.samplesPerPixel));
  } else {
    const vfloat n(float(a.samplesPerPixel));
    mean = vvec3f(sum.x / n, sum.y / n, sum.z / n);
  }
  writePixels(a, lanes, mean, alpha);
}

// The 16 groups of tile (column, row) in the MIS order, each with its own
// sample-set class.
template <class Li>
inline void renderMisOrderTile(const TileArgs& a, uint32_t column, uint32_t row, vint& rays, Li&& li) {
  for (const TileGroup& g : kMisTileGroups) {
    const GroupLanes lanes = groupLanes(a, g, 8 * column, 8 * row);
    if (none(lanes.active)) continue;
    renderGroup(a, lanes, g.sampleClass, rays, li);
  }
}

ZELVIN_KERNEL_END
