// The radiance along a camera ray: background, visible emitters, or the
// gathering core at the hit.

#include "core/embree/EmbreeAdapter.h"
#include "core/image/Image.h"
#include "core/scene/Scene.h"
#include "integrators/BackgroundPixel.h"
#include "integrators/PathHelpers.h"
#include "integrators/vpl/VPLGather.h"
#include "integrators/vpl/VPLHelpers.h"
#include "lights/Backplate.h"

// Traces four camera rays at once and splits the active lanes into escaped rays, front-side hits
// on emitters and all other surface hits. Each group merges its radiance into the result through
// its own mask, so lanes outside the active mask stay black.
ZELVIN_KERNEL_BEGIN

vvec3f VPL_background(const VPL* self, const Scene* scene, const vvec2f& pixel, const RTCRay& ray, const vbool& lanes) {
  const vvec3f wo = -ray.dir;
  // A backplate takes precedence over a background image, and the image over the environment.
  if (self->backplate) {
    vbool covered(false);
    vvec3f L = self->backplate->eval(self->backplate, ray.org, wo, vbool(true), covered, lanes);
    const vbool uncovered = lanes & !covered;
    // Lanes the backplate leaves uncovered add the environment to what its evaluation returned.
    if (any(uncovered)) L = select(uncovered, L + environmentRadiance(scene, wo, uncovered), L);
    return L;
  }
  if (self->backgroundImage) return backgroundPixel(self->backgroundImage, pixel, true, lanes);
  return environmentRadiance(scene, wo, lanes);
}

vvec3f VPL_Li(const VPL* self, const vvec2f& pixel, LightPath& path, const Scene* scene,
              const PrecomputedSample* const* samples, vint& rayCount, vfloat& alpha, ScratchPad* pad,
              const vbool& active) {
  rtcIntersect4(active, scene->scene, path.ray);
  maskedAssign(active, rayCount, rayCount + vint(1));
  maskedAssign(active, alpha, vfloat(1.0f));
  vvec3f L(vfloat(0.0f));
  const vbool escaped = active & (path.ray.geomID < vint(0));
  if (any(escaped)) {
    // Alpha was set to 1 for active lanes, so only misses become transparent; the ground shading
    // below receives it by reference.
    maskedAssign(escaped, alpha, vfloat(0.0f));
    L = select(escaped, VPL_background(self, scene, pixel, path.ray, escaped), L);
    // Only escaped rays from above going down reach the ground: it never
    // hides geometry.
    const vbool ground = self->base.groundActive
                             ? escaped & (path.ray.org.z > vfloat(0.0f)) & (path.ray.dir.z < vfloat(0.0f))
                             : vbool(false);
    if (any(ground)) {
      const DifferentialGeometry dg = VPL_groundPoint(self, path.ray.org, path.ray.dir);
      path.depth = 1;
      L = select(ground, L + LiMatteObject(self, path, pixel, dg, scene, samples, alpha, rayCount, pad, ground), L);
    }
  }
  const vbool surface = active & !escaped;
  if (none(surface)) return L;
  DifferentialGeometry dg{};
  scene->postIntersect(scene, path.ray, dg, surface);
  // Hits on the back of a light fall through to gathering. The negated comparison also counts a
  // NaN cosine as an emitter hit.
  const vbool emitter = surface & (dg.light != vptr<AreaLight>(nullptr)) & !(dot(dg.Ng, path.ray.dir) >= vfloat(0.0f));
  const vvec3f wo = -path.ray.dir;
  // One call serves all lanes on the same light: hits on A, A, B, A take two calls.
  foreachUnique(emitter, dg.light, [&](AreaLight* light, const vbool& same) {
    L = select(same, light->Le(light, dg, wo, vbool(true), same), L);
  });
  // Emitter lanes return emitted light alone and gather nothing.
  const vbool gathered = surface & !emitter;
  if (none(gathered)) return L;
  path.depth = 1;
  return select(gathered, VPL_Li(self, pixel, dg, path, scene, samples, rayCount, pad, gathered), L);
}

ZELVIN_KERNEL_END
