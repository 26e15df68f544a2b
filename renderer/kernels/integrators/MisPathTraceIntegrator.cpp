/*
 * Estimates the light arriving along packets of camera rays, following one path per lane and
 * combining light sampling with BRDF sampling. The camera overload intersects the rays, adds
 * backgrounds and directly seen emission, and hands the remaining hits to the vertex overload,
 * which calls itself once per bounce. A vertex fills the scratch pad with materials, traces the
 * component rays, gathers light from both strategies, then continues along one chosen ray. The
 * whole path shares the pad, so a vertex must finish reading it before the recursion refills it.
 * Lanes drop out through masks, while lp.depth is one number for the packet.
 */
#include "integrators/MisPathTraceIntegrator.h"

#include <algorithm>

#include "brdfs/CompositedBRDFSample.h"
#include "core/renderer/MaterialFill.h"
#include "integrators/BackgroundPixel.h"
#include "integrators/HitLights.h"
#include "integrators/LightSampling.h"
#include "integrators/PathHelpers.h"
#include "integrators/PowerHeuristic.h"
#include "integrators/ShadowCatcher.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

namespace {

const vvec3f kBlack(vfloat(0.0f));

// Marks densities that cannot be divided by or weighted with; callers mask these lanes out before
// they reach a sum.
inline vbool zeroOrNaN(const vfloat& v) { return (v == vfloat(0.0f)) | isnan(v); }
// True where at least one of the bits is set, so a kind that carries several flags still matches.
inline vbool hasKind(const vint& kind, uint32_t bits) { return (kind & vint(int32_t(bits))) != vint(0); }

// Per-vertex state of the bounce loop that steps 4 and 5 share.
struct Vertex {
  // Points back along the incoming ray, away from the surface.
  vvec3f wo;
  // The most components a slot of this vertex has: the entries past it are
  // never read, nor set.
  uint32_t components;
  // Each lane's index into the pad's compositedBRDFs. Lanes are grouped by it, so one packet can
  // shade several materials.
  vint slot;
  // Index, within the lane's slot, of the component whose ray continues the path.
  vint chosen;
  // Divides what the chosen ray brings back, since only one component goes on: chosen with
  // probability 0.25, its result counts four times.
  vfloat selectProbability;
  // Where set, lights behind the shading normal get shadow rays too.
  vbool anySideLighting;
  // Lanes where this is still true after the component sampling take no light samples.
  vbool skipLightSampling;
  // Direction and density by component; a density of 0 means that the component's ray is ignored.
  Sample3f samples[maxComponents];
  // The factor each component's ray carries, not yet divided by its density: every use does that
  // division itself.
  vvec3f values[maxComponents];
};

// Next-event estimation over the sampled light slots.
void estimateDirect(const MisPathTracer* self, const DifferentialGeometry& hit, const LightPath& lp, const Scene* scene,
                    const PrecomputedSample& sample, vint& rays, const ScratchPad* scratch, const Vertex& v,
                    const vbool& alive, vvec3f& L) {
  // Adds, for each traced slot, BRDF times radiance over the light sample's density, weighted
  // against the other strategies that could have found the same direction.
  const PrecomputedSampler& sampler = self->common.sampler;
  const vbool lanes = alive & !v.skipLightSampling;
  if (none(lanes)) return;
  foreachTracedSlot(sampler, sample, hit.P, lanes, [&](uint32_t i) {
    const Light* light = sample.lights[i];
    if (!light) return;
    Sample3f wi;
    vfloat distance, otherPdf;
    vvec3f radiance =
        sampleLightSlot(sampler, sample, i, scene, hit, SecondStep::withEnvironment, wi, distance, otherPdf, lanes);
    // A stored sample comes with otherPdf 0, so the portal density is probed for here. Directions
    // that pass no portal turn black, and the test below then drops them before a shadow ray is
    // spent.
    if ((light->lightType & 8) && scene->numPortals != 0) {
      vbool through;
      otherPdf =
          portalPdfAlong(scene, hit, wi.v, self->common.epsilon, lp.ray.time, int32_t(lp.depth) + 1, lanes, through);
      radiance = select(through & !zeroOrNaN(otherPdf), radiance, kBlack);
    }
    // The negated compare keeps lanes whose cosine is NaN. Black samples are left out, so they are
    // neither traced nor counted in rays.
    const vbool shadowLanes =
        lanes & (v.anySideLighting | !(dot(hit.Ns, wi.v) <= vfloat(0.0f))) & anyChannelNonZero(radiance);
    if (none(shadowLanes)) return;
    rays += select(shadowLanes, vint(1), vint(0));
    const vbool visible =
        unoccluded(scene, hit, wi.v, distance, self->common.epsilon, lp.ray.time, int32_t(lp.depth), shadowLanes);
    if (none(visible)) return;
    vvec3f f(kBlack);
    foreachUnique(visible, v.slot, [&](int32_t k, const vbool& slotLanes) {
      const CompositedBRDF& brdf = scratch->compositedBRDFs[k];
      for (uint32_t j = 0; j < brdf.numBrdfs; ++j) {
        const BRDF* c = brdf.brdfs[j];
        // BRDF sampling cannot land on a delta light, so there is no second strategy to weigh
        // against and the light sample keeps its full weight.
        if (light->isDelta) {
          f += select(slotLanes, c->eval(c, v.wo, hit, wi.v, slotLanes), kBlack);
          continue;
        }
        // Each component is weighted by its own density, not by a mixture, because each one has
        // traced a ray of its own.
        const vfloat pdf = c->pdf(c, v.wo, hit, wi, slotLanes);
        const vbool use = slotLanes & !zeroOrNaN(pdf);
        if (none(use)) continue;
        const vfloat weight = powerHeuristicByReciprocal(wi.pdf, pdf, otherPdf);
        f += select(use, c->eval(c, v.wo, hit, wi.v, use) * weight, kBlack);
      }
    });
    // Lanes whose three channels are all 0 or NaN add nothing, so f = (0, NaN, 0) does not reach
    // L.
    const vbool adds = visible & !(zeroOrNaN(f.x) & zeroOrNaN(f.y) & zeroOrNaN(f.z));
    L += select(adds, f * radiance * (vfloat(1.0f) / wi.pdf), kBlack);
  });
}

// Background of the component rays that leave the scene: once per
// component and vertex, whatever lights the scene has.
vvec3f escapingRadiance(const MisPathTracer* self, const vvec2f& pixel, const DifferentialGeometry& hit,
                        const LightPath& lp, const Scene* scene, const Vertex& v, uint32_t c, const vint& kind,
                        const vbool& leaving) {
  // The background image takes precedence over the backplate, and environment lights fill only the
  // lanes that neither of them claims.
  const TracerCommon& t = self->common;
  const vvec3f& wi = v.samples[c].v;
  const vfloat pc = v.samples[c].pdf;
  // The path has kept the camera ray's direction up to this vertex and the component transmits, so
  // the background is seen through the surface.
  const vbool crossing = hasKind(kind, BRDF_TRANSMISSION) & lp.straightPath;
  vvec3f E(kBlack);
  vbool covered(false), imageLanes(false);
  if (t.backplate) E = t.backplate->eval(t.backplate, hit.P, -wi, crossing, covered, leaving);
  if (t.backgroundImage) {
    imageLanes = leaving & crossing;
    // Replaces the backplate's colour in these lanes instead of adding to it.
    if (any(imageLanes)) maskedAssign(imageLanes, E, backgroundPixel(t.backgroundImage, pixel, true, imageLanes));
  }
  const vbool envLanes = leaving & !imageLanes & !covered;
  if (any(envLanes) && scene->numEnvLights != 0) {
    // Without portals the density stays 0 and plays no part in the choice of lanes. With them, a
    // lane needs a positive portal density to receive any environment light.
    vfloat portalPdf(0.0f);
    vbool through(true);
    if (scene->numPortals != 0)
      portalPdf = portalPdfAlong(scene, hit, wi, t.epsilon, lp.ray.time, int32_t(lp.depth), envLanes, through);
    const vbool specular = hasKind(kind, BRDF_SPECULAR);
    for (uint32_t e = 0; e < scene->numEnvLights; ++e) {
      const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(scene->envLights[e]);
      // Specular lanes are left out of the density query and admitted by their kind instead. Light
      // sampling cannot reproduce their direction, so they take weight 1 below.
      const vfloat pl = env->base.pdf(&env->base, hit, wi, envLanes & !specular);
      const vbool take =
          envLanes & (specular | !zeroOrNaN(pl)) & (scene->numPortals == 0 ? vbool(true) : (portalPdf > vfloat(0.0f)));
      if (none(take)) continue;
      const vfloat w = select(specular, vfloat(1.0f), powerHeuristicByReciprocal(pc, pl, portalPdf));
      E += select(take, w * env->Le(env, -wi, take), kBlack);
    }
  }
  return E;
}

// Step 5: what the component rays find (weighted), and which lanes'
// chosen ray ended on a light.
void gatherComponentRays(const MisPathTracer* self, const vvec2f& pixel, const DifferentialGeometry& hit,
                         const LightPath& lp, const Scene* scene, ScratchPad* scratch, const Vertex& v,
                         const vbool& alive, vvec3f& L, vbool& endedOnLight) {
  // Grouping by slot is needed because component c stands for a different BRDF in each slot, and
  // slots can differ in their number of components.
  foreachUnique(alive, v.slot, [&](int32_t k, const vbool& slotLanes) {
    const CompositedBRDF& brdf = scratch->compositedBRDFs[k];
    for (uint32_t c = 0; c < brdf.numBrdfs; ++c) {
      const vfloat pc = v.samples[c].pdf;
      // NaN fails this compare as well, so the division by pc below only sees positive densities.
      const vbool lanes = slotLanes & (pc > vfloat(0.0f));
      if (none(lanes)) continue;
      const RTCRay& ray = scratch->componentRays[c];
      const vint kind = scratch->componentKinds[c];
      const vvec3f& wi = v.samples[c].v;
      const vfloat rcpPc = vfloat(1.0f) / pc;
      const vbool leaving = lanes & (ray.geomID < vint(0)) & !scratch->escapeHandled[c];
      if (any(leaving)) {
        // The mark keeps a component's background from being added twice at one vertex. The vertex
        // overload clears it before each gathering.
        scratch->escapeHandled[c] |= leaving;
        const vvec3f E = escapingRadiance(self, pixel, hit, lp, scene, v, c, kind, leaving);
        L += select(leaving, v.values[c] * E * rcpPc, kBlack);
      }
      const vbool hitting = lanes & (ray.geomID >= vint(0));
      if (none(hitting)) continue;
      const vbool specular = hasKind(kind, BRDF_SPECULAR);
      // A lane's ray lies on one light: its entries of the light list in
      // list order, each counted as the walk over the list would.
      const vptr<Light> struck = hitLightOf(scene, ray, hitting);
      foreachUnique(hitting & (struck != vptr<Light>(nullptr)), struck, [&](Light* light, const vbool& onLight) {
        foreachListedAreaLight(self->common.sampler, light, [&](uint32_t) {
          // Set before the facing test: a chosen ray that meets the back of a light ends there
          // too, although it adds nothing.
          endedOnLight |= onLight & (v.chosen == vint(int32_t(c)));
          DifferentialGeometry ldg;
          scene->postIntersect(scene, ray, ldg, onLight);
          const vbool front = onLight & !(dot(ldg.Ng, wi) >= vfloat(0.0f));
          if (none(front)) return;
          const AreaLight* area = reinterpret_cast<const AreaLight*>(light);
          // Specular lanes keep weight 1. In the others, the density with which light sampling
          // would have picked the struck point is weighed against pc.
          vfloat w(1.0f);
          const vbool weighted = front & !specular;
          if (any(weighted)) {
            const vfloat pl = area->areaPdf(area, hit, ldg, ray.primID, weighted);
            maskedAssign(weighted, w, powerHeuristicByReciprocal(pc, pl));
          }
          const vvec3f E = w * area->Le(area, ldg, wi, vbool(false), front);
          L += select(front, v.values[c] * E * rcpPc, kBlack);
        });
      });
    }
  });
}

// The chosen component's ray of each lane.
void chosenRay(const ScratchPad* scratch, const Vertex& v, const vbool& lanes, RTCRay& out) {
  // Builds one packet whose lanes may come from different components: with chosen = (0, 2, 0, 1)
  // they copy from rays 0, 2, 0 and 1. Lanes outside the mask keep what out already held, so the
  // caller fills it first.
  const vint& chosen = v.chosen;
  for (uint32_t c = 0; c < v.components; ++c) {
    const vbool m = lanes & (chosen == vint(int32_t(c)));
    if (none(m)) continue;
    const RTCRay& r = scratch->componentRays[c];
    maskedAssign(m, out.org, r.org);
    maskedAssign(m, out.dir, r.dir);
    maskedAssign(m, out.tnear, r.tnear);
    maskedAssign(m, out.tfar, r.tfar);
    maskedAssign(m, out.time, r.time);
    maskedAssign(m, out.mask, r.mask);
    maskedAssign(m, out.Ng, r.Ng);
    maskedAssign(m, out.u, r.u);
    maskedAssign(m, out.v, r.v);
    maskedAssign(m, out.geomID, r.geomID);
    maskedAssign(m, out.primID, r.primID);
    maskedAssign(m, out.instID, r.instID);
  }
}

} // namespace

vvec3f MisPathTraceIntegrator_Li(const MisPathTracer* self, const vvec2f& pixel, DifferentialGeometry hit,
                                 LightPath& lp, const Scene* scene, const PrecomputedSample& sample, vint& rays,
                                 ScratchPad* scratch, const vbool& active) {
  // The result is the light leaving this hit, not scaled by lp.throughput; the caller applies its
  // own value and density. Surfaces start at depth 1, so with maxDepth 2 two vertices are shaded
  // and the third returns black.
  const TracerCommon& t = self->common;
  // 1. Termination: depth, then the throughput test (NaN stops).
  if (int64_t(lp.depth) > int64_t(uint32_t(t.maxDepth)) || (t.maxDepth < 0)) return kBlack;
  // The brightest channel decides, and the compare is strict: with minContribution 0 a path whose
  // throughput is black still stops.
  const vbool alive = active & (vfloat(t.minContribution) < maxComponent(lp.throughput));
  if (none(alive)) return kBlack;

  // 2. Materials into the scratch pad; normals face the incoming ray.
  if (!hit.material) return kBlack;
  Vertex v;
  v.slot = vint(0);
  int32_t count = 0;
  renderer_fill_materials(scratch, scene, lp, hit, v.slot, count, alive);
  if (count == 0) return kBlack;
  // Both normals turn on the sign of the geometric one, so they flip together. This has to precede
  // the sampling and the light tests, which rely on the side they face.
  const vbool back = alive & (dot(hit.Ng, lp.ray.dir) > vfloat(0.0f));
  maskedAssign(back, hit.Ng, -hit.Ng);
  maskedAssign(back, hit.Ns, -hit.Ns);
  v.wo = -lp.ray.dir;

  // 3. Every component sampled and traced; one continues the path.
  v.components = 0;
  // Slots with 1 and 3 components give 3. Entries 1 and 2 are then still defined for the first
  // slot's lanes, with density 0 from the loop below.
  for (int32_t k = 0; k < count; ++k) v.components = std::max(v.components, scratch->compositedBRDFs[k].numBrdfs);
  for (uint32_t c = 0; c < v.components; ++c) {
    v.samples[c].v = kBlack;
    v.samples[c].pdf = vfloat(0.0f);
    v.values[c] = kBlack;
  }
  v.chosen = vint(0);
  v.selectProbability = vfloat(0.0f);
  v.anySideLighting = vbool(false);
  v.skipLightSampling = vbool(true);
  // Depth 1 uses offset 0, and the depth test above keeps the offset at maxDepth - 1 or less, so
  // each vertex reads its own sample dimensions.
  const int32_t dim = int32_t(lp.depth) - 1;
  const vvec2f& s2 = sample.samples2D[t.firstBounceDim2 + dim];
  const vfloat& s1 = sample.samples1D[t.firstBounceDim1 + dim];
  // The sampling writes its values in every lane: each slot's lanes are
  // taken from a copy of their own.
  // The sampling reads and writes only the slot's own components.
  foreachUnique(alive, v.slot, [&](int32_t k, const vbool& lanes) {
    vvec3f values[maxComponents];
    Sample3f samples[maxComponents];
    for (uint32_t c = 0; c < scratch->compositedBRDFs[k].numBrdfs; ++c)
      values[c] = v.values[c], samples[c] = v.samples[c];
    const vint chosen =
        CompositedBRDF__sample(scratch->compositedBRDFs[k], v.wo, hit, scene, values, scratch->componentKinds,
                               v.anySideLighting, v.skipLightSampling, scratch->componentRays, t.epsilon, lp.ray.time,
                               samples, v.selectProbability, s2, s1, vint(int32_t(lp.depth)), lanes);
    for (uint32_t c = 0; c < scratch->compositedBRDFs[k].numBrdfs; ++c) {
      maskedAssign(lanes, v.values[c], values[c]);
      maskedAssign(lanes, v.samples[c].v, samples[c].v);
      maskedAssign(lanes, v.samples[c].pdf, samples[c].pdf);
    }
    maskedAssign(lanes, v.chosen, chosen);
  });
  // The pad outlives the vertex: marks left from an earlier one would hide the rays that escape
  // here.
  for (uint32_t c = 0; c < v.components; ++c) maskedAssign(alive, scratch->escapeHandled[c], vbool(false));

  // 4, 5. Light sampling and what the component rays find.
  vvec3f L(kBlack);
  estimateDirect(self, hit, lp, scene, sample, rays, scratch, v, alive, L);
  // Lanes set here must not bounce, since the emission their chosen ray met is already part of L.
  vbool endedOnLight(false);
  gatherComponentRays(self, pixel, hit, lp, scene, scratch, v, alive, L, endedOnLight);

  // 6. Continuation along the chosen component.
  vvec3f value(kBlack), wi(kBlack);
  vfloat pc(0.0f);
  vint kind(0);
  // Lanes may have chosen different components, so the arrays are folded into one value,
  // direction, density and kind per lane.
  for (uint32_t c = 0; c < v.components; ++c) {
    const vbool m = alive & (v.chosen == vint(int32_t(c)));
    if (none(m)) continue;
    maskedAssign(m, value, v.values[c]);
    maskedAssign(m, wi, v.samples[c].v);
    maskedAssign(m, pc, v.samples[c].pdf);
    maskedAssign(m, kind, scratch->componentKinds[c]);
  }
  const vbool continuing = alive & !(pc <= vfloat(0.0f));
  // Only the continuing lanes of the next ray are read below. Where every
  // slot has one component they are those of its ray in the pad, read in
  // place, unless the ground pass may trace through the pad first.
  RTCRay merged;
  const RTCRay* chosenRays = &scratch->componentRays[0];
  if (v.components > 1 || t.base.groundActive) {
    // The incoming ray serves as filler: chosenRay overwrites the continuing lanes, and the others
    // still hold defined values.
    merged = lp.ray;
    chosenRay(scratch, v, continuing, merged);
    chosenRays = &merged;
  }
  const RTCRay& next = *chosenRays;
  const vbool missed = continuing & (next.geomID < vint(0));
  // The ground below a vertex above it, on a copy of the path; its
  // colour at most 1 a channel.
  const vbool ground =
      t.base.groundActive ? missed & !(hit.P.z <= vfloat(0.0f)) & !(wi.z >= vfloat(0.0f)) : vbool(false);
  if (any(ground)) {
    // groundHit writes position and normals only in its lanes, so the other lanes keep those of
    // the current hit.
    DifferentialGeometry g = hit;
    groundHit(g, t.base.groundMaterial, hit.P, wi, ground);
    // Depth is shared by all lanes and some may still bounce, so raising it on lp itself would
    // disturb them.
    LightPath copy = lp;
    setRay(copy.ray, g.P, wi, vfloat(0.0f), vfloat(INFINITY), lp.ray.time, vint(int32_t(lp.depth) + 1), ground);
    copy.depth = lp.depth + 1;
    maskedAssign(ground, copy.throughput, lp.throughput * value);
    maskedAssign(ground, copy.skipEmission, vbool(true));
    maskedAssign(ground, copy.straightPath, lp.straightPath & sameDirection(wi, lp.ray.dir));
    // Alpha belongs to the camera path; what the ground reports for it at a later vertex is
    // dropped.
    vfloat discarded(0.0f);
    const vvec3f r = LiMatteObject(self, copy, pixel, g, scene, sample, discarded, rays, scratch, ground);
    // With value 0.5, density 1 and selection probability 0.5, a ground result of 3 is cut to 1
    // and adds 0.5 * 1 / 0.5 = 1.
    L += select(ground, value * min(r, vvec3f(vfloat(1.0f))) * (vfloat(1.0f) / (pc * v.selectProbability)), kBlack);
  }
  const vbool onLight = continuing & !missed & endedOnLight;
  const vbool absorbing = onLight & absorbs(lp.medium);
  if (any(absorbing)) maskedAssign(absorbing, L, L * attenuation(lp.medium, next.tfar));
  const vbool bouncing = continuing & !missed & !endedOnLight;
  if (none(bouncing)) return L;

  DifferentialGeometry nextHit;
  scene->postIntersect(scene, next, nextHit, bouncing);
  // lp.ray still names the geometry of this vertex, so the medium has to change before the ray is
  // rewritten below. It also has to change before the absorption, which applies to the segment the
  // new medium fills.
  foreachUnique(bouncing & hasKind(kind, BRDF_TRANSMISSION), lp.ray.geomID, [&](int32_t g, const vbool& lanes) {
    const Instance* geometry = scene->getGeometry(scene, uint32_t(g));
    if (geometry && geometry->material) geometry->material->selectNextMedium(geometry->material, lp.medium, lanes);
  });
  const vbool attenuated = bouncing & absorbs(lp.medium);
  // value feeds both the throughput and the returned sum, so both are dimmed. A transmission of
  // 0.5 over a distance of 2 leaves 0.25.
  if (any(attenuated)) maskedAssign(attenuated, value, value * attenuation(lp.medium, next.tfar));
  rays += select(bouncing, vint(1), vint(0));

  // Saved because setRay overwrites the direction that the straightness test compares with.
  const vvec3f oldDir = lp.ray.dir;
  // The hit's instance stays on the ray: the next vertex's material fill
  // finds instanced geometry through it.
  setRay(lp.ray, nextHit.P, wi, vfloat(t.epsilon) * nextHit.epsScale, next.tfar, lp.ray.time, lp.ray.mask, bouncing);
  // setRay has reset the ids to -1; the next vertex needs geomID to find the geometry whose medium
  // it may enter or leave.
  maskedAssign(bouncing, lp.ray.geomID, next.geomID);
  maskedAssign(bouncing, lp.ray.instID, next.instID);
  lp.depth += 1;
  maskedAssign(bouncing, lp.ray.mask, vint(int32_t(lp.depth)));
  maskedAssign(bouncing, lp.straightPath, lp.straightPath & sameDirection(wi, oldDir));
  // Holds the product of the values alone. Densities and selection probabilities are divided out
  // as each result returns.
  maskedAssign(bouncing, lp.throughput, lp.throughput * value);
  maskedAssign(bouncing, lp.skipEmission, vbool(false));
  // This call refills the pad, so next, which may point into it, must not be read afterwards. The
  // sum below uses only locals of this vertex.
  const vvec3f R = MisPathTraceIntegrator_Li(self, pixel, nextHit, lp, scene, sample, rays, scratch, bouncing);
  L += select(bouncing, R * value * (vfloat(1.0f) / (pc * v.selectProbability)), kBlack);
  return L;
}

// A lane that misses gets the background, one that hits a light shows its emission, and the rest
// return what the vertex overload finds. Alpha is 1 for a hit and 0 for a miss, unless the ground
// pass changes it.
vvec3f MisPathTraceIntegrator_Li(const MisPathTracer* self, const vvec2f& pixel, LightPath& lp, const Scene* scene,
                                 const PrecomputedSample& sample, vint& rays, vfloat& alpha, ScratchPad* scratch,
                                 const vbool& active) {
  const TracerCommon& t = self->common;
  rtcIntersect4(active, scene->scene, lp.ray);
  rays += select(active, vint(1), vint(0));
  maskedAssign(active, alpha, vfloat(1.0f));
  const vvec3f wo = -lp.ray.dir;
  vvec3f L(kBlack);

  const vbool missed = active & (lp.ray.geomID < vint(0));
  if (any(missed)) {
    maskedAssign(missed, alpha, vfloat(0.0f));
    if (t.backplate) {
      vbool covered(false);
      const vvec3f plate = t.backplate->eval(t.backplate, lp.ray.org, wo, vbool(true), covered, missed);
      maskedAssign(missed, L, plate);
      // Environment light is added only where the plate reports no cover.
      const vbool uncovered = missed & !covered;
      if (any(uncovered)) L += environmentRadiance(scene, wo, uncovered);
    } else if (t.backgroundImage) {
      maskedAssign(missed, L, backgroundPixel(t.backgroundImage, pixel, true, missed));
    } else {
      L += environmentRadiance(scene, wo, missed);
    }
    // The ground's light goes on top of the background already in L, and alpha is handed over so
    // that the ground can set its own coverage.
    if (t.base.groundActive) {
      const vbool ground = seesGround(lp.ray.org, wo, missed);
      if (any(ground)) {
        DifferentialGeometry g;
        groundHit(g, t.base.groundMaterial, lp.ray.org, wo, ground);
        // The ground counts as the path's first vertex, and its sample dimensions follow from the
        // depth.
        lp.depth = 1;
        L += select(ground, LiMatteObject(self, lp, pixel, g, scene, sample, alpha, rays, scratch, ground), kBlack);
      }
    }
  }
  const vbool hit = active & !missed;
  if (none(hit)) return L;

  DifferentialGeometry dg;
  // Cleared first, so that a hit for which no light is written reads as an ordinary surface.
  dg.material = nullptr;
  dg.light = vptr<AreaLight>(nullptr);
  scene->postIntersect(scene, lp.ray, dg, hit);
  const vbool emitting = hit & (dg.light != vptr<AreaLight>(nullptr));
  foreachUnique(emitting, dg.light, [&](AreaLight* light, const vbool& lanes) {
    // A light seen from behind adds nothing, yet its lane is still kept from bouncing.
    const vbool front = lanes & !(dot(dg.Ng, lp.ray.dir) >= vfloat(0.0f));
    if (any(front)) L += select(front, light->Le(light, dg, wo, vbool(true), front), kBlack);
  });
  const vbool bouncing = hit & !emitting;
  if (none(bouncing)) return L;
  lp.depth = 1;
  // Assigning loses nothing, as L is still 0 in lanes that hit a surface without emission.
  maskedAssign(bouncing, L, MisPathTraceIntegrator_Li(self, pixel, dg, lp, scene, sample, rays, scratch, bouncing));
  return L;
}

ZELVIN_KERNEL_END
