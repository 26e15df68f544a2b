#pragma once
// The steps of a tile that the tracers share: the sample-count test of
// multi-camera passes, camera rays and the new camera path, and the
// accumulation, tone mapping and frame-buffer write of a group of 4 pixels.

#include "cameras/Camera.h"
#include "cameras/MultiCamera.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/LightPath.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/tonemap/ToneMapper.h"
#include "integrators/IntegratorViews.h"

ZELVIN_KERNEL_BEGIN

// Drops the pixels sampled more often than iteration (signed) and counts
// one more sample for the others, before any ray is traced.
inline vbool takeSampleCounts(SPPCounter* counter, int32_t iteration, const vint& xs, const vint& ys, vbool live) {
  int32_t* counts = counter->counts;
  const vint index = ys * vint(int32_t(counter->width)) + xs;
  live &= !(gather(live, counts, index) > vint(iteration));
  for (int lane = 0; lane < 4; ++lane)
    if (live[lane]) counts[index[lane]] += 1;
  return live;
}

// The camera rays of the lanes: one ray_with_size call per distinct camera.
inline void cameraRays(Camera* camera, const MultiCamera* multi, const QuadViews& views, const PrecomputedSample& set,
                       RTCRay& ray, const vbool& live) {
  Camera__setRayDefaults(ray, vbool(true));
  ray.Ng = vvec3f(vfloat(0.0f));
  ray.u = ray.v = vfloat(0.0f);
  const vvec2f& jitter = set.samples2D[0];
  const vvec2f& lens = set.samples2D[1];
  if (!multi) {
    camera->ray_with_size(camera, ray, views.rcpSize, views.pixel, jitter, lens, live);
    return;
  }
  foreachUnique(live, views.camera, [&](int32_t k, const vbool& lanes) {
    Camera* c = multi->cameras[k];
    c->ray_with_size(c, ray, views.rcpSize, views.pixel, jitter, lens, lanes);
  });
}

// A new camera path along ray, in the clear medium.
inline LightPath newCameraPath(const RTCRay& ray, const PrecomputedSample& set) {
  LightPath path;
  path.ray = ray;
  path.ray.time = set.samples1D[0];
  path.ray.mask = vint(0);
  path.medium.transmission = vvec3f(vfloat(1.0f));
  path.medium.eta = vfloat(1.0f);
  path.depth = 0;
  path.throughput = vvec3f(vfloat(1.0f));
  path.clampScale = vfloat(1.0f);
  path.skipEmission = vbool(false);
  path.straightPath = vbool(true);
  return path;
}

struct TileOutput {
  FrameBuffer* frameBuffer;
  AccuBuffer* accu;
  const ToneMapper* toneMapper;  // may be null
  bool accumulate;
  bool toneMapWeights;  // hand the tone mapper the pass count and alpha sum (else 0 and 0)
};

// Accumulates the pass colour and alpha at (x, band-compacted row), then
// writes sum / weight, tone mapped at the image pixel (x, y).
inline void writePixels(const TileOutput& out, const vint& xs, const vint& ys, const vint& rows, vvec3f colour,
                        const vfloat& alpha, const vbool& live) {
  AccuBuffer* accu = out.accu;
  const vint entries = rows * vint(int32_t(accu->width)) + xs;
  vfloat weight(1.0f), alphaSum = alpha;
  for (int lane = 0; lane < 4; ++lane) {
    if (!live[lane]) continue;
    AccuPixel& e = accu->sums[entries[lane]];
    float& a = accu->alphaSums[entries[lane]];
    float r = colour.x[lane], g = colour.y[lane], b = colour.z[lane], w = 1.0f, al = alpha[lane];
    if (out.accumulate) r += e.r, g += e.g, b += e.b, w += e.weight, al += a;
    e.r = r, e.g = g, e.b = b, e.weight = w, a = al;
    colour.x[lane] = r, colour.y[lane] = g, colour.z[lane] = b, weight[lane] = w, alphaSum[lane] = al;
  }
  vvec3f display(colour.x / weight, colour.y / weight, colour.z / weight);
  FrameBuffer* fb = out.frameBuffer;
  if (out.toneMapper) {
    const vfloat w = out.toneMapWeights ? weight : vfloat(0.0f), a = out.toneMapWeights ? alphaSum : vfloat(0.0f);
    display = out.toneMapper->ToneMap(out.toneMapper, display, w, a, xs, ys, vec2ui(fb->width, fb->height), live);
  }
  fb->set(fb, xs, rows, display, live);
}

ZELVIN_KERNEL_END
