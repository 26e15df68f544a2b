// Sample-table set-up and light selection.

#include "integrators/vpl/VPLSampling.h"

#include <cstdint>

#include "core/KernelMemory.h"
#include "core/distribution/Distribution2D.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Scene.h"

// Lays out the sample tables for both passes and builds the distribution that picks lights.
// VPL__initSampler is the entry for a full set-up: it prepares the camera tables, then the light
// tables, which in turn rebuild the light distribution. Dimensions are reserved by raising the
// counts, and the index of each reserved range is stored in the record for the passes to read. A
// change to a count therefore needs a matching change to the indices and to the code that reads
// them.
ZELVIN_KERNEL_BEGIN

namespace {

constexpr int32_t kPortalDims1D = 2;

// Empty configuration over fresh storage, unchained, not ready.
void initialise(PrecomputedSampler* sampler, int32_t stride, int32_t classes, bool lightKind) {
  PrecomputedSampler__allocate(sampler, classes, stride);
  sampler->numDims1 = sampler->numDims2 = 0;
  sampler->numLights = 0;
  sampler->numSampledLights = 0;
  sampler->next = nullptr;
  sampler->ready = false;
  sampler->filter = nullptr;
  sampler->variantScheme = lightKind;
}

int32_t nonNegative(int32_t depth) { return depth < 0 ? 0 : depth; }

// The proposals' stride, saturated: past int32 the storage is refused.
int32_t proposalStride(int32_t spp) { return spp > INT32_MAX / 8 ? INT32_MAX : 8 * spp; }

} // namespace

// Used both to size the light table and to stop the paths, so the two cannot disagree. With
// portals the three fixed and two portal dimensions are taken off, which keeps bounces + 3 + 2
// within kSamplerMaxDims.
int32_t VPL_lightPathLimit(const VPL* self, const Scene* scene) {
  const int32_t limit = scene->numPortals > 0 ? kSamplerMaxDims - 3 - kPortalDims1D : kVplMaxLightPathDepth;
  const int32_t depth = nonNegative(self->lightPathDepth);
  return depth < limit ? depth : limit;
}

// The sphere runs through the corners of the scene's box, and invArea belongs to its disc, not its
// surface. A box from -1 to 1 on each axis gives a radius of about 1.73 and an invArea of about
// 0.106.
RTCBoundingSphere VPL_boundingSphere(const Scene* scene) {
  RTCBounds bounds{};
  if (scene->scene) rtcGetBounds(scene->scene, bounds);
  const vec3f lower(bounds.lower_x, bounds.lower_y, bounds.lower_z);
  const vec3f upper(bounds.upper_x, bounds.upper_y, bounds.upper_z);
  const vec3f centre = (lower + upper) * 0.5f;
  const float radius = length(centre - upper);
  RTCBoundingSphere sphere{};
  sphere.centerX = centre.x;
  sphere.centerY = centre.y;
  sphere.centerZ = centre.z;
  sphere.radius = radius;
  sphere.invArea = rcp(float(M_PI) * radius * radius);
  return sphere;
}

void VPL__initSampler(VPL* self, const Scene* scene) {
  PrecomputedSampler* camera = &self->cameraSampler;
  PrecomputedSampler__reset(camera);
  initialise(camera, self->spp, 3, false);
  initialise(&self->auxCameraSampler, self->spp, 3, false);
  camera->numDims1 += 1;
  camera->numDims2 += 2;
  const bool lightsHeld = PrecomputedSampler__addLights(camera, scene->lights, scene->numLights);
  const bool shared = camera->numLights > uint32_t(kSamplerLightSlots);
  // With more lights than slots each light gets its own probability; otherwise all share one
  // ratio, such as 3 / 3 = 1. Without lights the loop does not run, so the division never meets 0.
  for (uint32_t i = 0; i < camera->numLights; ++i)
    camera->lights[i]->selectionProbability = shared ? PrecomputedSampler__selectionProbability(camera, i)
                                                     : float(camera->numSampledLights) / float(camera->numLights);
  const int32_t bounces = nonNegative(self->cameraPathDepth) + 2;
  // Read after the lights are added, so dimensions reserved up to then stay below the gather
  // range. A camera depth of 4 reserves 6 entries here and 6 in the 1D range.
  self->gatherSample2D = camera->numDims2;
  camera->numDims2 += bounces;
  self->gatherSample1D = camera->numDims1;
  camera->numDims1 += bounces;
  self->auxCameraSampler.numDims2 = 1;
  camera->next = &self->auxCameraSampler;
  camera->filter = self->filter;
  // Must come before the ready flag is set below, which includes the light table's own flag.
  VPL__initLightSampler(self, scene);
  // Without the storage of every table the passes render nothing.
  camera->lightStamp = Scene__lightStampOf(scene);
  camera->ready = lightsHeld && PrecomputedSampler__hasStorage(*camera) &&
                  PrecomputedSampler__hasStorage(self->auxCameraSampler) && self->lightSampler.ready;
}

void VPL__initLightSampler(VPL* self, const Scene* scene) {
  PrecomputedSampler* light = &self->lightSampler;
  // The aux table hangs off the light table only with portals: it is
  // freed on its own, or every restart without portals would leak it.
  PrecomputedSampler__reset(light);
  PrecomputedSampler__reset(&self->auxLightSampler);
  initialise(light, self->spp, 1, true);
  initialise(&self->auxLightSampler, proposalStride(self->spp), 1, true);
  const int32_t a = light->numDims1, c = light->numDims2;
  // Both counts start at 0. With 5 bounces the 1D table holds the light choice at 0, the position
  // at 1 and the path from 2 on, 8 in all; portals then add 8 and 9.
  self->lightSelectSample1D = a;
  self->portalPositionSample1D = a + 1;
  self->lightPathSample2D = c + 2;
  self->lightPathSample1D = a + 2;
  const int32_t bounces = VPL_lightPathLimit(self, scene);
  light->numDims2 = c + bounces + 3;
  light->numDims1 = a + bounces + 3;
  if (scene->numPortals > 0) {
    self->portalSelectSample1D = light->numDims1;
    self->portalEmitSample1D = light->numDims1 + 1;
    light->numDims1 += kPortalDims1D;
    self->auxLightSampler.numDims1 += 1;
    self->auxLightSampler.numDims2 += 1;
    light->next = &self->auxLightSampler;
  }
  // The proposals' table is read only where it is chained (with portals).
  light->ready =
      PrecomputedSampler__hasStorage(*light) && (!light->next || PrecomputedSampler__hasStorage(*light->next));
  VPL_computeLightSamplingCDF(self, scene);
}

void VPL_computeLightSamplingCDF(VPL* self, const Scene* scene) {
  const uint32_t n = scene->numLights;
  const RTCBoundingSphere sphere = VPL_boundingSphere(scene);
  // All three blocks first: a failing one leaves the old tables in place.
  KernelArray<float> weights(size_t(n) + 1), pdf(size_t(n) + 1), cdf(size_t(n) + 1);
  float largest = 0.0f;
  for (uint32_t i = 0; i < n; ++i) {
    const Light* light = scene->lights[i];
    const vec3f power = light->power(light, sphere);
    weights[i] = power.x + power.y + power.z;
    largest = max(largest, weights[i]);
  }
  // Adding the largest weight lifts dim lights: powers 10, 1 and 0 become 20, 11 and 0. A light
  // whose power is not above epsilon stays at 0, and the pre-pass starts no path from it.
  for (uint32_t i = 0; i < n; ++i) weights[i] = weights[i] > self->epsilon ? weights[i] + largest : 0.0f;
  Distribution1D__Create(weights.get(), n, pdf.get(), cdf.get());
  for (uint32_t i = 0; i < n; ++i) pdf[i] = pdf[i] / float(n);
  kernelFree(self->lightPdf);
  kernelFree(self->lightCdf);
  // Ownership passes to the record, which frees the tables at the next rebuild or in its
  // destructor.
  self->lightPdf = pdf.release();
  self->lightCdf = cdf.release();
  self->numSelectableLights = int32_t(n);
}

ZELVIN_KERNEL_END
