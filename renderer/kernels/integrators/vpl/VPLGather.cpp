// The gathering core: BRDF samples and light samples at a hit, direct
// light and sampled light hits, virtual lights and path continuation.

#include "core/embree/EmbreeAdapter.h"
#include "core/image/Image.h"
#include "core/renderer/MaterialFill.h"
#include "core/scene/Instance.h"
#include "core/scene/Scene.h"
#include "core/simd/vmath.h"
#include "integrators/BackgroundPixel.h"
#include "integrators/HitLights.h"
#include "integrators/LightSampling.h"
#include "integrators/vpl/VPLGather.h"
#include "integrators/vpl/VPLHelpers.h"
#include "lights/Backplate.h"
#include "lights/PortalLight.h"
#include "materials/Material.h"

// Estimates the light leaving a surface hit for four rays at once, one per SIMD lane, with masks
// marking the lanes that take part. VPL_Li sets up one Gathering per call, and the phases run in a
// fixed order because the first fills the sample rows, ray hits and counts that the later ones
// read. Direct light is added to the shared sum L first. Then visitSamples sends rough samples to
// the stored virtual lights and the others to continuePath, which calls VPL_Li again one level
// deeper. Rows sit in the Gathering, but their rays and kinds sit in the scratch pad, so a nested
// call on the same pad overwrites those.
ZELVIN_KERNEL_BEGIN

namespace {

// One row of BRDF samples, stored per lane. Lanes of a row may come from different components,
// because each lane packs its valid samples without gaps. Row b belongs with componentRays[b],
// componentKinds[b] and escapeHandled[b] in the pad.
struct BrdfSample {
  vint component;
  vfloat roughness;
  Sample3f direction;
  vvec3f value;
  vfloat weight;
  vfloat lightHit;
};

// The state that the phases of one VPL_Li call share. The reference members point at the caller's
// objects, so rayCount grows there and a Gathering must not outlive the call. VPL_Li initialises
// the members up to wo by position, so their order must match that list.
struct Gathering {
  const VPL* self;
  const Scene* scene;
  const PrecomputedSample* const* samples;
  ScratchPad* pad;
  const vvec2f& pixel;
  DifferentialGeometry& dg;
  LightPath& path;
  vint& rayCount;
  uint32_t depth;
  vint composite;
  vvec3f wo;
  BrdfSample rows[maxComponents] = {};
  vint count = vint(0);
  vfloat weightSum = vfloat(0.0f);
  vbool transmission = vbool(false);
  vbool allSpecular = vbool(true);
  // The row to visit below the first hit, with its selection probability next to it. pending
  // counts the rows still to visit and starts at 1, which is what the deeper levels need; the
  // first hit replaces it with count.
  vint current = vint(0);
  vfloat selection = vfloat(0.0f);
  vint pending = vint(1);
  vvec3f L = vvec3f(vfloat(0.0f));
};

} // namespace

// Lanes are grouped by the portal they hit, so each portal computes its density once for its
// group. A miss, an index outside the portal slots or an empty slot leaves the density at 0, which
// callers treat as no portal.
vfloat VPL_portalDensity(const Scene* scene, const RTCRay& ray, const vbool& lanes) {
  vfloat density(0.0f);
  foreachUnique(lanes, ray.geomID, [&](int32_t id, const vbool& same) {
    if (id < 0 || id >= kScenePortalSlots || !scene->portals[id]) return;
    DifferentialGeometry hit{};
    PortalLight__postIntersect(scene->portals[id], ray, hit, same);
    maskedAssign(same, density, hit.portalPdf);
  });
  return density;
}

namespace {

// Tests only for a non-zero value. Callers that must also reject NaN add an isnan test or a
// comparison that NaN fails.
vbool usable(const vfloat& p) { return vplNonZero(p); }

// Phase 1: one sample per BRDF component, its ray traced.
void sampleBrdfs(Gathering& g, vbool& active) {
  const VPL* self = g.self;
  const PrecomputedSample& set = *g.samples[0];
  const uint32_t d = g.depth;
  // Each depth has its own sample dimension, counted from 1: depth 1 reads the first gather entry
  // and depth 3 the third. A depth of 0 would read the entry before the range.
  const vvec2f s2 = set.samples2D[self->gatherSample2D + int32_t(d) - 1];
  const vfloat u1 = set.samples1D[self->gatherSample1D + int32_t(d) - 1];
  const vvec2f glossySample = g.samples[1]->samples2D[0];
  foreachUnique(active, g.composite, [&](int32_t composite, const vbool& lanes) {
    const CompositedBRDF& brdfs = g.pad->compositedBRDFs[composite];
    for (uint32_t c = 0; c < brdfs.numBrdfs; ++c) {
      const BRDF* brdf = brdfs.brdfs[c];
      // Glossy means a factor strictly between epsilon and 1. At the first hit such a component
      // takes its 2D sample from the second sample set; a factor of 1, or any deeper hit, takes it
      // from the main set.
      const vfloat roughness = brdf->factor;
      // NaN counts as glossy.
      const vbool notGlossy = (roughness <= vfloat(self->epsilon)) | (roughness >= vfloat(1.0f));
      const vbool glossy = d == 1 ? !notGlossy : vbool(false);
      Sample3f wi;
      wi.v = vvec3f(vfloat(0.0f));
      wi.pdf = vfloat(0.0f);
      const vvec3f value = brdf->sample(brdf, g.wo, g.dg, wi, select(glossy, glossySample, s2), lanes);
      // The sample's importance is its value times the path throughput, summed over the channels
      // and divided by the density. Requiring a positive density keeps the reciprocal below finite
      // for normal inputs, and the bound on t also rejects NaN, which fails the comparison.
      const vfloat t = dot(value, g.path.throughput);
      const vbool valid = lanes & (wi.pdf > vfloat(0.0f)) & usable(t) & (abs(t) < vfloat(kVplInfinity)) &
                          (wi.v.y > vfloat(-1.0f)) & (wi.v.y < vfloat(1.0f));
      if (none(valid)) continue;
      const vfloat weight = t * rcp(wi.pdf);
      // Each lane appends at its own count. If lane 0 accepts components 0 and 2 while lane 1
      // accepts only 2, lane 0 fills rows 0 and 1 and lane 1 fills row 0, so component and kind
      // have to be stored per lane.
      for (int lane = 0; lane < 4; ++lane) {
        if (!valid[lane]) continue;
        const int32_t b = g.count[lane];
        BrdfSample& row = g.rows[b];
        row.component[lane] = int32_t(c);
        row.roughness[lane] = roughness[lane];
        row.direction.v.x[lane] = wi.v.x[lane];
        row.direction.v.y[lane] = wi.v.y[lane];
        row.direction.v.z[lane] = wi.v.z[lane];
        row.direction.pdf[lane] = wi.pdf[lane];
        row.value.x[lane] = value.x[lane];
        row.value.y[lane] = value.y[lane];
        row.value.z[lane] = value.z[lane];
        row.weight[lane] = weight[lane];
        row.lightHit[lane] = 0.0f;
        g.pad->componentKinds[b][lane] = int32_t(brdf->type);
        g.count[lane] = b + 1;
      }
      maskedAssign(valid, g.weightSum, g.weightSum + weight);
      // Both flags steer sampleLights. A transmitting sample lets lights behind the surface count,
      // and a lane whose accepted samples are all specular skips light sampling.
      if (brdf->type & BRDF_TRANSMISSION) g.transmission = g.transmission | valid;
      if (!(brdf->type & BRDF_SPECULAR)) g.allSpecular = g.allSpecular & !valid;
    }
  });
  // Trace each row's ray for the lanes that filled it.
  for (int b = 0; b < int(maxComponents); ++b) {
    // Rows are filled without gaps, so the first row that no lane reached ends the loop.
    const vbool lanes = active & (g.count > vint(b));
    if (none(lanes)) break;
    RTCRay& ray = g.pad->componentRays[b];
    ray = vplRay(g.dg.P, g.rows[b].direction.v, vfloat(self->epsilon) * g.dg.epsScale, vfloat(kVplInfinity),
                 g.path.ray.time, vint(int32_t(d) + 1));
    rtcIntersect4(lanes, g.scene->scene, ray);
    maskedAssign(lanes, g.rayCount, g.rayCount + vint(1));
  }
  const vbool any = active & (g.weightSum > vfloat(0.0f));
  // The first hit visits every row, so nothing is left to chance and the selection probability is
  // 1. Deeper hits follow a single row to keep the path from branching.
  if (d == 1) {
    maskedAssign(any, g.selection, vfloat(1.0f));
    maskedAssign(any, g.pending, g.count);
  } else {
    for (int lane = 0; lane < 4; ++lane) {
      if (!any[lane]) continue;
      const int32_t n = g.count[lane];
      const float sum = g.weightSum[lane];
      float cdf = 0.0f;
      int32_t b = 0;
      // Picks a row in proportion to its weight. With weights 1 and 3 and u1 = 0.5, the sum after
      // row 0 is 0.25, so row 1 is taken with selection 0.75. The last row is taken without a
      // test, so rounding in the running sum cannot push b past the end.
      for (; b < n - 1; ++b) {
        cdf += g.rows[b].weight[lane] / sum;
        if (u1[lane] <= cdf) break;
      }
      g.current[lane] = b;
      g.selection[lane] = g.rows[b].weight[lane] / sum;
    }
  }
  // Clears lanes without a usable sample in the caller's mask too, since active is passed by
  // reference. Later phases may therefore divide by selection.
  active = active & (g.weightSum > vfloat(0.0f)) & usable(g.selection) & !isnan(g.selection);
}

// The composited BRDF's value for a light sample (delta lights: only the
// components rougher than 0.95, unweighted; else each component weighted
// against its own sampling).
vvec3f lightSampleBrdf(const Gathering& g, const Light* light, const Sample3f& wi, const vfloat& otherPdf,
                       const vbool& lanes) {
  vvec3f f(vfloat(0.0f));
  foreachUnique(lanes, g.composite, [&](int32_t composite, const vbool& same) {
    const CompositedBRDF& brdfs = g.pad->compositedBRDFs[composite];
    for (uint32_t c = 0; c < brdfs.numBrdfs; ++c) {
      const BRDF* brdf = brdfs.brdfs[c];
      if (light->isDelta) {
        // Written as a negated comparison so that a NaN factor counts as rough.
        const vbool rough = same & !(brdf->factor <= vfloat(kVplDeltaFactor));
        if (any(rough)) maskedAssign(rough, f, f + brdf->eval(brdf, g.wo, g.dg, wi.v, rough));
        continue;
      }
      // A component that could not have sampled this direction has density 0 and is left out. The
      // weight is taken per component because each one also draws its own sample, which
      // sampledLightHits weights with that component's density.
      const vfloat p = brdf->pdf(brdf, g.wo, g.dg, wi, same);
      const vbool sampled = same & usable(p) & !isnan(p);
      if (none(sampled)) continue;
      const vfloat w = powerHeuristicByReciprocal(wi.pdf, p, otherPdf);
      maskedAssign(sampled, f, f + brdf->eval(brdf, g.wo, g.dg, wi.v, sampled) * w);
    }
  });
  return f;
}

// Phases 1 and 2 for the light slots of the sample set.
void sampleLights(Gathering& g, const vbool& active) {
  const VPL* self = g.self;
  const Scene* scene = g.scene;
  const PrecomputedSample& set = *g.samples[0];
  const vbool lightLanes = active & !g.allSpecular;
  if (none(lightLanes)) return;
  const vfloat e = vfloat(self->epsilon) * g.dg.epsScale;
  const vint mask(int32_t(g.depth));
  foreachTracedSlot(self->cameraSampler, set, g.dg.P, lightLanes, [&](uint32_t i) {
    const Light* light = set.lights[i];
    if (!light) return;
    Sample3f wi;
    vfloat distance, otherPdf;
    vvec3f Le = sampleLightSlot(self->cameraSampler, set, i, scene, g.dg, SecondStep::withEnvironment, wi, distance,
                                otherPdf, lightLanes);
    // For a light with this type bit in a scene with portals, the direction has to pass through a
    // portal. The portal's density replaces otherPdf and enters the weight later; a miss gives 0,
    // which blackens Le and saves the shadow ray.
    if ((light->lightType & 8) && scene->numPortals != 0) {
      RTCRay portalRay = vplRay(g.dg.P, wi.v, e, vfloat(kVplInfinity), g.path.ray.time, mask);
      rtcIntersect4(lightLanes, scene->portalScene, portalRay);
      otherPdf = VPL_portalDensity(scene, portalRay, lightLanes & (portalRay.geomID >= vint(0)));
      Le = select(usable(otherPdf) & !isnan(otherPdf), Le, vvec3f(vfloat(0.0f)));
    }
    // Without a transmitting sample, directions below the shading normal cannot contribute, so no
    // shadow ray is spent on them.
    const vbool shadow = lightLanes & vplNotBlack(Le) & (g.transmission | (dot(g.dg.Ns, wi.v) > vfloat(0.0f)));
    if (none(shadow)) return;
    // The ray starts e away from the surface and stops e short of the light, so neither the
    // surface nor the light's own geometry blocks it. The geomID stays negative when nothing was
    // hit.
    RTCRay ray = vplRay(g.dg.P, wi.v, e, distance - e, g.path.ray.time, mask);
    rtcOccluded4(shadow, scene->scene, ray);
    maskedAssign(shadow, g.rayCount, g.rayCount + vint(1));
    const vbool visible = shadow & (ray.geomID < vint(0));
    if (none(visible)) return;
    const vvec3f f = lightSampleBrdf(g, light, wi, otherPdf, visible);
    const vbool lit = visible & vplNotBlack(f);
    maskedAssign(lit, g.L, g.L + f * Le * rcp(wi.pdf));
  });
}

// What an escaped BRDF sample sees: backplate or image where the path
// still runs straight through transmission, then the environment lights
// weighted against their own sampling and the portals.
vvec3f escapedBackground(Gathering& g, int b, const vbool& escaped) {
  const VPL* self = g.self;
  const Scene* scene = g.scene;
  const BrdfSample& row = g.rows[b];
  const vint kind = g.pad->componentKinds[b];
  // Backplate and image are meant to be seen directly, so they apply only where the path has not
  // bent and this sample passes through the surface.
  const vbool seen = g.path.straightPath & ((kind & vint(int32_t(BRDF_TRANSMISSION))) != vint(0));
  vvec3f B(vfloat(0.0f));
  vbool remaining = escaped;
  if (self->backplate) {
    vbool covered(false);
    B = self->backplate->eval(self->backplate, g.dg.P, -row.direction.v, seen, covered, escaped);
    remaining = remaining & !covered;
  }
  // The image replaces whatever the backplate gave in these lanes and takes them out of remaining,
  // so no environment light is added on top.
  if (self->backgroundImage) {
    const vbool image = escaped & seen;
    if (any(image)) {
      B = select(image, backgroundPixel(self->backgroundImage, g.pixel, true, image), B);
      remaining = remaining & !image;
    }
  }
  if (none(remaining)) return B;
  vfloat portalPdf(0.0f);
  if (scene->numPortals != 0) {
    RTCRay ray = vplRay(g.dg.P, row.direction.v, vfloat(self->epsilon) * g.dg.epsScale, vfloat(kVplInfinity),
                        g.path.ray.time, vint(int32_t(g.depth)));
    rtcIntersect4(remaining, scene->portalScene, ray);
    // With portals in the scene, the environment is reachable only through one: a ray that misses
    // them all gets black. Lanes already covered by the backplate or image are no longer in
    // remaining and keep their colour.
    const vbool missed = remaining & (ray.geomID < vint(0));
    B = select(missed, vvec3f(vfloat(0.0f)), B);
    remaining = remaining & !missed;
    portalPdf = VPL_portalDensity(scene, ray, remaining);
    remaining = remaining & usable(portalPdf) & !isnan(portalPdf);
  }
  const vbool specular = (kind & vint(int32_t(BRDF_SPECULAR))) != vint(0);
  for (uint32_t i = 0; i < scene->numEnvLights; ++i) {
    const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(scene->envLights[i]);
    vfloat w(1.0f);
    vbool lanes = remaining;
    // Specular samples keep weight 1, because sampleLights cannot stand in for their direction.
    // Other samples share the result with light sampling and are dropped where the light's density
    // is 0 or NaN.
    const vbool weighted = remaining & !specular;
    if (any(weighted)) {
      const vfloat pE = env->base.pdf(&env->base, g.dg, row.direction.v, weighted);
      lanes = lanes & !(weighted & !(usable(pE) & !isnan(pE)));
      w = select(weighted, powerHeuristicByReciprocal(row.direction.pdf, pE, portalPdf), w);
    }
    if (none(lanes)) continue;
    maskedAssign(lanes, B, B + env->Le(env, -row.direction.v, lanes) * w);
  }
  return B;
}

// Phase 2 after the light loop: BRDF samples whose rays escaped or hit a
// light that is not a delta light.
void sampledLightHits(Gathering& g, const vbool& active) {
  const Scene* scene = g.scene;
  // The pad still holds flags from earlier use, so they are cleared first. The loop over lights
  // can meet the same escaped row several times, and the flag ensures that its background is added
  // once.
  for (int b = 0; b < int(maxComponents); ++b) g.pad->escapeHandled[b] = vbool(false);
  // The lights the rows' rays hit, and the first that takes the escaping
  // rays' background: no other light adds anything.
  const PrecomputedSampler& sampler = g.self->cameraSampler;
  LightVisits visits(sampler, scene);
  for (int b = 0; b < int(maxComponents); ++b)
    visits.addHits(sampler, scene, g.pad->componentRays[b],
                   active & (g.count > vint(b)) & (g.rows[b].direction.pdf > vfloat(0.0f)));
  visits.visit(scene, [&](uint32_t l) {
    Light* light = scene->lights[l];
    // This return comes before the escape flags are set, so a delta light never uses up the
    // background; the first other light visited takes it.
    if (light->isDelta) return;
    for (int b = 0; b < int(maxComponents); ++b) {
      BrdfSample& row = g.rows[b];
      const vbool lanes = active & (g.count > vint(b)) & (row.direction.pdf > vfloat(0.0f));
      if (none(lanes)) continue;
      RTCRay& ray = g.pad->componentRays[b];
      vvec3f B(vfloat(0.0f));
      vfloat w(1.0f);
      const vbool escaped = lanes & (ray.geomID < vint(0)) & !g.pad->escapeHandled[b];
      if (any(escaped)) {
        g.pad->escapeHandled[b] = g.pad->escapeHandled[b] | escaped;
        B = escapedBackground(g, b, escaped);
      }
      const vbool hit = lanes & (ray.geomID >= vint(0));
      vbool front(false);
      if (any(hit)) {
        const vbool onLight = hit & scene->checkIfLightIsHit(scene, ray, vptr<Light>(light), hit);
        if (any(onLight)) {
          DifferentialGeometry h{};
          scene->postIntersect(scene, ray, h, onLight);
          // Set for both faces of the light. continuePath then ends the path there, even where the
          // back face adds nothing.
          maskedAssign(onLight, row.lightHit, vfloat(1.0f));
          // The geometric normal must oppose the ray for the emitting side to be seen.
          front = onLight & !(dot(h.Ng, row.direction.v) >= vfloat(0.0f));
          if (any(front)) {
            const AreaLight* area = reinterpret_cast<const AreaLight*>(light);
            const vbool specular = (g.pad->componentKinds[b] & vint(int32_t(BRDF_SPECULAR))) != vint(0);
            const vbool weighted = front & !specular;
            if (any(weighted)) {
              const vfloat pA = area->areaPdf(area, g.dg, h, ray.primID, weighted);
              w = select(weighted, powerHeuristicByReciprocal(row.direction.pdf, pA), w);
            }
            B = select(front, area->Le(area, h, row.direction.v, vbool(false), front), B);
          }
        }
      }
      const vbool adds = escaped | front;
      if (none(adds)) continue;
      // The weight w belongs to area light hits only, as escapedBackground has already weighted
      // its part. There is no division by selection, because this phase uses every row and not
      // just the selected one.
      maskedAssign(adds, g.L, g.L + B * row.value * (rcp(row.direction.pdf) * select(front, w, vfloat(1.0f))));
    }
  });
}

// The visited sample of every lane, gathered from the rows.
struct Visited {
  vint component, kind;
  vfloat roughness, pdf, lightHit;
  vvec3f dir, value;
  RTCRay ray;
};

// Copies lane by lane because each lane may read a different row. Lanes outside the mask keep
// zeros. The copy also lets the sample outlive the pad, which nested calls may overwrite.
Visited visit(const Gathering& g, const vint& index, const vbool& lanes) {
  Visited v;
  v.component = v.kind = vint(0);
  v.roughness = v.pdf = v.lightHit = vfloat(0.0f);
  v.dir = v.value = vvec3f(vfloat(0.0f));
  v.ray = vplRay(g.dg.P, v.dir, vfloat(0.0f), vfloat(0.0f), vfloat(0.0f), vint(0));
  for (int lane = 0; lane < 4; ++lane) {
    if (!lanes[lane]) continue;
    const int32_t b = index[lane];
    const BrdfSample& row = g.rows[b];
    const RTCRay& r = g.pad->componentRays[b];
    v.component[lane] = row.component[lane];
    v.kind[lane] = g.pad->componentKinds[b][lane];
    v.roughness[lane] = row.roughness[lane];
    v.pdf[lane] = row.direction.pdf[lane];
    v.lightHit[lane] = row.lightHit[lane];
    v.dir.x[lane] = row.direction.v.x[lane];
    v.dir.y[lane] = row.direction.v.y[lane];
    v.dir.z[lane] = row.direction.v.z[lane];
    v.value.x[lane] = row.value.x[lane];
    v.value.y[lane] = row.value.y[lane];
    v.value.z[lane] = row.value.z[lane];
    v.ray.tfar[lane] = r.tfar[lane];
    v.ray.geomID[lane] = r.geomID[lane];
    v.ray.primID[lane] = r.primID[lane];
    v.ray.instID[lane] = r.instID[lane];
    v.ray.Ng.x[lane] = r.Ng.x[lane];
    v.ray.Ng.y[lane] = r.Ng.y[lane];
    v.ray.Ng.z[lane] = r.Ng.z[lane];
    v.ray.u[lane] = r.u[lane];
    v.ray.v[lane] = r.v[lane];
  }
  // Only the hit fields come from the stored ray; origin, direction and time are rebuilt here. The
  // result describes a finished hit for postIntersect and is not traced again.
  v.ray.org = g.dg.P;
  v.ray.dir = v.dir;
  v.ray.time = g.path.ray.time;
  return v;
}

// The value of each lane's visited component for direction wi.
vvec3f componentValue(const Gathering& g, const Visited& v, const vvec3f& wi, const vbool& lanes) {
  vvec3f f(vfloat(0.0f));
  // A component index means something only within its composite, hence two levels of grouping.
  // Composites 0, 0, 1, 1 with components 0, 1, 0, 0 need three evaluations: two in the first
  // composite and one in the second.
  foreachUnique(lanes, g.composite, [&](int32_t composite, const vbool& same) {
    const CompositedBRDF& brdfs = g.pad->compositedBRDFs[composite];
    foreachUnique(same, v.component, [&](int32_t c, const vbool& both) {
      const BRDF* brdf = brdfs.brdfs[c];
      maskedAssign(both, f, brdf->eval(brdf, g.wo, g.dg, wi, both));
    });
  });
  return f;
}

// Phase 3, rough samples: the virtual lights of the two slots below the
// fill index, each clamped; deeper than the first hit divided by the
// sample's selection probability like the continuation.
void gatherVirtualLights(Gathering& g, const Visited& v, const vbool& lanes) {
  const VPL* self = g.self;
  // The clamp loosens as frames accumulate: the scale is 3 at iteration 4 and 10 at iteration 95.
  // Early images stay calm, while the energy lost to clamping shrinks over time.
  const float clampScale = sqrtf(float(self->base.iteration + 5));
  const vfloat eps(self->epsilon);
  const vfloat share = g.depth > 1 ? rcp(g.selection) : vfloat(1.0f);
  for (int i = 1; i <= 2; ++i) {
    // A fill index of 256 reads slots 255 and 254, and 2 reads slots 1 and 0. Slots outside the
    // store are skipped.
    const int32_t slot = self->fillIndex - i;
    if (slot < 0 || slot >= kVplSlots) continue;
    const int32_t count = min(self->virtualLightCounts[slot], kVplPerSlot);
    for (int32_t j = 0; j < count; ++j) {
      const VirtualLight& vl = self->virtualLights[slot][j];
      const vvec3f d = vvec3f(vl.position) - g.dg.P;
      const vfloat dist2 = dot(d, d);
      const vfloat invDist = rsqrt(dist2);
      const vvec3f w = d * invDist;
      const vfloat cosV = dot(vvec3f(vl.normal), w);
      // w points from the surface to the virtual light, so a negative cosV means that the light's
      // normal faces this point. Grazing directions within epsilon are dropped on both sides.
      vbool ok = lanes & (dot(w, g.dg.Ns) >= eps) & (cosV <= -eps);
      if (none(ok)) continue;
      const vvec3f f = componentValue(g, v, w, ok);
      ok = ok & vplNotBlack(f);
      if (none(ok)) continue;
      // The shadow ray stops the surface offset short of the light.
      RTCRay shadow = vplRay(g.dg.P, w, eps * g.dg.epsScale, sqrt(dist2) - vfloat(vl.shortening), g.path.ray.time,
                             vint(int32_t(g.depth)));
      rtcOccluded4(ok, g.scene->scene, shadow);
      maskedAssign(ok, g.rayCount, g.rayCount + vint(1));
      const vbool lit = ok & (shadow.geomID < vint(0));
      if (none(lit)) continue;
      // The inverse square makes nearby virtual lights spike: at distance 0.1, facing head on,
      // geometry is already 100. Each channel is therefore capped, and share is applied after the
      // cap, so the limit does not depend on the selection probability.
      const vfloat limit(vl.clampWeight * clampScale);
      const vfloat geometry = rcp(dist2) * abs(cosV);
      const vvec3f c(min(vfloat(vl.power.x) * (f.x * geometry), limit),
                     min(vfloat(vl.power.y) * (f.y * geometry), limit),
                     min(vfloat(vl.power.z) * (f.z * geometry), limit));
      maskedAssign(lit, g.L, g.L + c * share);
    }
  }
}

// A transmission of 1 in every channel stays 1 over any distance, so callers can skip the pow
// calls.
vbool mediumTints(const vMedium& medium) {
  return (medium.transmission.x != vfloat(1.0f)) | (medium.transmission.y != vfloat(1.0f)) |
         (medium.transmission.z != vfloat(1.0f));
}

// transmission ^ distance per channel, through pow.
vvec3f mediumTransmittance(const vMedium& medium, const vfloat& distance) {
  // Transmission is given per unit of distance: 0.5 over a distance of 2 leaves 0.25.
  return vvec3f(pow(medium.transmission.x, distance), pow(medium.transmission.y, distance),
                pow(medium.transmission.z, distance));
}

// An escaped sample going down from above the ground: the ground's
// radiance, capped at 1.
void groundSample(Gathering& g, const Visited& v, const vbool& lanes, ScratchPad* nested) {
  const VPL* self = g.self;
  const DifferentialGeometry dg = VPL_groundPoint(self, g.dg.P, v.dir);
  LightPath path = g.path;
  path.ray = vplRay(dg.P, v.dir, vfloat(0.0f), vfloat(kVplInfinity), g.path.ray.time, vint(int32_t(g.depth) + 1));
  path.depth = g.depth + 1;
  path.throughput = g.path.throughput * v.value;
  path.skipEmission = vbool(true);
  path.straightPath = g.path.straightPath & sameDirection(v.dir, g.path.ray.dir);
  // Needed only for the call; the coverage of a ground point seen through a sample is discarded.
  vfloat alpha(0.0f);
  const vvec3f Lm = LiMatteObject(self, path, g.pixel, dg, g.scene, g.samples, alpha, g.rayCount, nested, lanes);
  const vfloat inv = rcp(v.pdf * g.selection);
  const vfloat one(1.0f);
  // The cap comes before the division by the probabilities: a radiance of 3 with a combined
  // probability of 0.5 gives 2, not 6. Only the upper side is limited, so the negative values that
  // stand for shadows pass through.
  const vvec3f c(min(Lm.x, one) * inv, min(Lm.y, one) * inv, min(Lm.z, one) * inv);
  maskedAssign(lanes, g.L, g.L + v.value * c);
}

// Phase 3, other samples: continue the path at the sample ray's hit.
void continuePath(Gathering& g, const Visited& v, const vbool& lanes) {
  const VPL* self = g.self;
  // Below the first hit, nested calls reuse this level's own pad. That works because a deeper
  // level visits one row, v is already a copy, and the virtual lights are gathered before this
  // function runs.
  ScratchPad* nested = g.depth == 1 ? g.pad + 1 : g.pad;
  if (self->base.groundActive) {
    const vbool ground = lanes & (v.ray.geomID < vint(0)) & (g.dg.P.z > vfloat(0.0f)) & (v.dir.z < vfloat(0.0f));
    if (any(ground)) groundSample(g, v, ground, nested);
  }
  const vbool hit = lanes & (v.ray.geomID >= vint(0));
  const vbool lightHit = hit & usable(v.lightHit) & !isnan(v.lightHit);
  const vbool tinted = lightHit & mediumTints(g.path.medium);
  if (any(tinted)) maskedAssign(tinted, g.L, g.L * mediumTransmittance(g.path.medium, v.ray.tfar));
  // Lanes that reached a light stop here, since sampledLightHits has already added its emission.
  // With a cameraPathDepth of 2 the limit is 3, so depths 1 and 2 continue and depth 3 does not.
  const vbool next = hit & !lightHit;
  if (none(next) || g.depth >= VPL_cameraDepthLimit(self)) return;

  DifferentialGeometry dg{};
  g.scene->postIntersect(g.scene, v.ray, dg, next);
  LightPath path = g.path;
  path.ray =
      vplRay(dg.P, v.dir, vfloat(self->epsilon) * dg.epsScale, v.ray.tfar, g.path.ray.time, vint(int32_t(g.depth) + 1));
  // The next level looks up the surface it stands on through this geomID when it selects a medium,
  // so the rebuilt ray has to carry it.
  path.ray.geomID = v.ray.geomID;
  path.depth = g.depth + 1;
  path.throughput = g.path.throughput * v.value;
  // Gathers the product of the sampling probabilities along the path, which scales the limit
  // below. At iteration 100, with a starting scale of 1 and a combined probability of 0.5, the
  // limit is 60 * 0.5 = 30.
  path.clampScale = g.path.clampScale * (v.pdf * g.selection);
  path.skipEmission = vbool(true);
  path.straightPath = g.path.straightPath & sameDirection(v.dir, g.path.ray.dir);
  const vbool crossing = next & ((v.kind & vint(int32_t(BRDF_TRANSMISSION))) != vint(0));
  // Uses the surface the sample leaves, not the one it reaches. Only the local path copy changes
  // medium, so this level's other rows still start from the original one.
  foreachUnique(crossing, g.path.ray.geomID, [&](int32_t id, const vbool& same) {
    if (id < 0) return;
    const Instance* geometry = g.scene->getGeometry(g.scene, uint32_t(id));
    if (geometry && geometry->material) geometry->material->selectNextMedium(geometry->material, path.medium, same);
  });
  vvec3f value = v.value;
  // Must follow the medium change, because the stretch to the next hit lies in the medium just
  // entered.
  const vbool tintedNext = next & mediumTints(path.medium);
  if (any(tintedNext)) maskedAssign(tintedNext, value, value * mediumTransmittance(path.medium, v.ray.tfar));
  const vvec3f Lr = VPL_Li(self, g.pixel, dg, path, g.scene, g.samples, g.rayCount, nested, next);
  const vfloat limit = vfloat(0.1f * float(self->base.iteration) + 50.0f) * path.clampScale;
  // Here, unlike in groundSample, the division comes first and the cap applies to the scaled
  // value.
  const vfloat inv = rcp(v.pdf * g.selection);
  const vvec3f c(min(Lr.x * inv, limit), min(Lr.y * inv, limit), min(Lr.z * inv, limit));
  maskedAssign(next, g.L, g.L + value * c);
}

void visitSamples(Gathering& g, const vbool& active) {
  for (;;) {
    const vbool lanes = active & (g.pending > vint(0));
    if (none(lanes)) return;
    maskedAssign(lanes, g.pending, g.pending - vint(1));
    // At the first hit the decremented counter is the row index, so a lane with three rows visits
    // 2, 1, 0 while a lane with one row visits 0 and drops out. Deeper levels make one pass with
    // the selected row.
    const vint index = g.depth == 1 ? g.pending : g.current;
    const Visited v = visit(g, index, lanes);
    // The negated comparison sends a NaN roughness to the virtual lights, so each lane takes at
    // most one of the two branches.
    const vbool rough = g.depth != 0 ? lanes & !(v.roughness < vfloat(kVplGatherFactor)) : vbool(false);
    if (any(rough)) gatherVirtualLights(g, v, rough);
    const vbool others = lanes & !rough & !(v.pdf <= vfloat(0.0f));
    if (any(others)) continuePath(g, v, others);
  }
}

} // namespace

// dg is taken by value because its normals are flipped below, while path is shared with the
// caller. Every early exit returns black, and so does any lane that drops out on the way.
vvec3f VPL_Li(const VPL* self, const vvec2f& pixel, DifferentialGeometry dg, LightPath& path, const Scene* scene,
              const PrecomputedSample* const* samples, vint& rayCount, ScratchPad* pad, const vbool& valid) {
  const vvec3f black(vfloat(0.0f));
  const vvec3f& t = path.throughput;
  // A lane continues only while its strongest throughput channel exceeds minContribution.
  vbool active = valid & (max(t.x, max(t.y, t.z)) > vfloat(self->minContribution));
  if (none(active) || !dg.material) return black;
  vint composite(0);
  int32_t composites = 0;
  renderer_fill_materials(pad, scene, path, dg, composite, composites, active);
  if (composites == 0) return black;
  // A positive dot product means that the normal points along the arriving ray, so both normals
  // are turned to face it. This has to precede sampling, since the later side tests rely on Ns.
  const vbool flip = active & (dot(dg.Ng, path.ray.dir) > vfloat(0.0f));
  maskedAssign(flip, dg.Ng, -dg.Ng);
  maskedAssign(flip, dg.Ns, -dg.Ns);
  Gathering g{self, scene, samples, pad, pixel, dg, path, rayCount, path.depth, composite, -path.ray.dir};
  sampleBrdfs(g, active);
  if (none(active)) return black;
  sampleLights(g, active);
  if (scene->numLights != 0) sampledLightHits(g, active);
  visitSamples(g, active);
  return select(active, g.L, black);
}

ZELVIN_KERNEL_END
