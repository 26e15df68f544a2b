// The fast path tracer's next-event estimation: every light slot of the
// sample set, one shadow ray each, weighed per BRDF component by the power
// heuristic (with the competing density of portals and two-step lights).

#include "brdfs/CompositedBRDF.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"
#include "integrators/FastPathTracer.h"
#include "integrators/FastPathTracerPortals.h"
#include "integrators/IntegratorMath.h"
#include "integrators/LightSampling.h"
#include "integrators/PowerHeuristic.h"

ZELVIN_KERNEL_BEGIN

using namespace integrator_math;

// Both radiance and rayCount are added to, so the caller's totals carry across slots and calls.
// Within a slot, a lane must pass the emission, portal, facing and occlusion tests in turn before
// any BRDF is evaluated for it.
void FastPathTracer__nextEvent(const FastPathTracer* self, const DifferentialGeometry& dg, const LightPath& path,
                               const vvec3f& wo, const BounceComponents& bounce, const Scene* scene,
                               const PrecomputedSample& sample, ScratchPad* pad, vvec3f& radiance, vint& rayCount,
                               const vbool& active) {
  const PrecomputedSampler& sampler = self->sampler;
  const vfloat t0 = vfloat(self->epsilon) * dg.epsScale;
  foreachTracedSlot(sampler, sample, dg.P, active, [&](uint32_t slot) {
    const Light* light = sample.lights[slot];
    if (!light) return;
    vfloat q, distance;
    Sample3f wi;
    vvec3f le = sampleLightSlot(sampler, sample, slot, scene, dg, SecondStep::withEnvironment, wi, distance, q, active);
    if ((light->lightType & 8) && scene->numPortals > 0) {
      const vbool passes =
          throughPortal(scene, dg.P, wi.v, t0, path.ray.time, vint(int32_t(path.depth + 1)), q, active);
      // throughPortal has already overwritten q with the portal density in lanes that hit one.
      // Lanes that miss every portal, or hit one of zero or NaN density, lose their emission here.
      maskedAssign(active & !(passes & !zeroOrNaN(q)), le, vvec3f(vfloat(0.0f)));
    }
    // Written as a negated <= so that a NaN cosine still counts as facing.
    const vbool facing = bounce.anyTransmission | !(dot(dg.Ns, wi.v) <= vfloat(0.0f));
    const vbool lit = active & facing & ((le.x != vfloat(0.0f)) | (le.y != vfloat(0.0f)) | (le.z != vfloat(0.0f)));
    if (none(lit)) return;
    RTCRay shadow;
    // Stopping t0 short keeps the light's own surface from blocking the ray: distance 10 with t0
    // 0.01 tests 0.01 to 9.99.
    setSegment(shadow, dg.P, wi.v, t0, distance - t0, path.ray.time, vint(int32_t(path.depth)));
    rtcOccluded4(lit, scene->scene, shadow);
    rayCount = select(lit, rayCount + vint(1), rayCount);
    const vbool open = lit & (shadow.geomID < vint(0));
    const vfloat& pl = wi.pdf;
    foreachUnique(open, bounce.material, [&](int32_t r, const vbool& lanes) {
      const CompositedBRDF& brdf = pad->compositedBRDFs[r];
      vvec3f f(vfloat(0.0f));
      for (uint32_t k = 0; k < brdf.numBrdfs; ++k) {
        const BRDF* c = brdf.brdfs[k];
        const vvec3f value = c->eval(c, wo, dg, wi.v, lanes);
        if (light->isDelta) {
          // BRDF sampling cannot hit a delta light by chance, so its value goes in unweighted.
          f = colourAdd(f, value);
          continue;
        }
        const vfloat pc = c->pdf(c, wo, dg, wi, lanes);
        // A component with no usable density adds nothing, which also keeps its NaN out of f.
        f = colourAdd(f, select(zeroOrNaN(pc), vvec3f(vfloat(0.0f)), colourScale(value, powerHeuristic(pl, pc, q))));
      }
      const vbool adds = lanes & !blackOrNaN(f);
      maskedAssign(adds, radiance, colourAdd(radiance, colourScale(colourMul(f, le), vfloat(1.0f) / pl)));
    });
  });
}

ZELVIN_KERNEL_END
