#include "integrators/PathTraceIntegrator.h"

#include "brdfs/CompositedBRDFSample.h"
#include "core/renderer/MaterialFill.h"
#include "integrators/BackgroundPixel.h"
#include "integrators/LightSampling.h"
#include "integrators/PathHelpers.h"
#include "integrators/ShadowCatcher.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

namespace {

const vvec3f kBlack(vfloat(0.0f));

inline vbool hasKind(const vint& kind, uint32_t bits) { return (kind & vint(int32_t(bits))) != vint(0); }

// Next-event estimation over the slots of the sample set for the lanes
// with a diffuse component, through those components only. A delta light
// (which no BRDF sample can find) goes through every non-specular
// component, so glossy lobes show point-light highlights.
void estimateDiffuseDirect(const PathTracer* self, const DifferentialGeometry& hit, const vvec3f& wo,
                           const LightPath& lp, const Scene* scene, const PrecomputedSample& sample, vint& rays,
                           const ScratchPad* scratch, const vint& slot, const vint& kinds, const vbool& lanes,
                           const vvec3f& pathWeight, vvec3f& radiance) {
  const PrecomputedSampler& sampler = self->common.sampler;
  constexpr uint32_t kNonSpecular = BRDF_ALL & ~BRDF_SPECULAR;
  if (none(lanes & hasKind(kinds, kNonSpecular))) return;
  const vbool transmits = hasKind(kinds, BRDF_TRANSMISSION);
  foreachTracedSlot(sampler, sample, hit.P, lanes, [&](uint32_t i) {
    const Light* light = sample.lights[i];
    if (!light) return;
    const uint32_t through = light->isDelta ? kNonSpecular : BRDF_DIFFUSE;
    const vbool diffuse = lanes & hasKind(kinds, through);
    if (none(diffuse)) return;
    Sample3f wi;
    vfloat distance, otherPdf;
    const vvec3f Lc =
        sampleLightSlot(sampler, sample, i, scene, hit, SecondStep::plain, wi, distance, otherPdf, diffuse);
    const vbool tried = diffuse & (transmits | (dot(hit.Ns, wi.v) > vfloat(0.0f))) & (maxComponent(Lc) > vfloat(0.0f)) &
                        (wi.pdf > vfloat(0.0f));
    if (none(tried)) return;
    vvec3f f(kBlack);
    foreachUnique(tried, slot, [&](int32_t k, const vbool& slotLanes) {
      const CompositedBRDF& brdf = scratch->compositedBRDFs[k];
      for (uint32_t j = 0; j < brdf.numBrdfs; ++j) {
        const BRDF* c = brdf.brdfs[j];
        if (c->type & through) f += select(slotLanes, c->eval(c, wo, hit, wi.v, slotLanes), kBlack);
      }
    });
    const vbool shadowLanes = tried & (maxComponent(f) > vfloat(0.0f));
    if (none(shadowLanes)) return;
    rays += select(shadowLanes, vint(1), vint(0));
    const vbool visible = unoccluded(scene, hit, wi.v, distance, self->common.epsilon, lp.ray.time, -1, shadowLanes);
    radiance += select(visible, f * Lc * pathWeight * (vfloat(1.0f) / wi.pdf), kBlack);
  });
}

} // namespace

vvec3f PathTraceIntegrator_Li(const PathTracer* self, const vvec2f& pixel, LightPath& lp, const Scene* scene,
                              const PrecomputedSample& sample, vint& rays, vfloat& alpha, ScratchPad* scratch,
                              const vbool& active) {
  const TracerCommon& t = self->common;
  vvec3f result(kBlack);
  if (t.maxDepth <= 0 || lp.depth >= uint32_t(t.maxDepth)) return result;
  vvec3f radiance(kBlack), pathWeight(vfloat(1.0f));
  vbool live = active;
  auto end = [&](const vbool& lanes) {
    maskedAssign(lanes, result, radiance);
    live = andnot(live, lanes);
  };

  for (;;) {
    // 2. The throughput test (NaN ends the lane).
    end(live & !(vfloat(t.minContribution) < maxComponent(lp.throughput)));
    if (none(live)) return result;

    // 3. Trace.
    rtcIntersect4(live, scene->scene, lp.ray);
    DifferentialGeometry hit;
    hit.material = nullptr;
    hit.light = vptr<AreaLight>(nullptr);
    const vbool hitLanes = live & (lp.ray.geomID >= vint(0));
    if (any(hitLanes)) scene->postIntersect(scene, lp.ray, hit, hitLanes);
    rays += select(live, vint(1), vint(0));
    const vvec3f wo = -lp.ray.dir;

    // 4. Missed lanes take the background and end.
    const vbool missed = live & !hitLanes;
    if (any(missed)) {
      const vbool straight = missed & lp.straightPath;
      maskedAssign(straight, alpha, vfloat(0.0f));
      if (t.backplate) {
        vbool covered(false);
        const vvec3f plate = t.backplate->eval(t.backplate, lp.ray.org, wo, lp.straightPath, covered, missed);
        maskedAssign(straight, radiance, plate);
        radiance += select(andnot(missed, straight), pathWeight * plate, kBlack);
        const vbool env = missed & !lp.skipEmission & !covered;
        if (any(env)) radiance += select(env, pathWeight * environmentRadiance(scene, wo, env), kBlack);
      } else {
        const vbool image = t.backgroundImage ? straight : vbool(false);
        if (any(image)) maskedAssign(image, radiance, backgroundPixel(t.backgroundImage, pixel, true, image));
        const vbool env = andnot(missed, image) & !lp.skipEmission;
        if (any(env)) radiance += select(env, pathWeight * environmentRadiance(scene, wo, env), kBlack);
      }
      const vbool ground = t.base.groundActive ? seesGround(lp.ray.org, wo, missed) : vbool(false);
      if (any(ground)) {
        // The catcher's reflections advance the shared depth: the other
        // lanes go on from this one's. Its colour is weighted like any
        // other term of the path.
        maskedAssign(ground, alpha, vfloat(0.0f));
        DifferentialGeometry g = hit;
        groundHit(g, t.base.groundMaterial, lp.ray.org, wo, ground);
        const uint32_t depth = lp.depth;
        const vvec3f weight = pathWeight;
        const vvec3f R = LiMatteObject(self, lp, pixel, g, scene, sample, alpha, rays, scratch, ground);
        lp.depth = depth;
        radiance += select(ground, weight * R, kBlack);
      }
      end(missed);
      if (none(live)) return result;
    }

    // 5. Face forward.
    const vbool back = live & !(dot(lp.ray.dir, hit.Ng) <= vfloat(0.0f));
    maskedAssign(back, hit.Ng, -hit.Ng);
    maskedAssign(back, hit.Ns, -hit.Ns);

    // 6. Shading into the thread's composited BRDFs.
    vint slot(-1);
    int32_t count = 0;
    renderer_fill_materials(scratch, scene, lp, hit, slot, count, live);
    const vbool unshaded = live & (slot < vint(0));

    // 7. Emission from the front of an emitting surface ends the lane; it
    // comes before the unshaded lanes end, so that a light primitive
    // without a material still shows its light.
    const vbool emitting = live & (hit.light != vptr<AreaLight>(nullptr)) & !lp.skipEmission & !back;
    foreachUnique(emitting, hit.light, [&](AreaLight* light, const vbool& lanes) {
      radiance += select(lanes, pathWeight * light->Le(light, hit, wo, lp.straightPath, lanes), kBlack);
    });
    end(emitting);
    // Lanes without a material end black.
    end(unshaded);
    if (none(live)) return result;
    vint kinds(0);
    foreachUnique(live, slot, [&](int32_t k, const vbool& lanes) {
      maskedAssign(lanes, kinds, vint(int32_t(scratch->compositedBRDFs[k].type)));
    });

    // 8. Direct light through the diffuse components.
    estimateDiffuseDirect(self, hit, wo, lp, scene, sample, rays, scratch, slot, kinds, live, pathWeight, radiance);

    // 10. Continue by a BRDF sample.
    const int32_t d = int32_t(lp.depth);
    const vvec2f& s2 = sample.samples2D[t.firstBounceDim2 + d];
    const vfloat& s1 = sample.samples1D[t.firstBounceDim1 + d];
    Sample3f wi;
    wi.v = kBlack;
    wi.pdf = vfloat(0.0f);
    vint kind(0);
    vvec3f f(kBlack);
    // A single component writes its direction in every lane: each slot's
    // lanes are taken from a copy of their own.
    foreachUnique(live, slot, [&](int32_t k, const vbool& lanes) {
      Sample3f wk = wi;
      vint kindK = kind;
      const vvec3f fk =
          CompositedBRDF__sample(scratch->compositedBRDFs[k], wo, hit, wk, kindK, s2, s1, BRDF_ALL, lanes);
      maskedAssign(lanes, f, fk);
      maskedAssign(lanes, wi.v, wk.v);
      maskedAssign(lanes, wi.pdf, wk.pdf);
      maskedAssign(lanes, kind, kindK);
    });
    end(live & !((maxComponent(f) > vfloat(0.0f)) & (wi.pdf > vfloat(0.0f))));
    if (none(live)) return result;

    // 11, 12. Attenuation along the segment travelled, then the medium change.
    const vbool attenuated = live & absorbs(lp.medium);
    if (any(attenuated)) maskedAssign(attenuated, f, f * attenuation(lp.medium, lp.ray.tfar));
    foreachUnique(live & hasKind(kind, BRDF_TRANSMISSION), lp.ray.geomID, [&](int32_t g, const vbool& lanes) {
      const Instance* geometry = scene->getGeometry(scene, uint32_t(g));
      if (geometry && geometry->material) geometry->material->selectNextMedium(geometry->material, lp.medium, lanes);
    });

    // 13. The next segment.
    maskedAssign(live, lp.straightPath, lp.straightPath & sameDirection(wi.v, lp.ray.dir));
    setRay(lp.ray, hit.P, wi.v, vfloat(t.epsilon) * hit.epsScale, vfloat(INFINITY), lp.ray.time, lp.ray.mask, live);
    lp.depth += 1;
    maskedAssign(live, lp.ray.mask, vint(int32_t(lp.depth)));
    maskedAssign(live, lp.throughput, lp.throughput * f);
    maskedAssign(live, lp.skipEmission, hasKind(kind, BRDF_DIFFUSE));
    maskedAssign(live, pathWeight, pathWeight * f * (vfloat(1.0f) / wi.pdf));
    if (lp.depth >= uint32_t(t.maxDepth)) {
      end(live);
      return result;
    }
  }
}

ZELVIN_KERNEL_END
