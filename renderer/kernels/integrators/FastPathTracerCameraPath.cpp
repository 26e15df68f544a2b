// The fast path tracer's camera samples: the background of escaping rays
// (backplate, else background image, else environment), the ground they
// meet, emitters seen directly, and the hand-over to the bounce loop.

#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"
#include "integrators/FastPathTracer.h"
#include "integrators/IntegratorMath.h"
#include "integrators/BackgroundPixel.h"
#include "lights/Backplate.h"

// One packet query splits the lanes into those that miss and those that hit, and the two groups
// write to the same colour under separate masks. Missing lanes take the background first, and the
// ground then adds its shadows and reflections to it. Hitting lanes either end on an emitter or
// enter the bounce integrator at depth 1.
ZELVIN_KERNEL_BEGIN

using namespace integrator_math;

namespace {

// The sources are ranked, not mixed, except that a backplate may leave lanes uncovered: those add
// the environment to whatever the plate returned. An image is looked up by pixel and hides the
// environment completely.
vvec3f background(const FastPathTracer* self, const vvec2f& pixel, const LightPath& path, const Scene* scene,
                  const vvec3f& wo, const vbool& miss) {
  vvec3f colour(vfloat(0.0f));
  if (const Backplate* plate = self->backplate) {
    vbool covered(false);
    maskedAssign(miss, colour, plate->eval(plate, path.ray.org, wo, vbool(true), covered, miss));
    const vbool open = andnot(miss, covered);
    if (any(open) && scene->numEnvLights > 0)
      maskedAssign(open, colour, colourAdd(colour, environmentRadiance(scene, wo, open)));
  } else if (const Image* image = self->image) {
    maskedAssign(miss, colour, backgroundPixel(image, pixel, true, miss));
  } else {
    maskedAssign(miss, colour, environmentRadiance(scene, wo, miss));
  }
  return colour;
}

} // namespace

vvec3f FastPathTraceIntegrator_Li(const FastPathTracer* self, const vvec2f& pixel, LightPath& path, const Scene* scene,
                                  const PrecomputedSample& sample, vint& rayCount, vfloat& alpha, ScratchPad* pad,
                                  const vbool& active) {
  vvec3f colour(vfloat(0.0f));
  rtcIntersect4(active, scene->scene, path.ray);
  rayCount = select(active, rayCount + vint(1), rayCount);
  maskedAssign(active, alpha, vfloat(1.0f));
  const vvec3f wo = negated(path.ray.dir);
  const vbool miss = active & (path.ray.geomID < vint(0));
  if (any(miss)) {
    maskedAssign(miss, alpha, vfloat(0.0f));
    colour = background(self, pixel, path, scene, wo, miss);
    // wo points back along the ray, so a positive wo.z means the ray heads down; together with an
    // origin above zero this guarantees a meeting point in front of the camera.
    const vbool ground =
        self->base.groundActive ? miss & (path.ray.org.z > vfloat(0.0f)) & (wo.z > vfloat(0.0f)) : vbool(false);
    if (any(ground)) {
      // From height 3 with wo.z = 0.6 the distance is 5, and the point below gets z = 3 - 5 * 0.6
      // = 0.
      const vfloat t = path.ray.org.z / wo.z;
      DifferentialGeometry dg;
      dg.material = self->base.groundMaterial;
      dg.light = vptr<AreaLight>(nullptr);
      dg.P = colourAdd(path.ray.org, colourScale(path.ray.dir, t));
      dg.Ng = dg.Ns = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
      dg.st = vvec2f(vfloat(0.0f), vfloat(0.0f));
      dg.epsScale = vfloat(1.0f);
      dg.portalPdf = vfloat(0.0f);
      path.depth = 1;
      const vvec3f lm = LiMatteObject(self, path, pixel, dg, scene, sample, alpha, rayCount, pad, ground);
      // Added and not assigned: shadows come back negative and darken the background already in
      // colour.
      maskedAssign(ground, colour, colourAdd(colour, lm));
    }
  }
  const vbool hit = andnot(active, miss);
  if (none(hit)) return colour;

  DifferentialGeometry dg;
  dg.material = nullptr;
  dg.light = vptr<AreaLight>(nullptr);
  scene->postIntersect(scene, path.ray, dg, hit);
  const vbool emitter = hit & (dg.light != vptr<AreaLight>(nullptr));
  if (any(emitter)) {
    const vbool front = emitter & (dot(dg.Ng, path.ray.dir) < vfloat(0.0f));
    foreachUnique(front, dg.light, [&](AreaLight* light, const vbool& lanes) {
      maskedAssign(lanes, colour, colourAdd(colour, light->Le(light, dg, wo, vbool(true), lanes)));
    });
  }
  // Includes the backs of emitters among the lanes that stop, so a light seen from behind stays
  // black with alpha 1.
  const vbool bounce = andnot(hit, emitter);
  if (none(bounce)) return colour;
  // Set again even when the ground branch ran, because a mirrored path raises this shared depth
  // and the hitting lanes must still start at 1.
  path.depth = 1;
  dg.portalPdf = vfloat(0.0f);
  maskedAssign(bounce, colour, FastPathTraceIntegrator_Li(self, pixel, dg, path, scene, sample, rayCount, pad, bounce));
  return colour;
}

ZELVIN_KERNEL_END
