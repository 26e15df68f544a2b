// The element tracer's surface passes: one BRDF bounce per hit, direct
// light from every light slot by light and by BRDF sampling (combined by
// the power heuristic, or weighted by the mode), and the continuation
// along the bounce.

#include "brdfs/CompositedBRDFSample.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/renderer/MaterialFill.h"
#include "core/scene/Scene.h"
#include "integrators/ElementTracer.h"
#include "integrators/IntegratorMath.h"
#include "integrators/LightSampling.h"
#include "integrators/PowerHeuristic.h"
#include "materials/Material.h"

// Shades one surface hit and follows the path by recursion, one depth per call. Materials become
// BRDF records in the scratch pad; one bounce is then drawn and traced, and its hit serves twice,
// as the BRDF-sampled half of direct light and as the surface of the next call. The element mode
// decides whether the bounce itself is the result, how the two halves are weighted and which
// bounces go on. The recursion fills the same pad, so it has to come after this call's last use of
// its records.
ZELVIN_KERNEL_BEGIN

using namespace integrator_math;

namespace {

// Some channel neither 0 nor NaN.
vbool someLight(const vvec3f& c) { return !blackOrNaN(c); }

// The bounce drawn at a hit: at most one per lane.
struct Bounce {
  // Set where the pdf is positive and the value is neither black nor NaN; the other fields carry
  // meaning for these lanes only.
  vbool candidate{false};
  vint kind{0};
  Sample3f sample;
  vvec3f value{vfloat(0.0f)};
  RTCRay ray;
  // A subset of candidate; dg is filled for these lanes alone.
  vbool hit{false};
  DifferentialGeometry dg;
};

vbool specularKind(const vint& kind) { return (kind & vint(int32_t(BRDF_SPECULAR))) != vint(0); }
vbool diffuseKind(const vint& kind) { return (kind & vint(int32_t(BRDF_DIFFUSE))) != vint(0); }

} // namespace

vvec3f ElementIntegrator_Li(const ElementTracer* self, DifferentialGeometry dg, const LightPath& path,
                            const Scene* scene, const PrecomputedSample& sample, vint& rayCount, vfloat& alpha,
                            ScratchPad* pad, const vbool& active) {
  vvec3f acc(vfloat(0.0f));
  const vvec3f& tp = path.throughput;
  vbool live = active & (max(max(tp.x, tp.y), tp.z) > vfloat(self->minContribution));
  if (none(live) || !dg.material) return acc;
  const int32_t mode = self->mode;
  const uint32_t depth = path.depth;
  const vvec3f wo(-path.ray.dir.x, -path.ray.dir.y, -path.ray.dir.z);
  const vfloat epsilon = vfloat(self->epsilon) * dg.epsScale;
  const vfloat inf(__builtin_inff());

  vint record(0);
  int32_t records = 0;
  renderer_fill_materials(pad, scene, path, dg, record, records, live);
  // A ray running along the geometric normal met the surface from behind. Both normals are negated
  // together, so that Ng faces the side the ray came from; dg is a private copy, so the caller's
  // normals do not change.
  const vbool flip = live & (dot(path.ray.dir, dg.Ng) > vfloat(0.0f));
  maskedAssign(flip, dg.Ng, vvec3f(-dg.Ng.x, -dg.Ng.y, -dg.Ng.z));
  maskedAssign(flip, dg.Ns, vvec3f(-dg.Ns.x, -dg.Ns.y, -dg.Ns.z));

  // Bounce.
  const bool canBounce = depth < uint32_t(self->maxDepth);
  Bounce b;
  b.sample.v = vvec3f(vfloat(0.0f));
  b.sample.pdf = vfloat(0.0f);
  vbool transmitted(false);
  // With a maximum depth of 3, hits at depths 1 and 2 bounce, while the hit at depth 3 gets only
  // light-sampled direct light.
  if (canBounce) {
    const vvec2f& s2 = sample.samples2D[int32_t(depth) + self->pathDim2Base];
    const vfloat& s1 = sample.samples1D[int32_t(depth) + self->pathDim1Base];
    foreachUnique(live, record, [&](int32_t r, const vbool& lanes) {
      // The call works on copies and the results are merged by mask, so lanes that use another
      // material record keep what they already hold.
      Sample3f wi = b.sample;
      vint kind = b.kind;
      const vvec3f v = CompositedBRDF__sample(pad->compositedBRDFs[r], wo, dg, wi, kind, s2, s1, BRDF_ALL, lanes);
      maskedAssign(lanes, b.value, v);
      maskedAssign(lanes, b.sample.v, wi.v);
      maskedAssign(lanes, b.sample.pdf, wi.pdf);
      maskedAssign(lanes, b.kind, kind);
    });
    const vfloat sum = b.value.x + b.value.y + b.value.z;
    // The test sum == sum fails for NaN, which would otherwise spread through the accumulator.
    b.candidate = live & (b.sample.pdf > vfloat(0.0f)) & (sum != vfloat(0.0f)) & (sum == sum);
    setSegment(b.ray, dg.P, b.sample.v, epsilon, inf, path.ray.time);
    if (any(b.candidate)) {
      rtcIntersect4(b.candidate, scene->scene, b.ray);
      rayCount = select(b.candidate, rayCount + vint(1), rayCount);
      b.hit = b.candidate & (b.ray.geomID >= vint(0));
      b.dg.material = nullptr;
      b.dg.light = vptr<AreaLight>(nullptr);
      if (any(b.hit)) scene->postIntersect(scene, b.ray, b.dg, b.hit);
    }
    transmitted = b.candidate & ((b.kind & vint(int32_t(BRDF_TRANSMISSION))) != vint(0));

    vbool done(false);
    if (mode == ELEMENT_REFLECTED_ID) {
      foreachUnique(b.hit, b.ray.geomID, [&](int32_t id, const vbool& lanes) {
        maskedAssign(lanes, acc, ElementTracer__idColour(vint(id)));
      });
      // Lanes whose bounce escaped have no id to show; they go on to direct light but not to the
      // continuation.
      done = b.hit;
    } else if (mode == ELEMENT_SAMPLE_DIRECTION) {
      const vfloat h(0.5f);
      maskedAssign(b.candidate, acc, vvec3f(b.sample.v.x * h + h, b.sample.v.y * h + h, b.sample.v.z * h + h));
      done = b.candidate;
    } else if (mode == ELEMENT_SAMPLE_PDF) {
      maskedAssign(b.candidate, acc, vvec3f(b.sample.pdf));
      done = b.candidate;
    }
    // Lanes without a usable bounce leave here as well, so at a depth that can bounce they gather
    // no direct light.
    live = andnot(live & b.candidate, done);
    if (none(live)) return acc;
  }

  // Direct light from every slot.
  const PrecomputedSampler& sampler = self->sampler;
  const bool lightSampling = mode != ELEMENT_SPECULAR_PATH && mode != ELEMENT_CAUSTIC;
  const vfloat& pb = b.sample.pdf;
  foreachTracedSlot(sampler, sample, dg.P, live, [&](uint32_t slot) {
    const Light* light = sample.lights[slot];
    if (!light) return;
    Sample3f wi;
    vfloat distance, otherPdf;
    const vvec3f radiance =
        sampleLightSlot(sampler, sample, slot, scene, dg, SecondStep::plain, wi, distance, otherPdf, live);
    // A lane whose bounce was transmitted accepts light from either side; the others need it in
    // front of the shading normal.
    const vbool facing = transmitted | (dot(dg.Ns, wi.v) > vfloat(0.0f));
    const vbool shadowed = lightSampling ? live & someLight(radiance) & facing : vbool(false);
    if (any(shadowed)) {
      RTCRay shadow;
      // Starting epsilon off the surface and stopping epsilon short of the light keeps both from
      // counting as blockers.
      setSegment(shadow, dg.P, wi.v, epsilon, distance - epsilon, path.ray.time);
      rtcOccluded4(shadowed, scene->scene, shadow);
      rayCount = select(shadowed, rayCount + vint(1), rayCount);
      // Embree leaves geomID at its invalid value, negative when read as signed, if nothing blocks
      // the ray.
      const vbool unoccluded = shadowed & (shadow.geomID < vint(0));
      foreachUnique(unoccluded, record, [&](int32_t r, const vbool& lanes) {
        const CompositedBRDF& brdf = pad->compositedBRDFs[r];
        // Every component's value: the bounce's kind does not select them.
        vvec3f f(vfloat(0.0f));
        for (uint32_t j = 0; j < brdf.numBrdfs; ++j)
          f = colourAdd(f, brdf.brdfs[j]->eval(brdf.brdfs[j], wo, dg, wi.v, lanes));
        const vbool adds = lanes & someLight(f);
        if (none(adds)) return;
        const vfloat& pw = wi.pdf;
        vfloat w(1.0f);
        // A delta light keeps weight 1, since a BRDF sample cannot hit it. For other lights the
        // weight is a product with one factor per BRDF component; the BRDF-sampling mode sets it
        // to 0 and the light-sampling mode leaves it at 1.
        if (!light->isDelta) {
          for (uint32_t j = 0; j < brdf.numBrdfs; ++j) {
            if (mode == ELEMENT_BRDF_SAMPLING) {
              w = vfloat(0.0f);
            } else if (mode != ELEMENT_LIGHT_SAMPLING) {
              const vfloat pj = brdf.brdfs[j]->pdf(brdf.brdfs[j], wo, dg, wi, adds);
              w = w * powerHeuristic(pw, pj);
            }
          }
        }
        maskedAssign(adds, acc, colourAdd(acc, colourScale(colourMul(radiance, f), w / pw)));
      });
    }

    if (light->isDelta || !canBounce) return;
    vbool bsdfLanes = live & b.candidate & someLight(b.value) & (pb > vfloat(0.0f));
    if (none(bsdfLanes)) return;
    const vbool specular = specularKind(b.kind);
    vfloat w(1.0f);
    // Light sampling cannot stand in for a specular direction, so specular bounces keep their full
    // weight. The others are weighed against the light's pdf for the same direction and drop out
    // where that pdf is not positive.
    const vbool weighed = bsdfLanes & !specular;
    if (any(weighed)) {
      const vfloat pl = light->pdf(light, dg, b.sample.v, weighed);
      bsdfLanes = andnot(bsdfLanes, weighed & !(pl > vfloat(0.0f)));
      w = select(weighed, powerHeuristic(pb, pl), w);
    }
    vvec3f le(vfloat(0.0f));
    vbool seen(false);
    const vbool escaped = bsdfLanes & !b.hit;
    if (any(escaped) && isEnvironmentLight(scene, light)) {
      maskedAssign(escaped, le, light->eval(light, b.dg, b.sample.v, escaped));
      seen |= escaped;
    }
    // Bit 0 of lightType must be set before the light may be read as an AreaLight below. Caustic
    // mode ignores area lights struck by the bounces of depths 1 and 2 and counts them from depth
    // 3 on.
    const bool areaHits = (light->lightType & 1) && !(mode == ELEMENT_CAUSTIC && (depth == 1 || depth == 2));
    vbool struck = bsdfLanes & b.hit;
    if (mode == ELEMENT_SPECULAR_PATH) struck &= specular;
    if (areaHits && any(struck)) {
      // The bounce ray's own hit serves as the light test.
      struck &= scene->checkIfLightIsHit(scene, b.ray, vptr<Light>(const_cast<Light*>(light)), struck);
      // The light's normal has to oppose the bounce, so a light struck from behind adds nothing.
      struck &= dot(b.dg.Ng, b.sample.v) < vfloat(0.0f);
      if (any(struck)) {
        const AreaLight* area = reinterpret_cast<const AreaLight*>(light);
        maskedAssign(struck, le, area->Le(area, b.dg, b.sample.v, vbool(false), struck));
        seen |= struck;
      }
    }
    if (none(seen)) return;
    // Mirrors the weights of the shadow-ray half: each single-strategy mode keeps one half in full
    // and zeroes the other, so light from non-delta lights is not counted twice.
    vfloat weight = mode == ELEMENT_BRDF_SAMPLING ? vfloat(1.0f) : (mode == ELEMENT_LIGHT_SAMPLING ? vfloat(0.0f) : w);
    const float untraced = untracedSlotsFactor(sampler, light);
    if (untraced != 1.0f) weight = weight * vfloat(untraced);
    maskedAssign(seen, acc, colourAdd(acc, colourScale(colourMul(le, b.value), weight / pb)));
  });

  // Continuation along the bounce.
  if (!canBounce || mode == ELEMENT_REFLECTED_ID) return acc;
  vbool next = live & b.candidate & someLight(b.value) & (pb > vfloat(0.0f));
  if (mode == ELEMENT_SPECULAR_PATH && depth <= 1) next &= specularKind(b.kind);
  // A caustic path needs a diffuse bounce and then a specular one; from depth 3 on, either kind
  // may continue.
  if (mode == ELEMENT_CAUSTIC) {
    if (depth == 1) next &= diffuseKind(b.kind);
    else if (depth == 2) next &= specularKind(b.kind);
  }
  if (none(next)) return acc;
  // Covers the segment that led to this hit, through the medium it crossed, and not the bounce
  // segment.
  const vvec3f a = mediumAttenuation(path.medium.transmission, path.ray.tfar, next);
  const vbool escaped = andnot(next, b.hit);
  maskedAssign(escaped, acc, colourMul(acc, a));
  const vbool onward = next & b.hit;
  if (none(onward)) return acc;
  const vvec3f value = colourMul(b.value, a);
  LightPath continuation;
  continuation.ray = b.ray;
  continuation.medium = path.medium;
  const vbool crossing = onward & transmitted;
  // Only lanes that passed through the surface change medium; reflected lanes keep the one they
  // arrived in.
  crossSurface(scene, path.ray.geomID, continuation.medium, crossing);
  continuation.depth = depth + 1;
  // Holds this bounce alone, not the product along the path. The next call compares it with the
  // minimum contribution, and the factor itself is applied to the returned colour below.
  continuation.throughput = value;
  continuation.clampScale = vfloat(1.0f);
  continuation.skipEmission = vbool(false);
  continuation.straightPath = vbool(true);
  const vvec3f r = ElementIntegrator_Li(self, b.dg, continuation, scene, sample, rayCount, alpha, pad, onward);
  // For example, a returned 0.5 with a value of 0.4 and a pdf of 0.8 adds 0.5 * 0.4 / 0.8 = 0.25.
  maskedAssign(onward, acc, colourAdd(acc, colourScale(colourMul(r, value), vfloat(1.0f) / pb)));
  return acc;
}

ZELVIN_KERNEL_END
