#include "core/scene/Scene.h"

#include "core/records/LightRecord.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The light lists are plain arrays, rebuilt on each change, so that light
// sampling indexes them directly. A failed allocation leaves the list as
// it was.
bool append(Light**& list, uint32_t& count, Light* light) {
  Light** grown = static_cast<Light**>(kernelAlloc((size_t(count) + 1) * sizeof(Light*)));
  if (!grown) return false;
  for (uint32_t i = 0; i < count; ++i) grown[i] = list[i];
  grown[count] = light;
  RefCount__IncRef(light);
  kernelFree(list);
  list = grown;
  ++count;
  return true;
}

// Keeps the entries `drop` refuses, in order; releases the others.
template <class Drop>
void removeWhere(Light**& list, uint32_t& count, Drop drop) {
  Light** kept = static_cast<Light**>(kernelAlloc(size_t(count) * sizeof(Light*)));
  if (!kept) return;
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Light* entry = list[i];
    if (drop(entry)) RefCount__DecRef(entry);
    else kept[n++] = entry;
  }
  kernelFree(list);
  list = kept;
  count = n;
}

} // namespace

uint64_t Scene__newLightStamp() {
  static uint64_t last = 0;
  return __atomic_add_fetch(&last, 1, __ATOMIC_RELAXED);
}

void Scene__Init(Scene* self, const SceneSlots& slots, RTCScene scene, RTCScene portalScene) {
  RefCount__Constructor(&self->header, slots.destructor);
  self->postIntersect = slots.postIntersect;
  self->getGeometry = slots.getGeometry;
  self->checkIfLightIsHit = slots.checkIfLightIsHit;
  self->getLightLe = slots.getLightLe;
  self->updateMaterial = slots.updateMaterial;
  self->intersectionFilter = slots.intersectionFilter;
  self->occlusionFilter = slots.occlusionFilter;
  self->lights = self->envLights = nullptr;
  self->numLights = self->numEnvLights = 0;
  for (PortalLight*& slot : self->portals) slot = nullptr;
  self->numPortals = 0;
  self->scene = scene;
  self->portalScene = portalScene;
  Scene__lightsChanged(self);
}

void Scene__AddLight(Scene* self, Light* light) {
  if (!append(self->lights, self->numLights, light)) return;
  if (light->lightType == LIGHT_INFINITE) append(self->envLights, self->numEnvLights, light);
  Scene__lightsChanged(self);
}

void Scene__RemoveLight(Scene* self, Light* light) {
  // Held for the walk: the light may be one of the entries released.
  RefCount__IncRef(light);
  const Shape* key = Light_getShape(light);
  removeWhere(self->lights, self->numLights,
              [&](const Light* entry) { return key && entry->shape && entry->shape(entry) == key; });
  if (light->lightType == LIGHT_INFINITE)
    removeWhere(self->envLights, self->numEnvLights, [&](const Light* entry) { return entry == light; });
  Scene__lightsChanged(self);
  RefCount__DecRef(light);
}

ZELVIN_KERNEL_EXPORT(bool, Scene_UpdateMaterial, (void* scene, int id, void* material), (scene, id, material)) {
  Scene* self = static_cast<Scene*>(scene);
  return self->updateMaterial(self, uint32_t(id), static_cast<Material*>(material));
}

ZELVIN_KERNEL_EXPORT(void, Scene__AddPortalLight, (void* scene, void* light, int slot), (scene, light, slot)) {
  Scene* self = static_cast<Scene*>(scene);
  PortalLight* portal = static_cast<PortalLight*>(light);
  // The slot is the portal mesh's geometry id in portalScene; the table
  // has 100 of them, and an index outside it is not stored.
  // numPortals counts the filled slots: refilling one leaves it.
  if (slot < 0 || slot >= kScenePortalSlots) return;
  if (!self->portals[slot] && portal) ++self->numPortals;
  else if (self->portals[slot] && !portal) --self->numPortals;
  self->portals[slot] = portal;
  Scene__lightsChanged(self);
}

ZELVIN_KERNEL_EXPORT(int, Scene__RemovePortalLight, (void* scene, void* portal), (scene, portal)) {
  Scene* self = static_cast<Scene*>(scene);
  for (int32_t slot = 0; slot < kScenePortalSlots; ++slot) {
    if (self->portals[slot] != portal) continue;
    self->portals[slot] = nullptr;
    --self->numPortals;
    Scene__lightsChanged(self);
    return slot;
  }
  return -1;
}

ZELVIN_KERNEL_END
