#include "core/scene/FlatScene.h"

#include "core/scene/OpacityTest.h"
#include "core/shapes/Shape.h"
#include "lights/Emitter.h"
#include "core/records/MaterialRecord.h"

ZELVIN_KERNEL_BEGIN

namespace {

const FlatScene* asFlat(const Scene* scene) { return reinterpret_cast<const FlatScene*>(scene); }

// The instance of geometry g, or null for an id the array does not cover
// (such lanes stay unanswered).
Instance* instanceOf(const FlatScene* self, int32_t g) {
  return uint32_t(g) < self->numInstances ? self->instances[g] : nullptr;
}

// Calls body(instance, lanes) once per distinct hit geometry of the active
// lanes that the scene knows.
template <class F>
void foreachHitInstance(const FlatScene* self, const RTCRay& ray, const vbool& active, F&& body) {
  foreachUnique(active & (ray.geomID >= vint(0)), ray.geomID, [&](int32_t g, const vbool& lanes) {
    if (Instance* instance = instanceOf(self, g)) body(instance, lanes);
  });
}

bool filtered(const Instance* instance) { return instance->shape && hasOpacityMap(instance->material); }

void installOpacityFilters(FlatScene* self, const Instance* instance) {
  installFilters<&FlatScene__ExternalIntersectionFilter, &FlatScene__ExternalOcclusionFilter>(self->base.scene,
                                                                                              instance->id, self);
}

// Embree reads a geometry's filters when its scene is committed.
void commitFilters(FlatScene* self) {
  if (self->base.scene) rtcCommitScene(self->base.scene);
}

// Both filters do the same: reject candidates the opacity map lets through.
void opacityFilter(void* user, RTCRay& ray, const vbool& active) {
  const FlatScene* self = static_cast<const FlatScene*>(user);
  foreachUnique(active, ray.geomID, [&](int32_t g, const vbool& lanes) {
    const Instance* instance = instanceOf(self, g);
    if (!instance || !filtered(instance)) return;
    maskedAssign(opacityRejects(instance, instance->material, ray, lanes), ray.geomID, vint(-1));
  });
}

void releaseLights(Light**& list, uint32_t& count) {
  for (uint32_t i = 0; i < count; ++i) RefCount__DecRef(list[i]);
  kernelFree(list);
  list = nullptr;
  count = 0;
}

Light* asLight(AreaLight* light) { return reinterpret_cast<Light*>(light); }

} // namespace

void FlatScene__PostIntersect(const Scene* self, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active) {
  foreachHitInstance(asFlat(self), ray, active, [&](const Instance* instance, const vbool& lanes) {
    maskedAssign(lanes, dg.light, vptr<AreaLight>(instance->light));
    dg.material = instance->material;
    if (const Shape* shape = instance->shape) shape->postIntersect(shape, ray, dg, lanes);
  });
}

Instance* FlatScene__GetGeometry(const Scene* self, uint32_t id) { return instanceOf(asFlat(self), int32_t(id)); }

vbool FlatScene__CheckIfLightIsHit(const Scene* self, const RTCRay& ray, const vptr<Light>& light,
                                   const vbool& active) {
  vbool hit(false);
  foreachHitInstance(asFlat(self), ray, active, [&](const Instance* instance, const vbool& lanes) {
    // A null light asks whether anything was hit.
    const vptr<Light> primitive(asLight(instance->light));
    hit |= lanes & ((light == vptr<Light>(nullptr)) | (light == primitive));
  });
  return hit;
}

vbool FlatScene_GetLightLe(const Scene* self, const RTCRay& ray, const DifferentialGeometry& dg, vvec3f& colour,
                           const vbool& active) {
  vbool emitting(false);
  foreachHitInstance(asFlat(self), ray, active, [&](const Instance* instance, const vbool& lanes) {
    const AreaLight* light = instance->light;
    if (!light) return;
    maskedAssign(lanes, colour, light->Le(light, dg, ray.dir, vbool(false), lanes));
    emitting |= lanes;
  });
  return emitting;
}

void FlatScene__ExternalIntersectionFilter(void* self, RTCRay& ray, const vbool& active) {
  opacityFilter(self, ray, active);
}

void FlatScene__ExternalOcclusionFilter(void* self, RTCRay& ray, const vbool& active) {
  opacityFilter(self, ray, active);
}

bool FlatScene_UpdateMaterial(Scene* base, uint32_t id, Material* material) {
  FlatScene* self = reinterpret_cast<FlatScene*>(base);
  Instance* instance = instanceOf(self, int32_t(id));
  if (!instance) return false;
  Material* old = instance->material;

  // Filters follow the opacity map, also when the geometry had no
  // material before.
  const bool had = filtered(instance);
  const bool wants = instance->shape && hasOpacityMap(material);
  if (wants != had) {
    if (wants) installOpacityFilters(self, instance);
    else clearFilters(base->scene, instance->id);
    commitFilters(self);
  }

  if (old && old->requireLight) {
    Light* made = old->getLight ? old->getLight(old) : nullptr;
    if (made && Light_getShape(made)) Scene__RemoveLight(base, made);
  } else if (AreaLight* light = instance->light) {
    // The light primitive stops emitting with its material; its instance
    // keeps the light.
    for (uint32_t i = 0; i < self->numInstances; ++i)
      if (self->instances[i] && self->instances[i]->light == light && Light_getShape(asLight(light)))
        Scene__RemoveLight(base, asLight(light));
  }

  RefCount__IncRef(material);
  RefCount__DecRef(instance->material);
  instance->material = material;

  if (material && material->requireLight) {
    if (AreaLight* light = Emitter__AddNewLight(material, instance->shape)) Scene__AddLight(base, asLight(light));
  }
  return true;
}

void FlatScene__Destructor(RefCount* header, const vbool& active) {
  FlatScene* self = reinterpret_cast<FlatScene*>(header);
  // The Embree scene may outlive this one (an instancing scene can still
  // place it): no filter of its may keep pointing here.
  bool cleared = false;
  for (uint32_t i = 0; i < self->numInstances; ++i) {
    Instance* instance = self->instances[i];
    if (instance && filtered(instance)) {
      clearFilters(self->base.scene, instance->id);
      cleared = true;
    }
  }
  if (cleared) commitFilters(self);
  for (uint32_t i = 0; i < self->numInstances; ++i) RefCount__DecRef(self->instances[i]);
  kernelFree(self->instances);
  self->instances = nullptr;
  self->numInstances = 0;
  releaseLights(self->base.lights, self->base.numLights);
  releaseLights(self->base.envLights, self->base.numEnvLights);
  if (self->base.scene) rtcReleaseScene(self->base.scene);
  RefCount__Destructor(header, active);
}

// The arrays become the scene's (allocated with kernelAlloc; each entry
// carries one reference). The portal slots start empty, and so does their
// count: the host registers its portals with Scene__AddPortalLight.
ZELVIN_KERNEL_EXPORT(void*, FlatScene__new,
                     (RTCScene scene, int32_t numPortals, RTCScene portalScene, const void* name, uint32_t numLights,
                      void** lightArray, uint32_t numEnvLights, void** envLightArray, uint32_t numInstances,
                      void** instanceArray),
                     (scene, numPortals, portalScene, name, numLights, lightArray, numEnvLights, envLightArray,
                      numInstances, instanceArray)) {
  Light** const lights = reinterpret_cast<Light**>(lightArray);
  Light** const envLights = reinterpret_cast<Light**>(envLightArray);
  Instance** const instances = reinterpret_cast<Instance**>(instanceArray);
  (void)numPortals;
  (void)name;
  FlatScene* self = kernelNew<FlatScene>();
  if (!self) return nullptr;
  static const SceneSlots slots{&FlatScene__Destructor,
                                &FlatScene__PostIntersect,
                                &FlatScene__GetGeometry,
                                &FlatScene__CheckIfLightIsHit,
                                &FlatScene_GetLightLe,
                                &FlatScene_UpdateMaterial,
                                &FlatScene__ExternalIntersectionFilter,
                                &FlatScene__ExternalOcclusionFilter};
  // Kept alive with this scene, so that the destructor can clear its filters.
  if (scene) rtcRetainScene(scene);
  Scene__Init(&self->base, slots, scene, portalScene);
  Scene& base = self->base;
  base.lights = lights;
  base.numLights = lights ? numLights : 0;
  base.envLights = envLights;
  base.numEnvLights = envLights ? numEnvLights : 0;
  self->instances = instances;
  self->numInstances = instances ? numInstances : 0;

  bool installed = false;
  for (uint32_t i = 0; scene && i < self->numInstances; ++i) {
    const Instance* instance = instances[i];
    if (!instance || !filtered(instance)) continue;
    installOpacityFilters(self, instance);
    installed = true;
  }
  if (installed) commitFilters(self);
  return self;
}

ZELVIN_KERNEL_END
