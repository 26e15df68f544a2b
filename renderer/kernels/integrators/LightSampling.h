#pragma once
// One light slot of a sample set at a hit, as every tracer samples it: the
// stored sample of an image-mapped environment, the second step of two-step
// sampling, or the light's own sample with the slot's 2D value.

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
