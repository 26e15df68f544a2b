/*
 * Maps ray hits to the lights they lie on, then gathers those lights' list positions for a later
 * walk. hitLightOf resolves each lane through the scene that owns the hit geometry, and addHits
 * turns the distinct lights into positions. The add step drops duplicates and sets whole once the
 * array is full; from then on the stored positions no longer matter.
 */
#include "integrators/HitLights.h"

#include "core/scene/DynamicScene.h"

ZELVIN_KERNEL_BEGIN

namespace {

void lightsOfGeometries(const Scene* scene, const RTCRay& ray, const vbool& lanes, vptr<Light>& out) {
  foreachUnique(lanes, ray.geomID, [&](int32_t g, const vbool& geometry) {
    const Instance* instance = scene->getGeometry(scene, uint32_t(g));
    if (instance && instance->light)
      maskedAssign(geometry, out, vptr<Light>(reinterpret_cast<Light*>(instance->light)));
  });
}

} // namespace

vptr<Light> hitLightOf(const Scene* scene, const RTCRay& ray, const vbool& lanes) {
  vptr<Light> out(nullptr);
  const vbool hit = lanes & (ray.geomID >= vint(0));
  // As the material fill reads them: only a dynamic scene places scenes,
  // whose hits that scene describes.
  const bool placesScenes = scene->getGeometry == &DynamicScene__GetGeometry;
  const vbool instanced = placesScenes ? hit & (ray.instID >= vint(0)) : vbool(false);
  foreachUnique(instanced, ray.instID, [&](int32_t instID, const vbool& placed) {
    // geomID counts within the placed scene, so the lookup must use the child; an instance without
    // one leaves its lanes null.
    if (const Scene* child = DynamicScene__GetInstance(scene, instID)) lightsOfGeometries(child, ray, placed, out);
  });
  lightsOfGeometries(scene, ray, andnot(hit, instanced), out);
  return out;
}

// Stores at most one position, the first non-delta light, and none if all are delta lights.
LightVisits::LightVisits(const PrecomputedSampler& sampler, const Scene* scene) {
  for (uint32_t l = 0; l < scene->numLights && l < sampler.numLights; ++l) {
    if (scene->lights[l]->isDelta) continue;
    add(l);
    return;
  }
}

void LightVisits::addHits(const PrecomputedSampler& sampler, const Scene* scene, const RTCRay& ray,
                          const vbool& lanes) {
  if (whole) return;
  const vptr<Light> struck = hitLightOf(scene, ray, lanes);
  foreachUnique(lanes & (struck != vptr<Light>(nullptr)), struck, [&](Light* light, const vbool&) {
    foreachListedAreaLight(sampler, light, [&](uint32_t position) { add(position); });
  });
}

void LightVisits::add(uint32_t position) {
  for (uint32_t i = 0; i < count; ++i)
    if (positions[i] == position) return;
  // Only a new position arriving at a full array sets whole; a repeat has already returned above.
  if (count == kRoom) whole = true;
  else positions[count++] = position;
}

void LightVisits::sort() {
  // Insertion sort, cheap for so few entries: 7, 2, 5 becomes 2, 7, 5 and then 2, 5, 7.
  for (uint32_t i = 1; i < count; ++i)
    for (uint32_t j = i; j > 0 && positions[j - 1] > positions[j]; --j) {
      const uint32_t t = positions[j];
      positions[j] = positions[j - 1];
      positions[j - 1] = t;
    }
}

ZELVIN_KERNEL_END
