#pragma once
// One light slot of a sample set at a hit, as every tracer samples it: the
// stored sample of an image-mapped environment, the second step of two-step
// sampling, or the light's own sample with the slot's 2D value.

#include <cstring>

#include "core/sampler/PrecomputedSampler.h"
#include "core/scene/Scene.h"
#include "core/shapes/DifferentialGeometry.h"
#include "integrators/PathHelpers.h"
#include "lights/Light.h"
#include "lights/PortalLight.h"

ZELVIN_KERNEL_BEGIN

// Which second step a two-step light takes: sampleS2 (the path tracer) or
// sampleS2p, which also gives the density of the other environment
// strategy in otherPdf (every other tracer).
enum class SecondStep { plain, withEnvironment };

// Calls body(slot) for each light slot that a vertex traces: every slot
// with 12 lights or fewer; with more, numTracedSlots of the 12, spread
// evenly over them from a start that the set's slot-choice value gives,
// turned by a hash of the vertex (that of the first of the lanes, which
// trace the same slots), so that the groups of a pass, and a path's
// vertices, trace different slots. The set's value is uniform and shares
// nothing with the path's values, so whatever the turn each slot is traced
// with probability numTracedSlots / 12, which the lights' selection
// probability holds.
template <class F>
inline void foreachTracedSlot(const PrecomputedSampler& sampler, const PrecomputedSample& set, const vvec3f& vertex,
                              const vbool& lanes, F&& body) {
  const uint32_t slots = sampler.numSampledLights, traced = sampler.numTracedSlots;
  if (traced == 0 || traced >= slots || sampler.slotChoiceDim1 < 0) {
    for (uint32_t slot = 0; slot < slots; ++slot) body(slot);
    return;
  }
  const int mask = movemask(lanes);
  if (mask == 0) return;
  const int lane = __builtin_ctz(uint32_t(mask));
  const float at[3] = {vertex.x[lane], vertex.y[lane], vertex.z[lane]};
  uint32_t x, y, z;
  std::memcpy(&x, &at[0], sizeof x);
  std::memcpy(&y, &at[1], sizeof y);
  std::memcpy(&z, &at[2], sizeof z);
  uint32_t turn = x * 0x9e3779b1u ^ y * 0x85ebca77u ^ z * 0xc2b2ae3du;
  turn ^= turn >> 15;
  const uint32_t picked = uint32_t(set.samples1D[sampler.slotChoiceDim1][0] * float(slots));
  const uint32_t start = ((picked < slots ? picked : slots - 1) + turn % slots) % slots;
  for (uint32_t j = 0; j < traced; ++j) body((start + j * slots / traced) % slots);
}

// The factor of a BRDF-sampled term that counts a light only when a traced
// slot holds it: one over the chance of that (1 with 12 lights or fewer,
// where every light has a slot that every vertex traces).
inline float untracedSlotsFactor(const PrecomputedSampler& sampler, const Light* light) {
  const bool every = sampler.numLights <= uint32_t(kSamplerLightSlots) || !(light->selectionProbability > 0.0f);
  return every ? 1.0f : 1.0f / light->selectionProbability;
}

// The environment lights of the slots a ground point traced, for the
// shadow along its sampled direction: with more than 12 lights that counts
// only these, each by one over the chance that a traced slot holds it.
struct TracedEnvironments {
  const Light* lights[kSamplerLightSlots];
  uint32_t count = 0;
  void add(const Light* light) {
    if (count < uint32_t(kSamplerLightSlots)) lights[count++] = light;
  }
  // 1 with 12 lights or fewer (every environment light counts as it is);
  // 0 for a light no traced slot held.
  float factor(const PrecomputedSampler& sampler, const Light* light) const {
    if (sampler.numLights <= uint32_t(kSamplerLightSlots)) return 1.0f;
    for (uint32_t i = 0; i < count; ++i)
      if (lights[i] == light) return untracedSlotsFactor(sampler, light);
    return 0.0f;
  }
};

// The one light-slot sampler of every tracer. otherPdf is 0 unless the
// light writes it. A light without two-step sampling (the triangle light)
// takes its own sample at the hit: its default second step is black.
inline vvec3f sampleLightSlot(const PrecomputedSampler& sampler, const PrecomputedSample& set, uint32_t slot,
                              const Scene* scene, const DifferentialGeometry& dg, SecondStep step, Sample3f& wi,
                              vfloat& distance, vfloat& otherPdf, const vbool& lanes) {
  const Light* light = set.lights[slot];
  otherPdf = vfloat(0.0f);
  wi.v = vvec3f(vfloat(0.0f));
  wi.pdf = vfloat(0.0f);
  distance = vfloat(0.0f);
  if (light->lightType & 8) {
    const LightSample& stored = set.lightSamples[slot];
    wi = stored.wi;
    distance = stored.distance;
    return stored.radiance;
  }
  if (light->twoStepSampling) {
    if (step == SecondStep::withEnvironment)
      return light->sampleS2p(light, dg, wi, distance, set.lightSteps[slot],
                              reinterpret_cast<EnvironmentLight* const*>(scene->envLights), scene->numEnvLights,
                              otherPdf, lanes);
    return light->sampleS2(light, dg, wi, distance, set.lightSteps[slot], lanes);
  }
  return light->sample(light, dg, wi, distance, set.samples2D[sampler.lightDim2[slot]], vfloat(0.0f), lanes);
}

// The portal density of the direction dir from the hit (the ray starting
// at epsilon times its error bound) in the lanes whose probe passes a portal
// of the scene (through); 0 elsewhere. The probe is not counted.
inline vfloat portalPdfAlong(const Scene* scene, const DifferentialGeometry& hit, const vvec3f& dir, float epsilon,
                             const vfloat& time, int32_t mask, const vbool& lanes, vbool& through) {
  RTCRay probe = newRay(hit.P, dir, vfloat(epsilon) * hit.epsScale, vfloat(INFINITY), time, vint(mask));
  rtcIntersect4(lanes, scene->portalScene, probe);
  through = lanes & (probe.geomID >= vint(0));
  vfloat density(0.0f);
  foreachUnique(through, probe.geomID, [&](int32_t g, const vbool& portalLanes) {
    const PortalLight* portal = g < kScenePortalSlots ? scene->portals[g] : nullptr;
    if (!portal) return;
    DifferentialGeometry dg;
    dg.portalPdf = vfloat(0.0f);
    PortalLight__postIntersect(portal, probe, dg, portalLanes);
    maskedAssign(portalLanes, density, dg.portalPdf);
  });
  return density;
}

ZELVIN_KERNEL_END
