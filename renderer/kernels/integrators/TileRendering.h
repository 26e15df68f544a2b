#pragma once
// What a tile of a path tracer does with one group of 4 lanes: the skip
// tests (rows of other processes, edges, crop window, sample counts), the
// camera ray of each sample through the group's cameras, the radiance
// function, accumulation, tone mapping and the frame-buffer write. The
// tracers' tile functions choose the groups, their classes and the gate.

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameBuffer.h"
#include "core/renderer/Distributed.h"
#include "core/renderer/LightPath.h"
#include "core/tonemap/ToneMapper.h"
#include "integrators/PathHelpers.h"
#include "integrators/PathTracers.h"
#include "integrators/TilePixelOrder.h"

ZELVIN_KERNEL_BEGIN

// The argument block of a pass's tile tasks.
struct TileArgs {
  void* tracer;          // the MisPathTracer or PathTracer
  TracerCommon* common;  // its shared part
  Camera* camera;        // single-camera passes
  MultiCamera* multi;    // multi-camera passes
  const Scene* scene;
  ToneMapper* toneMapper;  // may be null
  FrameBuffer* frameBuffer;
  AccuBuffer* accu;
  int32_t accumulate;
  uint32_t tilesX;
  SPPCounter* counter;  // multi-camera passes
  ServerRows servers;   // read once per pass
};

inline vbool laneMask(int bits) {
  return vint((bits & 1) ? -1 : 0, (bits & 2) ? -1 : 0, (bits & 4) ? -1 : 0, (bits & 8) ? -1 : 0) != vint(0);
}

// A group's pixels and the lanes that render them.
struct GroupLanes {
  vint x, y;     // image coordinates
  vint row;      // this process's compacted row
  vbool active;  // the pixels this process renders and writes
  vbool traced;  // active, and the group's pixels of other processes' bands
};

// The lanes of group g at tile origin (x0, y0) that survive the skip
// tests, in order: height, band of another process, width, crop window
// (inclusive bounds, NaN outside); multi-camera passes then skip pixels
// holding more passes than iteration and count the others.
//
// A group whose lanes straddle two bands still traces the lanes of the
// other band (they are not written): Embree's packet traversal gives
// last-bit different hits for another set of active rays, so a pixel
// would otherwise depend on how many processes share the image.
inline GroupLanes groupLanes(const TileArgs& a, const TileGroup& g, uint32_t x0, uint32_t y0) {
  const FrameBuffer* fb = a.frameBuffer;
  const Renderer& base = a.common->base;
  const bool crop = base.cropMax.x > 0.0f || base.cropMax.y > 0.0f;
  GroupLanes out;
  out.x = out.y = out.row = vint(0);
  int mask = 0, traced = 0;
  for (int l = 0; l < 4; ++l) {
    const uint32_t x = x0 + g.x[l], y = y0 + g.y[l];
    out.x[l] = int32_t(x);
    out.y[l] = int32_t(y);
    if (y >= fb->height) continue;
    const int32_t band = int32_t(y >> 2);
    const bool ownBand = (band - a.servers.id) % a.servers.count == 0;
    if (x >= fb->width) continue;
    if (crop) {
      const float fx = float(x), fy = float(y);
      const bool inside = base.cropMin.x <= fx && fx <= base.cropMax.x && base.cropMin.y <= fy &&
                          fy <= base.cropMax.y;
      if (!inside) continue;
    }
    if (!ownBand) {
      traced |= 1 << l;
      continue;
    }
    if (a.counter) {
      int32_t& count = a.counter->counts[size_t(y) * a.counter->width + x];
      if (count > base.iteration) continue;
      count += 1;
    }
    out.row[l] = int32_t(((y >> 2) / uint32_t(a.servers.count)) * 4u + (y & 3u));
    mask |= 1 << l;
  }
  out.active = laneMask(mask);
  out.traced = laneMask(mask == 0 ? 0 : mask | traced);
  return out;
}

// Where each lane's camera ray starts: its camera, local pixel and the
// reciprocal size of its image or viewport.
struct GroupCameras {
  vint camera;  // multi-camera index, 0 for single-camera passes
  vvec2f pixel;
  vvec2f rcpSize;
};

inline GroupCameras groupCameras(const TileArgs& a, const GroupLanes& lanes) {
  GroupCameras c;
  c.camera = vint(0);
  c.pixel = vvec2f(toFloat(lanes.x), toFloat(lanes.y));
  if (!a.multi) {
    c.rcpSize = vvec2f(vfloat(a.frameBuffer->invWidth), vfloat(a.frameBuffer->invHeight));
    return c;
  }
  const MultiCamera* m = a.multi;
  for (int l = 0; l < 4; ++l) {
    const float x = float(lanes.x[l]), y = float(lanes.y[l]);
    int k = 0;
    for (int j = 1; j < m->count && k == 0; ++j)
      if (m->positions[j].x <= x && x <= m->positions[j].x + m->sizes[j].x && m->positions[j].y <= y &&
          y <= m->positions[j].y + m->sizes[j].y)
        k = j;
    c.camera[l] = k;
    if (k != 0) {
      c.pixel.x[l] = float(int32_t(x - m->positions[k].x));
      c.pixel.y[l] = float(int32_t(y - m->positions[k].y));
    }
    const vec2f rcp = cameraReciprocalSize(m->sizes[k]);
    c.rcpSize.x[l] = rcp.x;
    c.rcpSize.y[l] = rcp.y;
  }
  return c;
}

// The camera rays of one sample; each lane through its own camera.
inline void groupCameraRays(const TileArgs& a, const GroupCameras& c, const GroupLanes& lanes,
                            const PrecomputedSample& set, RTCRay& ray) {
  Camera__setRayDefaults(ray, vbool(true));
  ray.org = ray.dir = ray.Ng = vvec3f(vfloat(0.0f));
  ray.u = ray.v = vfloat(0.0f);
  if (!a.multi) {
    a.camera->ray_with_size(a.camera, ray, c.rcpSize, c.pixel, set.samples2D[0], set.samples2D[1], lanes.traced);
    return;
  }
  foreachUnique(lanes.traced, c.camera, [&](int32_t k, const vbool& lanesOfCamera) {
    Camera* camera = a.multi->cameras[k];
    camera->ray_with_size(camera, ray, c.rcpSize, c.pixel, set.samples2D[0], set.samples2D[1], lanesOfCamera);
  });
}

// A fresh path from the camera ray: time from 1D sample 0, mask 0.
inline void startPath(LightPath& lp, const RTCRay& ray, const PrecomputedSample& set) {
  lp.ray = ray;
  lp.ray.time = set.samples1D[0];
  lp.ray.mask = vint(0);
  lp.medium.transmission = vvec3f(vfloat(1.0f));
  lp.medium.eta = vfloat(1.0f);
  lp.depth = 0;
  lp.throughput = vvec3f(vfloat(1.0f));
  lp.clampScale = vfloat(1.0f);
  lp.skipEmission = vbool(false);
  lp.straightPath = vbool(true);
}

// Renders the group's spp samples with li(lp, pixel, set, rays, alpha,
// active) and writes the pixels: the pass's mean added to the sums (or
// replacing them), weight + 1, the last sample's alpha, the tone-mapped
// mean into the frame buffer. A non-finite sample adds black.
template <class Li>
inline void renderGroup(const TileArgs& a, const GroupLanes& lanes, uint32_t sampleClass, bool sumsToToneMapper,
                        vint& rays, Li&& li) {
  const TracerCommon* self = a.common;
  const PrecomputedSampler& sampler = self->sampler;
  const GroupCameras cameras = groupCameras(a, lanes);
  const vbool active = lanes.active, traced = lanes.traced;
  vvec3f sum(vfloat(0.0f));
  vfloat alpha(1.0f);
  const uint32_t first = (sampleClass % uint32_t(sampler.numClasses)) * uint32_t(sampler.setsPerClass) +
                         (uint32_t(self->base.iteration) & 63u) * uint32_t(sampler.samplesPerPixel);
  for (int32_t s = 0; s < self->spp; ++s) {
    const PrecomputedSample& set = sampler.sets[first + uint32_t(s)];
    RTCRay ray;
    groupCameraRays(a, cameras, lanes, set, ray);
    LightPath lp;
    startPath(lp, ray, set);
    const vvec2f offset = set.samples2D[0];
    const vvec2f pixel((cameras.pixel.x + offset.x) * cameras.rcpSize.x,
                       (cameras.pixel.y + offset.y) * cameras.rcpSize.y);
    const vvec3f L = li(lp, pixel, set, rays, alpha, traced);
    sum += select(finiteColour(L), L, vvec3f(vfloat(0.0f)));
  }
  const vvec3f mean = sum * vfloat(1.0f / float(self->spp));

  AccuBuffer* accu = a.accu;
  vvec3f display(vfloat(0.0f));
  vfloat weights(0.0f), alphas(0.0f);
  for (int l = 0; l < 4; ++l) {
    if (!((movemask(active) >> l) & 1)) continue;
    const size_t i = size_t(uint32_t(lanes.row[l])) * accu->width + uint32_t(lanes.x[l]);
    AccuPixel& p = accu->sums[i];
    if (a.accumulate != 0) {
      p.r += mean.x[l], p.g += mean.y[l], p.b += mean.z[l], p.weight += 1.0f;
      accu->alphaSums[i] += alpha[l];
    } else {
      p.r = mean.x[l], p.g = mean.y[l], p.b = mean.z[l], p.weight = 1.0f;
      accu->alphaSums[i] = alpha[l];
    }
    const float w = 1.0f / p.weight;
    display.x[l] = p.r * w, display.y[l] = p.g * w, display.z[l] = p.b * w;
    weights[l] = p.weight;
    alphas[l] = accu->alphaSums[i];
  }
  if (a.toneMapper) {
    const vec2ui size(a.frameBuffer->width, a.frameBuffer->height);
    const vfloat w = sumsToToneMapper ? weights : vfloat(0.0f), al = sumsToToneMapper ? alphas : vfloat(0.0f);
    display = a.toneMapper->ToneMap(a.toneMapper, display, w, al, lanes.x, lanes.y, size, active);
  }
  a.frameBuffer->set(a.frameBuffer, lanes.x, lanes.row, display, active);
}

// The tile's position from its task index.
inline void tileOrigin(const TileArgs& a, int taskIndex, uint32_t& column, uint32_t& row) {
  column = uint32_t(taskIndex) % a.tilesX;
  row = uint32_t(taskIndex) / a.tilesX;
}

// One atomic addition of the tile's rays to the pass's count.
inline void addTileRays(TracerCommon* self, const vint& rays) {
  const uint32_t n = uint32_t(rays[0]) + uint32_t(rays[1]) + uint32_t(rays[2]) + uint32_t(rays[3]);
  __atomic_fetch_add(&self->rayCount, n, __ATOMIC_RELAXED);
}

ZELVIN_KERNEL_END
