#include "brdfs/CompositedBRDFSample.h"

#include "brdfs/Lobe.h"
#include "core/scene/Scene.h"

ZELVIN_KERNEL_BEGIN

namespace {

vbool nonBlack(const vfloat& c) { return (c == c) & (c != vfloat(0.0f)); }

vbool validSample(const vvec3f& f, const vfloat& density) {
  return positive(density) & (nonBlack(f.x) | nonBlack(f.y) | nonBlack(f.z));
}

vfloat weightOf(const vvec3f& f, const vfloat& density, const vbool& valid) {
  return select(valid, (f.x + f.y + f.z) * rcp(density), vfloat(0.0f));
}

// One sample per component, as the component wrote it (densities start at
// 0 so a lane the component leaves alone counts as invalid).
struct ComponentSamples {
  vvec3f value[maxComponents];
  Sample3f sample[maxComponents];
  vbool valid[maxComponents];
  vfloat weight[maxComponents];
  vfloat total = vfloat(0.0f);
};

// A component may write every lane of what it is handed; the caller's value
// and sample change in the active lanes only, so lanes of other materials in
// the same packet keep theirs.
void sampleComponent(const BRDF* c, const vvec3f& wo, const DifferentialGeometry& dg, const vvec2f& s,
                     const vbool& active, vvec3f& value, Sample3f& sample, vbool& valid, vfloat& weight) {
  Sample3f drawn = sample;
  drawn.pdf = vfloat(0.0f);
  const vvec3f f = c->sample(c, wo, dg, drawn, s, active);
  writeSample(sample, active, drawn.v, drawn.pdf);
  maskedAssign(active, value, f);
  valid = active & validSample(f, drawn.pdf);
  weight = weightOf(f, drawn.pdf, valid);
}

// The first valid component k whose cumulative probability reaches ss
// (exceeds it when strict); the last valid one takes the rest of [0, 1]
// exactly, so rounding never lets ss run past it and no invalid component
// is ever chosen.
vint chooseComponent(const vbool* valid, const vfloat* weight, const vfloat& total, uint32_t n, const vfloat& ss,
                     bool strict, vfloat& probability) {
  vint last(-1);
  for (uint32_t k = 0; k < n; ++k) last = select(valid[k], vint(int32_t(k)), last);
  const vfloat invTotal = rcp(total);
  vint chosen(0);
  vbool done(false);
  vfloat cumulative(0.0f);
  probability = vfloat(0.0f);
  for (uint32_t k = 0; k < n; ++k) {
    const vfloat p = weight[k] * invTotal;
    cumulative += p;
    const vbool isLast = last == vint(int32_t(k));
    const vbool reached = strict ? cumulative > ss : cumulative >= ss;
    const vbool take = valid[k] & !done & (isLast | reached);
    chosen = select(take, vint(int32_t(k)), chosen);
    probability = select(take, p, probability);
    done |= take;
  }
  return chosen;
}

} // namespace

vvec3f CompositedBRDF__sample(const CompositedBRDF& brdf, const vvec3f& wo, const DifferentialGeometry& dg,
                              Sample3f& wi, vint& kind, const vvec2f& s, const vfloat& ss, const uint32_t& allowedKinds,
                              const vbool& active) {
  const uint32_t n = brdf.numBrdfs;
  if (n == 0) return black();
  if (n == 1) {
    const BRDF* c = brdf.brdfs[0];
    if (!(c->type & allowedKinds)) return black();
    vvec3f value;
    vbool valid;
    vfloat weight;
    sampleComponent(c, wo, dg, s, active, value, wi, valid, weight);
    maskedAssign(valid, kind, vint(int32_t(c->type)));
    return onlyWhere(valid, value);
  }
  ComponentSamples all;
  for (uint32_t k = 0; k < n; ++k) {
    const BRDF* c = brdf.brdfs[k];
    const vbool allowed = active & vbool((c->type & allowedKinds) != 0);
    all.valid[k] = vbool(false);
    all.weight[k] = vfloat(0.0f);
    if (none(allowed)) continue;
    sampleComponent(c, wo, dg, s, allowed, all.value[k], all.sample[k], all.valid[k], all.weight[k]);
    all.total += all.weight[k];
  }
  vfloat probability;
  const vint chosen = chooseComponent(all.valid, all.weight, all.total, n, ss, false, probability);
  vbool any(false);
  vvec3f result = black();
  for (uint32_t k = 0; k < n; ++k) {
    const vbool take = all.valid[k] & (chosen == vint(int32_t(k)));
    if (none(take)) continue;
    any |= take;
    writeSample(wi, take, all.sample[k].v, all.sample[k].pdf * probability);
    maskedAssign(take, kind, vint(int32_t(brdf.brdfs[k]->type)));
    result = select(take, all.value[k], result);
  }
  return onlyWhere(any, result);
}

vint CompositedBRDF__sample(const CompositedBRDF& brdf, const vvec3f& wo, const DifferentialGeometry& dg,
                            const Scene* scene, vvec3f* values, vint* kinds, vbool& crossesSurface, vbool& allSpecular,
                            RTCRay* rays, float epsilon, const vfloat& time, Sample3f* samples, vfloat& probability,
                            const vvec2f& s, const vfloat& ss, const vint& depth, const vbool& active) {
  const uint32_t n = brdf.numBrdfs;
  vbool valid[maxComponents];
  vfloat weight[maxComponents];
  vfloat total(0.0f);
  vbool anyValid(false);
  for (uint32_t k = 0; k < n; ++k) {
    const BRDF* c = brdf.brdfs[k];
    sampleComponent(c, wo, dg, s, active, values[k], samples[k], valid[k], weight[k]);
    maskedAssign(active, kinds[k], vint(int32_t(c->type)));
    crossesSurface |= active & vbool((c->type & BRDF_TRANSMISSION) != 0);
    allSpecular &= (!active) | vbool((c->type & BRDF_SPECULAR) != 0);
    maskedAssign(active & !valid[k], samples[k].pdf, vfloat(0.0f));
    total += weight[k];
    anyValid |= valid[k];
    // Every active lane's ray says what this bounce found: no lane keeps
    // the hit of an earlier bounce or pixel in the scratch pad.
    RTCRay& ray = rays[k];
    maskedAssign(active, ray.geomID, vint(-1));
    maskedAssign(active, ray.primID, vint(-1));
    maskedAssign(active, ray.instID, vint(-1));
    if (none(valid[k])) continue;
    maskedAssign(valid[k], ray.org, dg.P);
    maskedAssign(valid[k], ray.dir, samples[k].v);
    maskedAssign(valid[k], ray.tnear, vfloat(epsilon) * dg.epsScale);
    maskedAssign(valid[k], ray.tfar, vfloat(INFINITY));
    maskedAssign(valid[k], ray.time, time);
    maskedAssign(valid[k], ray.mask, depth + vint(1));
    rtcIntersect4(valid[k], scene->scene, ray);
  }
  if (n == 0) return vint(0);
  if (n == 1) {
    maskedAssign(valid[0], probability, vfloat(1.0f));
    return vint(0);
  }
  // Two components: index 0 where ss < p0.
  vfloat chosenProbability;
  const vint chosen = chooseComponent(valid, weight, total, n, ss, n == 2, chosenProbability);
  maskedAssign(active, probability, select(anyValid, chosenProbability, vfloat(0.0f)));
  return select(anyValid, chosen, vint(0));
}

ZELVIN_KERNEL_END
