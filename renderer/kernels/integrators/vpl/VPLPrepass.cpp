// The pre-pass light paths and their virtual light deposits.

#include "integrators/vpl/VPLPrepass.h"

#include "brdfs/CompositedBRDF.h"
#include "core/distribution/Distribution2D.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/renderer/LightPath.h"
#include "core/renderer/MaterialFill.h"
#include "core/scene/Instance.h"
#include "core/scene/Scene.h"
#include "integrators/PathStart.h"
#include "integrators/vpl/VPLHelpers.h"
#include "integrators/vpl/VPLSampling.h"
#include "lights/PortalLight.h"
#include "materials/Material.h"

// Follows four light paths side by side and leaves virtual lights where they land. Each lane picks
// a light, emits a ray from it, and then repeats one cycle per hit: shade, deposit, choose one
// sampled direction, trace it. Lanes drop out through the active mask and the call ends once it is
// empty. The sample indices and the light tables in self must have been set up beforehand, and the
// deposits go straight into self's store for the gathering pass.
ZELVIN_KERNEL_BEGIN

namespace {

// Some channel is not 0 (NaN counts as not 0).
vbool carriesPower(const vvec3f& c) { return (c.x != vfloat(0.0f)) | (c.y != vfloat(0.0f)) | (c.z != vfloat(0.0f)); }

vec3f lane3(const vvec3f& v, int lane) { return vec3f(v.x[lane], v.y[lane], v.z[lane]); }

// The k-th filled portal slot (slots empty out when portals are removed).
PortalLight* filledPortal(const Scene* scene, int32_t k) {
  // k counts down on filled slots only, because the test of the slot comes first. With slots A,
  // empty, B, k = 1 returns B. A k beyond the filled slots returns null.
  for (int32_t slot = 0; slot < kScenePortalSlots; ++slot)
    if (scene->portals[slot] && k-- == 0) return scene->portals[slot];
  return nullptr;
}

// Portal emission of an environment light: a point on one portal, then a
// direction through it resampled from eight proposals. The density
// includes the 1 / numPortals of the portal choice.
vvec3f emitThroughPortals(const VPL* self, const Scene* scene, const PrecomputedSample* const* sets,
                          const vptr<Light>& lights, RTCRay& ray, vfloat& cosine, vfloat& density, const vbool& lanes) {
  const PrecomputedSample& set = *sets[0];
  const int32_t numPortals = scene->numPortals;
  vptr<PortalLight> portals;
  for (int lane = 0; lane < 4; ++lane) {
    // A sample of 0.7 with three portals gives int(2.1) = 2. The clamp below catches a product
    // that rounds up to 3.
    int32_t k = int32_t(set.samples1D[self->portalSelectSample1D][lane] * float(numPortals));
    k = k < numPortals - 1 ? k : numPortals - 1;
    portals[lane] = lanes[lane] ? filledPortal(scene, k < 0 ? 0 : k) : nullptr;
  }
  Sample3f point;
  point.v = vvec3f(vfloat(0.0f));
  point.pdf = vfloat(0.0f);
  vvec3f normal(vfloat(0.0f));
  // Lanes are grouped by portal, so each distinct portal is sampled once for all lanes that chose
  // it. Lanes outside the group must keep their values, hence the masked writes.
  foreachUnique(lanes, portals, [&](PortalLight* portal, const vbool& same) {
    if (!portal) return;
    const Sample3f s = PortalLight__samplePosition(portal, set.samples2D[0],
                                                   set.samples1D[self->portalPositionSample1D], normal, same);
    maskedAssign(same, point.v, s.v);
    maskedAssign(same, point.pdf, s.pdf);
  });
  // Proposal k of every lane: record k of each row, the lane's component.
  vvec2f proposals[kVplProposals];
  vfloat choices[kVplProposals];
  // Gathers the first record of each of the eight proposal sets into one contiguous array. The row
  // pointers made below refer to these local arrays, so they are good only within this call.
  for (int k = 0; k < kVplProposals; ++k) {
    proposals[k] = sets[1 + k]->samples2D[0];
    choices[k] = sets[1 + k]->samples1D[0];
  }
  const vptr<const vvec2f> proposalRows(proposals);
  const vptr<const vfloat> choiceRows(choices);
  vvec3f Le(vfloat(0.0f));
  // A lane that found no portal keeps Le = 0, which the caller takes as a path that never started.
  const vbool withPortal = lanes & (portals != vptr<PortalLight>(nullptr));
  foreachUnique(withPortal, lights, [&](Light* light, const vbool& same) {
    const vvec3f c = light->emitWithPortals(light, point, normal, proposalRows, set.samples1D[self->portalEmitSample1D],
                                            kVplProposals, choiceRows, 0.0f, ray, cosine, density, same);
    maskedAssign(same, Le, c);
  });
  // The caller comes here only with at least one portal, so the division is defined. With four
  // portals a density of 2 becomes 0.5.
  maskedAssign(lanes, density, density * vfloat(1.0f / float(numPortals)));
  return Le;
}

} // namespace

// Lanes must name different slots, as each lane counts and writes its deposits in its own slot
// without regard to the others. Lanes outside valid are neither cleared nor traced.
void VPL_preprocess(VPL* self, const Scene* scene, const PrecomputedSample* const* sets, const vint& slots,
                    ScratchPad* pad, const vbool& valid) {
  // This has to precede every early return: a path that never starts must leave an empty slot, not
  // the virtual lights of an earlier pass.
  for (int lane = 0; lane < 4; ++lane)
    if (valid[lane]) self->virtualLightCounts[slots[lane]] = 0;
  const int32_t numLights = self->numSelectableLights;
  if (numLights <= 0 || scene->numLights == 0) return;
  const RTCBoundingSphere sphere = VPL_boundingSphere(scene);
  const PrecomputedSample& set = *sets[0];

  // Light choice; a light of probability 0 starts no path.
  vint index;
  vfloat choiceProbability;
  Distribution1D__sampleDiscrete(set.samples1D[self->lightSelectSample1D], 0, numLights, self->lightCdf, self->lightPdf,
                                 index, choiceProbability, valid);
  vbool active = valid & (choiceProbability > vfloat(0.0f));
  if (none(active)) return;
  vptr<Light> lights;
  vint lightTypes(0);
  for (int lane = 0; lane < 4; ++lane) {
    lights[lane] = active[lane] ? scene->lights[index[lane]] : nullptr;
    // Lanes without a path keep a null light and type 0, so they are never dereferenced and never
    // count as an environment.
    if (active[lane]) lightTypes[lane] = lights[lane]->lightType;
  }
  const vbool environment = (lightTypes & vint(8)) != vint(0);

  // Emission.
  RTCRay ray =
      vplRay(vvec3f(vfloat(0.0f)), vvec3f(vfloat(0.0f)), vfloat(0.0f), vfloat(kVplInfinity), vfloat(0.0f), vint(-1));
  vfloat cosine(0.0f), density(0.0f);
  vvec3f Le(vfloat(0.0f));
  // Once the scene has portals, environment lights emit through them alone. All other lights emit
  // by their own method below.
  const vbool portalLanes = scene->numPortals > 0 ? active & environment : vbool(false);
  if (any(portalLanes)) {
    Le = emitThroughPortals(self, scene, sets, lights, ray, cosine, density, portalLanes);
    // Drops only portal lanes that brought no light; plain lanes have not emitted yet and their Le
    // is still 0.
    active = active & !(portalLanes & !vplNotBlack(Le));
    if (none(active)) return;
  }
  const vbool plainLanes = active & !portalLanes;
  foreachUnique(plainLanes, lights, [&](Light* light, const vbool& same) {
    const vvec3f c = light->emit(light, sphere, set.samples2D[0], set.samples2D[1],
                                 set.samples1D[self->portalPositionSample1D], vfloat(0.0f), ray, cosine, density, same);
    maskedAssign(same, Le, c);
  });
  // Offset by the origin's magnitude: a fixed epsilon self-hits far out.
  const vfloat originScale = max(vfloat(1.0f), max(abs(ray.org.x), max(abs(ray.org.y), abs(ray.org.z))));
  // With an epsilon of 0.001 and an origin at (200, 5, 1) the ray starts at 0.2. Portal lanes keep
  // the tnear that their emission left.
  maskedAssign(plainLanes, ray.tnear, vfloat(self->epsilon) * originScale);

  // First hit.
  rtcIntersect4(active, scene->scene, ray);
  LightPath path;
  path.ray = ray;
  // The ray was traced with all mask bits set. The copy in path carries a number there instead: 0
  // now, depth + 1 after each bounce.
  path.ray.mask = vint(0);
  startPathState(path);
  active = active & (ray.geomID >= vint(0));
  if (none(active)) return;
  // Dividing by both probabilities makes up for the lights and directions not chosen: Le = 6,
  // cosine 0.5, choice 0.25 and density 2 give 6 * 0.5 / 0.5 = 6.
  vvec3f power = Le * (cosine * rcp(choiceProbability * density));
  DifferentialGeometry dg;
  scene->postIntersect(scene, path.ray, dg, active);

  // The same limit sized the per-bounce sample dimensions, so a path that stops at it cannot read
  // past them.
  const int32_t limit = VPL_lightPathLimit(self, scene);
  const vptr<AreaLight> noLight(nullptr);
  for (;;) {
    // A path that lands on an emitter ends without a deposit. This test also retires lanes whose
    // power has run out.
    active = active & carriesPower(power) & (dg.light == noLight);
    if (path.depth >= uint32_t(limit) || none(active) || !dg.material) return;
    const vvec3f wo = -path.ray.dir;
    vint padIndex(0);
    int32_t composites = 0;
    renderer_fill_materials(pad, scene, path, dg, padIndex, composites, active);
    if (composites == 0) return;
    // Turns both normals against the incoming ray, judged by the geometric one so that they stay a
    // pair. The negated comparison also flips on NaN.
    const vbool flip = active & !(dot(path.ray.dir, dg.Ng) <= vfloat(0.0f));
    maskedAssign(flip, dg.Ng, -dg.Ng);
    maskedAssign(flip, dg.Ns, -dg.Ns);
    // One 2D sample serves every component of this hit; the 1D sample then picks among the
    // resulting directions.
    const vvec2f s2 = set.samples2D[self->lightPathSample2D + int32_t(path.depth)];
    const vfloat u = set.samples1D[self->lightPathSample1D + int32_t(path.depth)];

    vfloat weights[maxComponents];
    vvec3f values[maxComponents];
    Sample3f directions[maxComponents];
    vint candidates(0);
    vfloat weightSum(0.0f);
    vint full(0);
    // Deposits store a unit normal, while dg.Ng keeps the length it had for the BRDF calls.
    const vvec3f unitNormal = normalize(dg.Ng);
    foreachUnique(active, padIndex, [&](int32_t composite, const vbool& lanes) {
      const CompositedBRDF& brdfs = pad->compositedBRDFs[composite];
      for (uint32_t c = 0; c < brdfs.numBrdfs; ++c) {
        const BRDF* brdf = brdfs.brdfs[c];
        Sample3f wi;
        wi.v = vvec3f(vfloat(0.0f));
        wi.pdf = vfloat(0.0f);
        const vvec3f f = brdf->sample(brdf, wo, dg, wi, s2, lanes);
        const vbool sampled = lanes & (wi.pdf > vfloat(0.0f)) & vplNotBlack(f);
        // Smooth components deposit nothing, but their sampled direction can still carry the path
        // on. A NaN factor counts as rough.
        const vbool rough = sampled & !(brdf->factor <= vfloat(kVplRoughFactor));
        if (any(rough)) {
          const vvec3f albedo = brdf->rho(brdf, wo, dg, rough);
          // The deposit uses the power that arrives, before the bounce changes it: albedo 0.5 and
          // power 4 give 2 * 0.159, about 0.32.
          const vvec3f deposit = albedo * power * vfloat(kVplPowerScale);
          // Light that passes through leaves on the far side, so such a deposit gets the reversed
          // normal.
          const bool transmits = (brdf->type & BRDF_TRANSMISSION) != 0;
          for (int lane = 0; lane < 4; ++lane) {
            if (!rough[lane]) continue;
            int32_t& count = self->virtualLightCounts[slots[lane]];
            // The bound of the slot's array is checked before each write. A full slot only marks
            // the lane here; the path ends after all components are done.
            if (count >= kVplPerSlot) {
              full[lane] = 1;
              continue;
            }
            const vec3f n = lane3(unitNormal, lane);
            VirtualLight_Constructor(self->virtualLights[slots[lane]][count], lane3(dg.P, lane), transmits ? -n : n,
                                     lane3(deposit, lane), self->epsilon * dg.epsScale[lane], kVplClampWeight);
            count += 1;
          }
        }
        for (int lane = 0; lane < 4; ++lane) {
          if (!sampled[lane]) continue;
          const int32_t k = candidates[lane];
          // The weight is the summed value over its density. Candidates are packed per lane: if a
          // lane rejects component 0, component 1 becomes its entry 0, so entries 0 to candidates
          // - 1 have no gaps.
          weights[k][lane] = (f.x[lane] + f.y[lane] + f.z[lane]) / wi.pdf[lane];
          values[k].x[lane] = f.x[lane];
          values[k].y[lane] = f.y[lane];
          values[k].z[lane] = f.z[lane];
          directions[k].v.x[lane] = wi.v.x[lane];
          directions[k].v.y[lane] = wi.v.y[lane];
          directions[k].v.z[lane] = wi.v.z[lane];
          directions[k].pdf[lane] = wi.pdf[lane];
          pad->componentKinds[k][lane] = int32_t(brdf->type);
          weightSum[lane] += weights[k][lane];
          candidates[lane] = k + 1;
        }
      }
    });
    // A lane without candidates has a weight sum of 0 and leaves here, so the choice below finds
    // at least one entry and never divides by 0.
    active = active & (full == vint(0)) & !(weightSum == vfloat(0.0f)) & !isnan(weightSum);
    if (none(active)) return;

    // One candidate per lane, by its share of the weight sum.
    vvec3f chosenValue(vfloat(0.0f)), chosenDir(vfloat(0.0f));
    vfloat chosenPdf(0.0f), share(0.0f);
    vint chosenKind(0);
    for (int lane = 0; lane < 4; ++lane) {
      if (!active[lane]) continue;
      const int32_t n = candidates[lane];
      const float sum = weightSum[lane];
      // The last candidate is the default, so rounding in the running sum cannot leave a lane
      // without a choice. Weights 1 and 3 with u = 0.3: 0.25 is below u, the loop ends, and entry
      // 1 is taken with share 0.75.
      int32_t b = n - 1;
      float cdf = 0.0f;
      for (int32_t j = 0; j < n - 1; ++j) {
        cdf += weights[j][lane] / sum;
        if (u[lane] <= cdf) {
          b = j;
          break;
        }
      }
      share[lane] = weights[b][lane] / sum;
      chosenValue.x[lane] = values[b].x[lane];
      chosenValue.y[lane] = values[b].y[lane];
      chosenValue.z[lane] = values[b].z[lane];
      chosenDir.x[lane] = directions[b].v.x[lane];
      chosenDir.y[lane] = directions[b].v.y[lane];
      chosenDir.z[lane] = directions[b].v.z[lane];
      chosenPdf[lane] = directions[b].pdf[lane];
      chosenKind[lane] = pad->componentKinds[b][lane];
    }
    active = active & !(share == vfloat(0.0f)) & !isnan(share);
    if (none(active)) return;

    RTCRay bounce =
        vplRay(dg.P, chosenDir, vfloat(self->epsilon) * dg.epsScale, vfloat(kVplInfinity), vfloat(0.0f), vint(-1));
    rtcIntersect4(active, scene->scene, bounce);
    active = active & (bounce.geomID >= vint(0)) & vplNotBlack(chosenValue) & (chosenPdf > vfloat(0.0f));
    if (none(active)) return;
    // The share enters the density because only one candidate goes on for all: value 0.3, density
    // 0.5 and share 0.75 scale the power by 0.8.
    power = select(active, power * chosenValue * rcp(chosenPdf * share), power);

    // Only lanes that went through a surface change their medium, and they must do so before the
    // next material fill, which reads the path.
    const vbool crossing = active & ((chosenKind & vint(int32_t(BRDF_TRANSMISSION))) != vint(0));
    foreachUnique(crossing, bounce.geomID, [&](int32_t id, const vbool& lanes) {
      const Instance* geometry = scene->getGeometry(scene, uint32_t(id));
      if (geometry && geometry->material) geometry->material->selectNextMedium(geometry->material, path.medium, lanes);
    });
    scene->postIntersect(scene, bounce, dg, active);

    // Compares with the previous direction, so it must run before path.ray.dir is replaced below.
    const vbool straight = sameDirection(chosenDir, path.ray.dir);
    maskedAssign(active, path.straightPath, path.straightPath & straight);
    maskedAssign(active, path.ray.org, dg.P);
    maskedAssign(active, path.ray.dir, chosenDir);
    maskedAssign(active, path.ray.tnear, vfloat(self->epsilon) * dg.epsScale);
    maskedAssign(active, path.ray.tfar, bounce.tfar);
    maskedAssign(active, path.ray.mask, vint(int32_t(path.depth) + 1));
    maskedAssign(active, path.ray.geomID, bounce.geomID);
    maskedAssign(active, path.ray.primID, bounce.primID);
    maskedAssign(active, path.ray.instID, bounce.instID);
    // All lanes advance in step, so one depth serves the whole group.
    path.depth += 1;
    maskedAssign(active, path.throughput, path.throughput * chosenValue);
    maskedAssign(active, path.skipEmission, vbool(true));
  }
}

ZELVIN_KERNEL_END
