/*
 * Estimates, for four lanes at once, the light that blockers keep from the ground and the light
 * the ground reflects. Both overloads shade the ground's material, then walk its BRDF components
 * with one shared 2D sample. A diffuse component is estimated twice, by shadow rays toward sampled
 * lights and by a probe ray along a sampled BRDF direction, and power-heuristic weights split the
 * light that both can find. Other components go on as reflected paths through the matching tracer,
 * which rewrites lp in place. Losses are subtracted from R and reflections added to it.
 */
#include "integrators/ShadowCatcher.h"

#include "brdfs/CompositedBRDF.h"
#include "integrators/LightSampling.h"
#include "integrators/MisPathTraceIntegrator.h"
#include "integrators/PathHelpers.h"
#include "integrators/PowerHeuristic.h"
#include "integrators/PathTraceIntegrator.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

namespace {

const vvec3f kBlack(vfloat(0.0f));

// Marks densities that cannot be divided by or weighted. Negative and infinite values are not
// caught here.
inline vbool zeroOrNaN(const vfloat& v) { return (v == vfloat(0.0f)) | isnan(v); }
// The factor is 0.333, not 1/3, so white (1, 1, 1) gives 0.999.
inline vfloat grey(const vvec3f& c) { return (c.x + c.y + c.z) * vfloat(0.333f); }

// A ray from the ground along dir.
RTCRay groundRay(const DifferentialGeometry& g, const vvec3f& dir, float epsilon, const vfloat& time,
                 const vfloat& tfar, int32_t mask) {
  // The start is pushed off the ground by epsilon times the point's own epsScale, so that the ray
  // does not hit the surface it leaves.
  return newRay(g.P, dir, vfloat(epsilon) * g.epsScale, tfar, time, vint(mask));
}

// The continuation of the path from the ground along d.
void continueFromGround(LightPath& lp, const vvec3f& org, const vfloat& tnear, const vvec3f& d, const vvec3f& f,
                        bool reflectsEnvironment, const vbool& lanes) {
  // This must come before setRay, which overwrites the old direction that d is compared with. A
  // lane that has bent once stays bent, because the result is ANDed with its former state.
  maskedAssign(lanes, lp.straightPath, lp.straightPath & sameDirection(d, lp.ray.dir));
  setRay(lp.ray, org, d, tnear, vfloat(INFINITY), lp.ray.time, lp.ray.mask, lanes);
  // The depth is one number for the whole packet and rises even for lanes outside the mask; the
  // ray masks below take the new value, so a path at depth 0 goes on with mask 1.
  lp.depth += 1;
  maskedAssign(lanes, lp.ray.mask, vint(int32_t(lp.depth)));
  maskedAssign(lanes, lp.throughput, lp.throughput * f);
  maskedAssign(lanes, lp.skipEmission, vbool(!reflectsEnvironment));
}

} // namespace

// Each component adds its share to R and, in lanes still on a straight path, to alpha, which
// starts at 0 there and is clamped at the end. Of the diffuse light, only environments are
// estimated by both techniques; other lights rest on light sampling alone.
vvec3f LiMatteObject(const MisPathTracer* self, LightPath& lp, const vvec2f& pixel, const DifferentialGeometry& g,
                     const Scene* scene, const PrecomputedSample& sample, vfloat& alpha, vint& rays,
                     ScratchPad* scratch, const vbool& active) {
  const TracerCommon& t = self->common;
  const PrecomputedSampler& sampler = t.sampler;
  const bool envOnly = t.base.groundEnvShadowsOnly, reflectsEnv = t.base.groundReflectsEnvironment;
  // The nested MisPathTraceIntegrator_Li call gets the same scratch pad while the loop below still
  // reads this record, so it sits in the last slot, which must stay untouched until the loop ends.
  CompositedBRDF& brdf = scratch->compositedBRDFs[kScratchPadBRDFs - 1];
  CompositedBRDF__clear(brdf);
  if (g.material) g.material->shade(g.material, lp.ray, g, 0, brdf, active);
  // Depth counts from 1 here: depth 1 reads firstBounceDim2 itself. Like wo, the sample is fetched
  // before the loop, because a reflection changes lp.depth and lp.ray.
  const vvec2f s2 = sample.samples2D[t.firstBounceDim2 + int32_t(lp.depth) - 1];
  const vvec3f wo = -lp.ray.dir;
  vvec3f R(kBlack);
  maskedAssign(active & lp.straightPath, alpha, vfloat(0.0f));

  for (uint32_t i = 0; i < brdf.numBrdfs; ++i) {
    const BRDF* c = brdf.brdfs[i];
    Sample3f sd;
    sd.v = kBlack;
    sd.pdf = vfloat(0.0f);
    const vvec3f fb = c->sample(c, wo, g, sd, s2, active);
    // A lane drops out only when all three channels are zero or NaN, so (0, NaN, 0.2) stays in.
    // The negated comparisons on sd.v.y let a NaN through, where plain range tests would reject
    // it.
    const vbool lanes = active & !(zeroOrNaN(fb.x) & zeroOrNaN(fb.y) & zeroOrNaN(fb.z)) & (sd.pdf > vfloat(0.0f)) &
                        !(sd.v.y <= vfloat(-1.0f)) & !(sd.v.y >= vfloat(1.0f));
    if (none(lanes)) continue;
    // Lanes with a zero pdf get infinity here; each use below sits in a select whose mask lies
    // within lanes, which discards it.
    const vfloat rcpPb = vfloat(1.0f) / sd.pdf;

    if (c->type & BRDF_DIFFUSE) {
      // Light sampling: subtract what blockers take from each slot's light.
      bool envSlot = false;
      TracedEnvironments traced;
      foreachTracedSlot(sampler, sample, g.P, lanes, [&](uint32_t j) {
        const Light* light = sample.lights[j];
        if (!light) return;
        const bool isEnv = (light->lightType & 8) != 0;
        if (envOnly && !isEnv) return;
        envSlot |= isEnv;
        if (isEnv) traced.add(light);
        Sample3f wi;
        vfloat dist, other, q(0.0f);
        vvec3f L = sampleLightSlot(sampler, sample, j, scene, g, SecondStep::withEnvironment, wi, dist, other, lanes);
        // With portals, q is their density along wi and enters the weight as a third technique;
        // lanes where it is zero or NaN lose their light. Without portals q stays 0.
        if (isEnv && scene->numPortals != 0) {
          vbool through;
          q = portalPdfAlong(scene, g, wi.v, t.epsilon, lp.ray.time, 0, lanes, through);
          L = select(zeroOrNaN(q), kBlack, L);
        }
        vbool lit = lanes & (maxComponent(L) > vfloat(0.0f));
        if (!(c->type & BRDF_TRANSMISSION)) lit &= dot(g.Ns, wi.v) > vfloat(0.0f);
        if (none(lit)) return;
        const vfloat tnear = vfloat(t.epsilon) * g.epsScale;
        // The ray stops short of the light by tnear so that the light's own surface does not count
        // as a blocker: dist 10 and tnear 0.01 give 9.99. With envOnly just environments get this
        // far, hence the infinite reach.
        RTCRay shadow = groundRay(g, wi.v, t.epsilon, lp.ray.time, envOnly ? vfloat(INFINITY) : dist - tnear, 0);
        rtcOccluded4(lit, scene->scene, shadow);
        rays += select(lit, vint(1), vint(0));
        // Embree reports an occluded lane by setting its geomID to 0; an unblocked lane keeps its
        // negative start value.
        const vbool blocked = lit & (shadow.geomID >= vint(0));
        if (none(blocked)) return;
        const vvec3f fe = c->eval(c, wo, g, wi.v, blocked);
        const vbool takes = blocked & (maxComponent(fe) > vfloat(0.0f));
        if (none(takes)) return;
        const vfloat rcpPl = vfloat(1.0f) / wi.pdf;
        if (isEnv) {
          const vfloat p = c->pdf(c, wo, g, wi, takes);
          const vbool weighted = takes & !zeroOrNaN(p);
          const vfloat w = powerHeuristicByReciprocal(wi.pdf, p, q);
          R -= select(weighted, fe * (grey(L) * w * rcpPl), kBlack);
        } else {
          // Full weight and full colour: the sampled-direction step below handles environments
          // only, so a weight here would lose part of this light.
          R -= select(takes, fe * L * rcpPl, kBlack);
        }
      });
      // The sampled direction: environment light that blockers take away.
      if (envSlot) {
        RTCRay probe = groundRay(g, sd.v, t.epsilon, lp.ray.time, vfloat(INFINITY), 0);
        rtcIntersect4(lanes, scene->scene, probe);
        rays += select(lanes, vint(1), vint(0));
        vbool blocked = lanes & (probe.geomID >= vint(0));
        // A lane whose probe ends on a light is not in shadow. With envOnly the test is skipped,
        // and whatever geometry the probe meets blocks the environment.
        if (!envOnly && any(blocked))
          blocked = andnot(blocked, scene->checkIfLightIsHit(scene, probe, vptr<Light>(nullptr), blocked));
        for (uint32_t e = 0; e < scene->numEnvLights && any(blocked); ++e) {
          const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(scene->envLights[e]);
          // An environment with factor 0 is left out; other factors scale its weight, so that this
          // step matches the slots the light sampling traced.
          const float counts = traced.factor(sampler, &env->base);
          if (counts == 0.0f) continue;
          const vfloat pe = env->base.pdf(&env->base, g, sd.v, blocked);
          const vbool takes = blocked & !zeroOrNaN(pe);
          if (none(takes)) continue;
          vfloat w = powerHeuristicByReciprocal(sd.pdf, pe);
          if (counts != 1.0f) w = w * vfloat(counts);
          R -= select(takes, fb * (grey(env->Le(env, -sd.v, takes)) * w * rcpPb), kBlack);
        }
      }
      const vbool straight = lanes & lp.straightPath;
      // Coverage grows by the size of the loss: R = (-0.3, -0.3, -0.3) adds 0.9 x 0.333 = 0.2997.
      maskedAssign(straight, alpha, alpha + abs(R.x + R.y + R.z) * vfloat(0.333f));
      continue;
    }

    // Reflection of the scene (and of the environment when asked for).
    RTCRay ray = groundRay(g, sd.v, t.epsilon, lp.ray.time, vfloat(INFINITY), 0);
    rtcIntersect4(lanes, scene->scene, ray);
    const vbool hit = lanes & (ray.geomID >= vint(0));
    if (any(hit)) {
      // Coverage is taken before continueFromGround, which can clear straightPath for these lanes.
      maskedAssign(hit & lp.straightPath, alpha, alpha + vfloat(1.0f));
      DifferentialGeometry H;
      H.material = nullptr;
      H.light = vptr<AreaLight>(nullptr);
      scene->postIntersect(scene, ray, H, hit);
      vvec3f Le(kBlack);
      // Lanes that hit an emitter take its light and end here; only the rest go on as a path.
      const vbool emitting = hit & scene->getLightLe(scene, ray, H, Le, hit);
      R += select(emitting, Le * fb * rcpPb, kBlack);
      const vbool onward = andnot(hit, emitting);
      if (any(onward)) {
        // The first hit is already known, so the path starts at H.P rather than on the ground, and
        // the hit's IDs are copied to lp.ray to go with H.
        continueFromGround(lp, H.P, vfloat(t.epsilon) * H.epsScale, sd.v, fb, reflectsEnv, onward);
        maskedAssign(onward, lp.ray.geomID, ray.geomID);
        maskedAssign(onward, lp.ray.instID, ray.instID);
        const vvec3f Li = MisPathTraceIntegrator_Li(self, pixel, H, lp, scene, sample, rays, scratch, onward);
        R += select(onward, Li * fb * rcpPb, kBlack);
      }
    }
    const vbool missed = andnot(lanes, hit);
    if (reflectsEnv && any(missed)) {
      maskedAssign(missed & lp.straightPath, alpha, alpha + vfloat(1.0f));
      R += select(missed, environmentRadiance(scene, -sd.v, missed) * fb * rcpPb, kBlack);
    }
  }
  // Components add up: a reflection (1) with a shadow (0.2997) would give 1.2997 and becomes 1.
  maskedAssign(active, alpha, min(alpha, vfloat(1.0f)));
  return R;
}

// Takes g by value because it may flip the normals. Here all non-delta lights are shared between
// the two techniques, light sampling subtracts at most one blocked slot per lane, and alpha is set
// from the finished R.
vvec3f LiMatteObject(const PathTracer* self, LightPath& lp, const vvec2f& pixel, DifferentialGeometry g,
                     const Scene* scene, const PrecomputedSample& sample, vfloat& alpha, vint& rays,
                     ScratchPad* scratch, const vbool& active) {
  const TracerCommon& t = self->common;
  const PrecomputedSampler& sampler = t.sampler;
  // A local record, so the nested integrator call, which is handed the scratch pad, cannot
  // overwrite it while the loop runs.
  CompositedBRDF brdf;
  CompositedBRDF__clear(brdf);
  if (g.material) g.material->shade(g.material, lp.ray, g, 0, brdf, active);
  const vvec2f s2 = sample.samples2D[t.firstBounceDim2 + int32_t(lp.depth)];
  const vvec3f wo = -lp.ray.dir;
  vvec3f R(kBlack);
  // A ray travelling along Ng arrives from behind: direction (0, 0, 1) with Ng (0, 0, 1) gives 1.
  // Both normals then turn toward the viewer, before sampling and the dot tests with Ns.
  const vbool back = active & (dot(g.Ng, lp.ray.dir) > vfloat(0.0f));
  maskedAssign(back, g.Ng, -g.Ng);
  maskedAssign(back, g.Ns, -g.Ns);

  for (uint32_t i = 0; i < brdf.numBrdfs; ++i) {
    const BRDF* c = brdf.brdfs[i];
    Sample3f sd;
    sd.v = kBlack;
    sd.pdf = vfloat(0.0f);
    const vvec3f fb = c->sample(c, wo, g, sd, s2, active);
    const vbool lanes = active & (maxComponent(fb) > vfloat(0.0f)) & (sd.pdf > vfloat(0.0f));
    if (none(lanes)) continue;
    const vfloat rcpPb = vfloat(1.0f) / sd.pdf;

    if (c->type & BRDF_DIFFUSE) {
      // The first slot whose shadow ray is blocked (rays not counted).
      vbool blocked(false), blockDelta(false);
      // These hold one blocked light sample per lane; different lanes may fill them from different
      // slots, which is why the delta flag is a lane mask too.
      Sample3f bw;
      bw.v = kBlack;
      bw.pdf = vfloat(0.0f);
      vvec3f bL(kBlack);
      foreachTracedSlot(sampler, sample, g.P, lanes, [&](uint32_t j) {
        const Light* light = sample.lights[j];
        // Lanes that already have a blocked slot sit out: if lane 0 is blocked at the first slot,
        // later slots sample just the others.
        const vbool open = andnot(lanes, blocked);
        if (!light || none(open)) return;
        Sample3f wi;
        vfloat dist, other;
        const vvec3f L = sampleLightSlot(sampler, sample, j, scene, g, SecondStep::plain, wi, dist, other, open);
        vbool lit = open & (maxComponent(L) > vfloat(0.0f));
        if (!(c->type & BRDF_TRANSMISSION)) lit &= dot(g.Ns, wi.v) > vfloat(0.0f);
        if (none(lit)) return;
        const vfloat tnear = vfloat(t.epsilon) * g.epsScale;
        RTCRay shadow = groundRay(g, wi.v, t.epsilon, lp.ray.time, dist - tnear, -1);
        rtcOccluded4(lit, scene->scene, shadow);
        const vbool now = lit & (shadow.geomID >= vint(0));
        maskedAssign(now, bw.v, wi.v);
        maskedAssign(now, bw.pdf, wi.pdf);
        maskedAssign(now, bL, L);
        maskedAssign(now, blockDelta, vbool(light->isDelta != 0));
        blocked |= now;
      });
      if (any(blocked)) {
        const vvec3f fe = c->eval(c, wo, g, bw.v, blocked);
        const vbool takes = blocked & (maxComponent(fe) > vfloat(0.0f));
        const vfloat rcpPl = vfloat(1.0f) / bw.pdf;
        // A sampled BRDF direction cannot find a delta light, and the loop over slots below skips
        // such lights, so their loss takes full weight and keeps its colour.
        R -= select(takes & blockDelta, fe * bL * rcpPl, kBlack);
        const vbool weighted = andnot(takes, blockDelta);
        if (any(weighted)) {
          const vfloat p = c->pdf(c, wo, g, bw, weighted);
          const vfloat w = powerHeuristicByReciprocal(bw.pdf, p);
          R -= select(weighted & !zeroOrNaN(p), fe * (grey(bL) * w * rcpPl), kBlack);
        }
      }
      // The sampled direction: the light of the non-delta lights of the
      // traced slots that a blocker in direction d takes away, each as
      // often as a traced slot holds it.
      RTCRay probe = groundRay(g, sd.v, t.epsilon, lp.ray.time, vfloat(INFINITY), -1);
      rtcIntersect4(lanes, scene->scene, probe);
      rays += select(lanes, vint(1), vint(0));
      vbool shadowed = lanes & (probe.geomID >= vint(0));
      if (any(shadowed))
        shadowed = andnot(shadowed, scene->checkIfLightIsHit(scene, probe, vptr<Light>(nullptr), shadowed));
      // One probe ray serves all slots: shadowed is fixed, and each slot only adds its light's
      // density and radiance along sd.v.
      foreachTracedSlot(sampler, sample, g.P, lanes, [&](uint32_t j) {
        const Light* light = sample.lights[j];
        if (!light || light->isDelta || none(shadowed)) return;
        const vfloat p = light->pdf(light, g, sd.v, shadowed);
        const vbool takes = shadowed & !zeroOrNaN(p);
        if (none(takes)) return;
        vfloat w = powerHeuristicByReciprocal(sd.pdf, p);
        const float untraced = untracedSlotsFactor(sampler, light);
        if (untraced != 1.0f) w = w * vfloat(untraced);
        R -= select(takes, fb * (grey(light->eval(light, g, sd.v, takes)) * w * rcpPb), kBlack);
      });
      continue;
    }

    // Reflection: the path goes on from the ground.
    continueFromGround(lp, g.P, vfloat(t.epsilon) * g.epsScale, sd.v, fb, t.base.groundReflectsEnvironment, lanes);
    const vvec3f Li = PathTraceIntegrator_Li(self, pixel, lp, scene, sample, rays, alpha, scratch, lanes);
    R += select(lanes, Li * fb * rcpPb, kBlack);
  }
  // Runs last, since it needs the whole of R. Lanes no longer straight keep the alpha they hold,
  // including what PathTraceIntegrator_Li wrote.
  maskedAssign(active & lp.straightPath, alpha, abs(R.x + R.y + R.z) * vfloat(0.333f));
  return R;
}

ZELVIN_KERNEL_END
