// The ground plane z = 0 as a shadow catcher: the light that objects take
// from a ground point (negative), what its reflective component mirrors
// (positive), and the point's coverage.

#include "brdfs/CompositedBRDF.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"
#include "integrators/LightSampling.h"
#include "integrators/vpl/VPLGather.h"
#include "integrators/vpl/VPLHelpers.h"
#include "lights/PortalLight.h"
#include "materials/Material.h"

// Shades a camera hit on the ground plane: VPL_groundPoint builds the hit, and LiMatteObject walks
// the components of the ground material and returns their sum. Diffuse components subtract the
// light that objects block, so an unshadowed point yields zero. Other components trace the sampled
// direction and add what it meets, if need be by handing the path back to VPL_Li. That hand-over
// rewrites the caller's LightPath in place, so its ray, depth, throughput and straightPath differ
// after the call.
ZELVIN_KERNEL_BEGIN

namespace {

// VPL_Li is given the same pad while LiMatteObject is still looping over this composite, so
// nothing on that route may refill this index.
constexpr int kGroundBrdf = 4; // the pad's fifth composite
constexpr float kGrey = 0.333f;

vfloat largest(const vvec3f& c) { return max(c.x, max(c.y, c.z)); }

} // namespace

// Solves origin.z + t * dir.z = 0 for t: a height of 2 and dir.z = -0.5 give t = 4. The ray has to
// head for the plane, since otherwise t is negative or not finite. P.z is then set to exactly 0 to
// drop the rounding error of the product.
DifferentialGeometry VPL_groundPoint(const VPL* self, const vvec3f& origin, const vvec3f& dir) {
  DifferentialGeometry dg{};
  dg.material = self->base.groundMaterial;
  dg.P = origin + dir * (-origin.z * rcp(dir.z));
  dg.P.z = vfloat(0.0f);
  dg.Ng = dg.Ns = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
  dg.epsScale = vfloat(1.0f);
  return dg;
}

vvec3f LiMatteObject(const VPL* self, LightPath& path, const vvec2f& pixel, const DifferentialGeometry& dg,
                     const Scene* scene, const PrecomputedSample* const* samples, vfloat& alpha, vint& rayCount,
                     ScratchPad* pad, const vbool& active) {
  CompositedBRDF& brdfs = pad->compositedBRDFs[kGroundBrdf];
  CompositedBRDF__clear(brdfs);
  if (dg.material) dg.material->shade(dg.material, path.ray, dg, 0, brdfs, active);
  const PrecomputedSample& set = *samples[0];
  const uint32_t depth = path.depth;
  // Depth counts from 1 here, so depth 1 reads the first gather dimension. All components of the
  // ground share this one sample.
  const vvec2f s = set.samples2D[self->gatherSample2D + int32_t(depth) - 1];
  // Copied before the loop: the mirror branch overwrites path.ray.dir, and later components still
  // need the direction back to the viewer.
  const vvec3f wo = -path.ray.dir;
  const vfloat e = vfloat(self->epsilon) * dg.epsScale;
  const vfloat time = path.ray.time;
  vvec3f L(vfloat(0.0f));
  // Only lanes still on the straight camera path own the pixel's coverage. Lanes that were
  // deflected earlier keep the alpha they came with.
  maskedAssign(active & path.straightPath, alpha, vfloat(0.0f));
  const bool shadowsOnly = self->base.groundEnvShadowsOnly;

  for (uint32_t j = 0; j < brdfs.numBrdfs; ++j) {
    const BRDF* brdf = brdfs.brdfs[j];
    Sample3f d;
    d.v = vvec3f(vfloat(0.0f));
    d.pdf = vfloat(0.0f);
    const vvec3f c = brdf->sample(brdf, wo, dg, d, s, active);
    const vbool valid =
        active & vplNotBlack(c) & (d.pdf > vfloat(0.0f)) & (d.v.y > vfloat(-1.0f)) & (d.v.y < vfloat(1.0f));
    if (none(valid)) continue;
    if (brdf->type & BRDF_DIFFUSE) {
      // Light-sample shadows.
      vbool metEnvironment(false);
      TracedEnvironments traced;
      foreachTracedSlot(self->cameraSampler, set, dg.P, valid, [&](uint32_t i) {
        const Light* light = set.lights[i];
        if (!light) return;
        const bool environment = (light->lightType & 8) != 0;
        if (!environment && shadowsOnly) return;
        Sample3f wi;
        vfloat distance, q;
        vvec3f Le = sampleLightSlot(self->cameraSampler, set, i, scene, dg, SecondStep::withEnvironment, wi, distance,
                                    q, valid);
        // The shadow ray stops an epsilon short of the light, so that the emitter's own surface
        // does not count as a blocker.
        vfloat far = distance - e;
        if (environment) {
          metEnvironment = metEnvironment | valid;
          traced.add(light);
          // With portals, environment light arrives only through one of them. A direction that
          // meets no portal gets Le = 0 and so casts no shadow ray, and q becomes the portal
          // density for the weighting below.
          if (scene->numPortals > 0) {
            RTCRay portal = vplRay(dg.P, wi.v, e, vfloat(kVplInfinity), time, vint(0));
            rtcIntersect4(valid, scene->portalScene, portal);
            const vbool through = valid & (portal.geomID >= vint(0));
            q = VPL_portalDensity(scene, portal, through);
            Le = select(through & vplNonZero(q) & !isnan(q), Le, vvec3f(vfloat(0.0f)));
          }
          if (shadowsOnly) far = vfloat(kVplInfinity);
        }
        // A transmitting component takes light from below the plane as well; the others need the
        // light on the side of the normal.
        const vbool facing = (brdf->type & BRDF_TRANSMISSION) ? vbool(true) : dot(dg.Ns, wi.v) > vfloat(0.0f);
        const vbool cast = valid & (largest(Le) > vfloat(0.0f)) & facing;
        if (none(cast)) return;
        RTCRay shadow = vplRay(dg.P, wi.v, e, far, time, vint(0));
        rtcOccluded4(cast, scene->scene, shadow);
        maskedAssign(cast, rayCount, rayCount + vint(1));
        const vbool occluded = cast & (shadow.geomID >= vint(0));
        // Light that arrives unhindered adds nothing, because the result is the change that the
        // objects cause and not the ground's own brightness.
        if (none(occluded)) return;
        const vvec3f f = brdf->eval(brdf, wo, dg, wi.v, occluded);
        vbool lanes = occluded & (largest(f) > vfloat(0.0f));
        if (none(lanes)) return;
        if (environment) {
          // The BRDF's density for the light's direction is needed because the environment is also
          // sampled along the BRDF direction further down; the heuristic splits the shadow between
          // the two.
          const vfloat pC = brdf->pdf(brdf, wo, dg, wi, lanes);
          lanes = lanes & vplNonZero(pC) & !isnan(pC);
          // The environment's colour is averaged to grey, so a tinted sky casts a neutral shadow:
          // Le = (3, 1.5, 0) gives 4.5 * 0.333, about 1.5. Other lights keep their colour.
          const vfloat g =
              (Le.x + Le.y + Le.z) * vfloat(kGrey) * powerHeuristicByReciprocal(wi.pdf, pC, q) * rcp(wi.pdf);
          maskedAssign(lanes, L, L - f * g);
        } else {
          maskedAssign(lanes, L, L - f * Le * rcp(wi.pdf));
        }
      });
      // The environment's shadow along the BRDF sample.
      const vbool envLanes = valid & metEnvironment;
      // The second half of the heuristic, so it runs only where the light loop met an environment.
      // Without a first half the weight would lose part of the shadow.
      if (any(envLanes)) {
        RTCRay ray = vplRay(dg.P, d.v, e, vfloat(kVplInfinity), time, vint(0));
        rtcIntersect4(envLanes, scene->scene, ray);
        maskedAssign(envLanes, rayCount, rayCount + vint(1));
        vbool blocked = envLanes & (ray.geomID >= vint(0));
        // Unless only the environment casts shadows, emitters do not block it.
        if (!shadowsOnly && any(blocked))
          blocked = blocked & scene->checkIfLightIsHit(scene, ray, vptr<Light>(nullptr), blocked);
        // Each environment is weighted on its own. A factor of 0 leaves it out, and one other than
        // 1 scales its weight.
        for (uint32_t k = 0; k < scene->numEnvLights && any(blocked); ++k) {
          const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(scene->envLights[k]);
          const float counts = traced.factor(self->cameraSampler, &env->base);
          if (counts == 0.0f) continue;
          const vfloat pE = env->base.pdf(&env->base, dg, d.v, blocked);
          const vbool lanes = blocked & vplNonZero(pE) & !isnan(pE);
          if (none(lanes)) continue;
          const vvec3f Le = env->Le(env, -d.v, lanes);
          vfloat w = powerHeuristicByReciprocal(d.pdf, pE);
          if (counts != 1.0f) w = w * vfloat(counts);
          const vfloat g = (Le.x + Le.y + Le.z) * vfloat(kGrey) * w * rcp(d.pdf);
          maskedAssign(lanes, L, L - c * g);
        }
      }
      // The strength of the shadow becomes coverage: L = (-0.3, -0.3, -0.3) adds 0.9 * 0.333,
      // about 0.3.
      maskedAssign(valid & path.straightPath, alpha, alpha + abs(L.x + L.y + L.z) * vfloat(kGrey));
      continue;
    }
    // Mirror.
    RTCRay ray = vplRay(dg.P, d.v, e, vfloat(kVplInfinity), time, vint(0));
    rtcIntersect4(valid, scene->scene, ray);
    const vbool hit = valid & (ray.geomID >= vint(0));
    if (any(hit)) {
      maskedAssign(hit & path.straightPath, alpha, alpha + vfloat(1.0f));
      DifferentialGeometry h{};
      scene->postIntersect(scene, ray, h, hit);
      vvec3f Le(vfloat(0.0f));
      // Lanes that see an emitter take its radiance and stop here; the remaining hits go on
      // through VPL_Li.
      const vbool emitter = hit & scene->getLightLe(scene, ray, h, Le, hit);
      maskedAssign(emitter, L, L + c * Le * rcp(d.pdf));
      // The reflection continues within the camera path's depth limit.
      const vbool further = hit & !emitter;
      if (any(further) && path.depth < VPL_cameraDepthLimit(self)) {
        // A reflection that changes the direction clears the flag, so ground met later along this
        // path leaves alpha alone. The comparison has to come before path.ray.dir is overwritten.
        maskedAssign(further, path.straightPath, path.straightPath & sameDirection(d.v, path.ray.dir));
        const RTCRay reflected = vplRay(h.P, d.v, vfloat(self->epsilon) * h.epsScale, vfloat(kVplInfinity), time,
                                        vint(int32_t(path.depth) + 1));
        maskedAssign(further, path.ray.org, reflected.org);
        maskedAssign(further, path.ray.dir, reflected.dir);
        maskedAssign(further, path.ray.tnear, reflected.tnear);
        maskedAssign(further, path.ray.tfar, reflected.tfar);
        maskedAssign(further, path.ray.mask, reflected.mask);
        maskedAssign(further, path.ray.geomID, ray.geomID);
        maskedAssign(further, path.ray.primID, vint(-1));
        maskedAssign(further, path.ray.instID, vint(-1));
        path.depth += 1;
        maskedAssign(further, path.throughput, path.throughput * c);
        const vvec3f Lr = VPL_Li(self, pixel, h, path, scene, samples, rayCount, pad, further);
        maskedAssign(further, L, L + Lr * c * rcp(d.pdf));
      }
    }
    // A mirror ray that meets no object adds colour and coverage only if the ground reflects the
    // environment; otherwise the backdrop stays untouched.
    const vbool escaped = valid & !hit;
    if (self->base.groundReflectsEnvironment && any(escaped)) {
      maskedAssign(escaped & path.straightPath, alpha, alpha + vfloat(1.0f));
      for (uint32_t k = 0; k < scene->numEnvLights; ++k) {
        const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(scene->envLights[k]);
        maskedAssign(escaped, L, L + c * env->Le(env, -d.v, escaped) * rcp(d.pdf));
      }
    }
  }
  // Components add their coverage separately, so the sum can pass 1: a mirrored object and a
  // shadow of 0.3 give 1.3, cut to 1.
  maskedAssign(active, alpha, min(alpha, vfloat(1.0f)));
  return L;
}

ZELVIN_KERNEL_END
