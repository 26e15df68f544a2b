// The ground plane z = 0 seen from above: the shadows scene objects cast
// on it (subtracted, from the diffuse component of the ground material)
// and what it mirrors (its specular or glossy component), with the alpha
// that makes it opaque where it shows either.

#include "brdfs/CompositedBRDF.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"
#include "integrators/FastPathTracer.h"
#include "integrators/FastPathTracerPortals.h"
#include "integrators/IntegratorMath.h"
#include "integrators/LightSampling.h"
#include "integrators/PowerHeuristic.h"
#include "materials/Material.h"

// The result is a correction to what lies behind the ground: shadows are negative, reflections
// positive, and unshadowed diffuse ground gives zero. LiMatteObject samples each component of the
// ground material once and sends diffuse ones to shadowTerm and the rest to reflectionTerm, both
// working on one shared MatteCall. shadowTerm just traces rays, but reflectionTerm changes the
// path in place and re-enters the bounce integrator, which can come back to the ground. Whatever
// later components need is therefore read before the loop starts.
ZELVIN_KERNEL_BEGIN

using namespace integrator_math;

namespace {

// Mostly references into the caller's arguments, so it must not outlive the call, and writes to
// alpha, rayCount and path reach the caller. wo and tnear are values: wo has to keep the viewing
// direction after reflectionTerm has redirected path.ray.
struct MatteCall {
  const FastPathTracer* self;
  LightPath& path;
  const vvec2f& pixel;
  const DifferentialGeometry& dg;
  const Scene* scene;
  const PrecomputedSample& sample;
  vfloat& alpha;
  vint& rayCount;
  ScratchPad* pad;
  vvec3f wo;
  vfloat tnear;
};

// Light the component would receive but scene objects block, by light
// sampling and by the component's own direction.
vvec3f shadowTerm(MatteCall& m, const BRDF* component, const vvec3f& c, const Sample3f& wi, const vbool& lanes) {
  // Starts from zero and subtracts blocked light. Environments are estimated twice, by light
  // sampling and along wi, and weighed against each other; other lights are estimated by light
  // sampling alone and keep full weight.
  const FastPathTracer* self = m.self;
  const Scene* scene = m.scene;
  const PrecomputedSampler& sampler = self->sampler;
  const bool shadowsOnly = self->base.groundEnvShadowsOnly;
  const bool transmitting = (component->type & BRDF_TRANSMISSION) != 0;
  vvec3f result(vfloat(0.0f));
  vbool environment(false);
  TracedEnvironments traced;
  foreachTracedSlot(sampler, m.sample, m.dg.P, lanes, [&](uint32_t slot) {
    const Light* light = m.sample.lights[slot];
    if (!light) return;
    const bool isEnvironment = (light->lightType & 8) != 0;
    // In shadows-only mode the remaining lights are environments, so area and other lights cast no
    // shadow on the ground.
    if (!isEnvironment && shadowsOnly) return;
    vfloat q, distance;
    Sample3f rec;
    vvec3f le =
        sampleLightSlot(sampler, m.sample, slot, scene, m.dg, SecondStep::withEnvironment, rec, distance, q, lanes);
    if (isEnvironment) {
      if (scene->numPortals > 0) {
        const vbool passes = throughPortal(scene, m.dg.P, rec.v, m.tnear, m.path.ray.time, vint(0), q, lanes);
        // A direction that passes no portal, or has an unusable q, brings no light. Zeroing le
        // makes the lane fail the need test, so no shadow ray is spent on it.
        maskedAssign(lanes & !(passes & !zeroOrNaN(q)), le, vvec3f(vfloat(0.0f)));
      }
      environment |= lanes;
      traced.add(light);
    }
    // A transmitting component can also receive light from below the surface, so the side test is
    // waived for it.
    const vbool facing = transmitting ? vbool(true) : !(dot(m.dg.Ns, rec.v) <= vfloat(0.0f));
    const vbool need = lanes & !(maxChannel(le) <= vfloat(0.0f)) & facing;
    if (none(need)) return;
    RTCRay shadow;
    // The segment stops short of the light so that the light's own geometry does not count as a
    // blocker: distance 10 with tnear 0.001 ends at 9.999. In shadows-only mode anything along the
    // direction blocks, however far away.
    setSegment(shadow, m.dg.P, rec.v, m.tnear, shadowsOnly ? vfloat(__builtin_inff()) : distance - m.tnear,
               m.path.ray.time, vint(0));
    rtcOccluded4(need, scene->scene, shadow);
    m.rayCount = select(need, m.rayCount + vint(1), m.rayCount);
    vbool blocked = need & (shadow.geomID >= vint(0));
    if (none(blocked)) return;
    // Evaluated after the trace, because an unblocked lane subtracts nothing and does not need the
    // BRDF.
    const vvec3f f = component->eval(component, m.wo, m.dg, rec.v, blocked);
    blocked &= maxChannel(f) > vfloat(0.0f);
    if (none(blocked)) return;
    const vfloat& pl = rec.pdf;
    if (isEnvironment) {
      const vfloat pb = component->pdf(component, m.wo, m.dg, rec, blocked);
      blocked = andnot(blocked, zeroOrNaN(pb));
      // grey333 reduces the environment to one number, so its colour does not tint the shadow.
      // With f 0.3, grey 2, weight 0.5 and density 1, the lane loses 0.3.
      maskedAssign(blocked, result, colourSub(result, colourScale(f, grey333(le) * powerHeuristic(pl, pb, q) / pl)));
    } else {
      maskedAssign(blocked, result, colourSub(result, colourScale(colourMul(f, le), vfloat(1.0f) / pl)));
    }
  });
  if (none(environment)) return result;
  RTCRay ray;
  setSegment(ray, m.dg.P, wi.v, m.tnear, vfloat(__builtin_inff()), m.path.ray.time, vint(0));
  rtcIntersect4(environment, scene->scene, ray);
  m.rayCount = select(environment, m.rayCount + vint(1), m.rayCount);
  vbool blocked = environment & (ray.geomID >= vint(0));
  // Outside shadows-only mode a light in the way is not a shadow caster, so lanes that struck one
  // are taken out.
  if (!shadowsOnly && any(blocked))
    blocked = andnot(blocked, scene->checkIfLightIsHit(scene, ray, vptr<Light>(nullptr), blocked));
  if (none(blocked)) return result;
  const vfloat& pb = wi.pdf;
  for (uint32_t i = 0; i < scene->numEnvLights; ++i) {
    const Light* light = scene->envLights[i];
    const float counts = traced.factor(sampler, light);
    if (counts == 0.0f) continue;
    const vfloat pl = light->pdf(light, m.dg, wi.v, blocked);
    const vbool lanesOf = andnot(blocked, zeroOrNaN(pl));
    if (none(lanesOf)) continue;
    const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(light);
    const vvec3f le = env->Le(env, negated(wi.v), lanesOf);
    // The densities swap places compared with the slot loop, since this sample was drawn from the
    // component and not from the light.
    vfloat w = powerHeuristic(pb, pl);
    if (counts != 1.0f) w = w * vfloat(counts);
    maskedAssign(lanesOf, result, colourSub(result, colourScale(c, grey333(le) * w / pb)));
  }
  return result;
}

// What the ground mirrors: emitters, objects (through the bounce loop)
// and, when asked, the environment.
vvec3f reflectionTerm(MatteCall& m, const vvec3f& c, const Sample3f& wi, const vbool& lanes) {
  // Each lane ends in one of three ways: on an emitter, in the bounce integrator, or in the
  // environment. All three add c times the radiance over the density of wi.
  const FastPathTracer* self = m.self;
  const Scene* scene = m.scene;
  LightPath& path = m.path;
  vvec3f result(vfloat(0.0f));
  const vfloat& pb = wi.pdf;
  RTCRay ray;
  setSegment(ray, m.dg.P, wi.v, m.tnear, vfloat(__builtin_inff()), path.ray.time, vint(0));
  rtcIntersect4(lanes, scene->scene, ray);
  const vbool hit = lanes & (ray.geomID >= vint(0));
  const vbool miss = andnot(lanes, hit);
  if (any(hit)) {
    // Something mirrored makes directly seen ground opaque. The sum may pass 1 here; LiMatteObject
    // limits it at the end.
    maskedAssign(hit & path.straightPath, m.alpha, m.alpha + vfloat(1.0f));
    DifferentialGeometry h;
    h.material = nullptr;
    h.light = vptr<AreaLight>(nullptr);
    scene->postIntersect(scene, ray, h, hit);
    h.portalPdf = vfloat(0.0f);
    vvec3f le(vfloat(0.0f));
    const vbool emitting = hit & scene->getLightLe(scene, ray, h, le, hit);
    maskedAssign(emitting, result, colourAdd(result, colourScale(colourMul(c, le), vfloat(1.0f) / pb)));
    const vbool onward = andnot(hit, emitting);
    if (any(onward)) {
      const uint32_t depth = path.depth;
      // Taken before path.ray.dir is replaced below, as it compares the mirrored direction with
      // the one that reached the ground.
      const vbool straight = path.straightPath & sameDirection(wi.v, path.ray.dir);
      RTCRay next = ray;
      setSegment(next, h.P, wi.v, h.epsScale * vfloat(self->epsilon), vfloat(__builtin_inff()), path.ray.time,
                 vint(int32_t(depth + 1)));
      next.geomID = ray.geomID;
      next.primID = ray.primID; // the next level's material fill reads the hit's ids
      next.instID = ray.instID;
      maskedAssign(onward, path.ray.org, next.org);
      maskedAssign(onward, path.ray.dir, next.dir);
      maskedAssign(onward, path.ray.tnear, next.tnear);
      maskedAssign(onward, path.ray.tfar, next.tfar);
      maskedAssign(onward, path.ray.mask, next.mask);
      maskedAssign(onward, path.ray.geomID, next.geomID);
      maskedAssign(onward, path.ray.primID, next.primID);
      maskedAssign(onward, path.ray.instID, next.instID);
      // The depth is shared by the batch and is not restored, so callers set it again before using
      // the path for other lanes.
      path.depth = depth + 1;
      maskedAssign(onward, path.throughput, colourMul(path.throughput, c));
      maskedAssign(onward, path.skipEmission, vbool(!self->base.groundReflectsEnvironment));
      maskedAssign(onward, path.straightPath, straight);
      const vvec3f l = FastPathTraceIntegrator_Li(self, m.pixel, h, path, scene, m.sample, m.rayCount, m.pad, onward);
      // With l 0.5, c 0.4 and density 0.2 the lane gains 1. No clamp is applied at this step.
      maskedAssign(onward, result, colourAdd(result, colourScale(colourMul(l, c), vfloat(1.0f) / pb)));
    }
  }
  // Without the flag a miss adds neither light nor alpha, so the backdrop stays visible through
  // the ground.
  if (any(miss) && self->base.groundReflectsEnvironment) {
    maskedAssign(miss & path.straightPath, m.alpha, m.alpha + vfloat(1.0f));
    const vvec3f le = environmentRadiance(scene, negated(wi.v), miss);
    maskedAssign(miss, result, colourAdd(result, colourScale(colourMul(c, le), vfloat(1.0f) / pb)));
  }
  return result;
}

} // namespace

vvec3f LiMatteObject(const FastPathTracer* self, LightPath& path, const vvec2f& pixel, const DifferentialGeometry& dg,
                     const Scene* scene, const PrecomputedSample& sample, vfloat& alpha, vint& rayCount,
                     ScratchPad* pad, const vbool& active) {
  CompositedBRDF& list = pad->compositedBRDFs[kScratchPadBRDFs - 1];
  CompositedBRDF__clear(list);
  // A null material leaves the list empty: the loop below does not run and the result is zero.
  if (dg.material) dg.material->shade(dg.material, path.ray, dg, 0, list, active);
  // The components are read from a copy of the list: a nested call (a
  // mirrored path meeting the ground again) rebuilds the list, with the
  // same components from the same material.
  const BRDF* components[maxComponents];
  const uint32_t count = list.numBrdfs;
  for (uint32_t k = 0; k < count; ++k) components[k] = list.brdfs[k];

  MatteCall m{self,
              path,
              pixel,
              dg,
              scene,
              sample,
              alpha,
              rayCount,
              pad,
              negated(path.ray.dir),
              dg.epsScale * vfloat(self->epsilon)};
  // Read once because reflectionTerm raises path.depth; the components share this one pair of
  // numbers.
  const vvec2f u = sample.samples2D[self->pathDim2Base + int32_t(path.depth) - 1];
  // Directly seen ground starts transparent and earns its alpha from the terms below. Lanes on a
  // bent path keep the alpha they came with.
  maskedAssign(active & path.straightPath, alpha, vfloat(0.0f));
  vvec3f result(vfloat(0.0f));
  for (uint32_t k = 0; k < count; ++k) {
    const BRDF* component = components[k];
    Sample3f wi;
    wi.v = vvec3f(vfloat(0.0f));
    // A component that produces no sample leaves this zero, and the lane is dropped by the density
    // test.
    wi.pdf = vfloat(0.0f);
    const vvec3f c = component->sample(component, m.wo, dg, wi, u, active);
    const vbool lanes =
        active & !blackOrNaN(c) & (wi.pdf > vfloat(0.0f)) & (wi.v.y > vfloat(-1.0f)) & (wi.v.y < vfloat(1.0f));
    if (none(lanes)) continue;
    if (component->type & BRDF_DIFFUSE) {
      result = colourAdd(result, shadowTerm(m, component, c, wi, lanes));
      const vbool shown = lanes & path.straightPath;
      // Taken from the running result, so earlier components count as well. The absolute value
      // turns a shadow into coverage: (-0.2, -0.3, -0.1) sums to -0.6 and adds about 0.2.
      maskedAssign(shown, alpha, alpha + vfloat(0.333f) * abs(result.x + result.y + result.z));
    } else {
      result = colourAdd(result, reflectionTerm(m, c, wi, lanes));
    }
  }
  maskedAssign(active, alpha, min(alpha, vfloat(1.0f)));
  return result;
}

ZELVIN_KERNEL_END
