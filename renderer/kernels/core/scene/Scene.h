#pragma once
// Scene: the kernel record of a ray-tracing scene, head of the flat and the
// dynamic scene kinds (there is no Scene constructor: each kind's fills
// every field). It carries the Embree scene that rays are traced against,
// the light lists, up to 100 portal lights with the Embree scene of their
// meshes, and the slots through which integrators, the frame loop and
// Embree reach the kind.
//
// Slot order within a tile: rtcIntersect4 on `scene` (Embree calls
// intersectionFilter for candidates on filtered geometry), postIntersect,
// the material fill through getGeometry (instanced lanes through
// DynamicScene__GetInstance), checkIfLightIsHit and getLightLe while
// sampling lights, rtcOccluded4 (occlusionFilter) for shadow rays.
//
// Every per-hit slot groups the active lanes by geometry (or instance) id
// and serves each distinct id once, lowest lane first. A lane with a
// negative geomID has no hit.

#include <embree3/rtcore.h>

#include "core/RefCount.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/scene/Instance.h"
#include "core/shapes/DifferentialGeometry.h"

ZELVIN_KERNEL_BEGIN

struct Scene;
struct Light;
struct PortalLight;
struct Material;

constexpr int kScenePortalSlots = 100;

// Fills material and light of the record and hands it to the hit shapes.
typedef void (*Scene_PostIntersectFunc)(const Scene* self, const RTCRay& ray, DifferentialGeometry& dg,
                                        const vbool& active);
// The record of one Embree geometry of the scene, or null.
typedef Instance* (*Scene_GetGeometryFunc)(const Scene* self, uint32_t id);
// Per lane: did the hit land on the lane's light (a null light: on anything)?
typedef vbool (*Scene_CheckIfLightIsHitFunc)(const Scene* self, const RTCRay& ray, const vptr<Light>& light,
                                             const vbool& active);
// Per lane: did the lane hit an emitting primitive; its radiance into `colour`.
typedef vbool (*Scene_GetLightLeFunc)(const Scene* self, const RTCRay& ray, const DifferentialGeometry& dg,
                                      vvec3f& colour, const vbool& active);
typedef bool (*Scene_UpdateMaterialFunc)(Scene* self, uint32_t id, Material* material);

struct Scene {
  RefCount header; // type left 0: the host's handle carries 0x600b / 0x600c
  Scene_PostIntersectFunc postIntersect;
  Scene_GetGeometryFunc getGeometry;
  Scene_CheckIfLightIsHitFunc checkIfLightIsHit;
  Scene_GetLightLeFunc getLightLe;
  Scene_UpdateMaterialFunc updateMaterial;
  RayFilterFunc intersectionFilter; // user data: the scene
  RayFilterFunc occlusionFilter;
  Light** lights; // every light of the scene
  uint32_t numLights;
  Light** envLights; // the lights at infinity, also in `lights`
  uint32_t numEnvLights;
  PortalLight* portals[kScenePortalSlots]; // slot g: the portal whose mesh is geometry g of portalScene
  int32_t numPortals;
  RTCScene scene;       // camera, bounce and shadow rays
  RTCScene portalScene; // the portal meshes, traced separately
  // Drawn afresh, from a count no two scenes share, whenever the light
  // lists or the portals change: a sampler laid out under another stamp
  // holds lights that may be gone, and lays itself out again.
  uint64_t lightStamp;
};

// What a scene kind fills in, as its creator passes it to Scene__Init.
struct SceneSlots {
  RefCountDestructor destructor;
  Scene_PostIntersectFunc postIntersect;
  Scene_GetGeometryFunc getGeometry;
  Scene_CheckIfLightIsHitFunc checkIfLightIsHit;
  Scene_GetLightLeFunc getLightLe;
  Scene_UpdateMaterialFunc updateMaterial;
  RayFilterFunc intersectionFilter;
  RayFilterFunc occlusionFilter;
};

// Header (count 0, type 0), the kind's slots and the two Embree scenes;
// no lights and empty portal slots.
void Scene__Init(Scene* self, const SceneSlots& slots, RTCScene scene, RTCScene portalScene);

// A stamp no scene has held before (never 0); the light lists' changes
// set it through Scene__lightsChanged.
uint64_t Scene__newLightStamp();
inline void Scene__lightsChanged(Scene* self) { self->lightStamp = Scene__newLightStamp(); }
// The stamp a sampler laid out for scene keeps (0 without a scene).
inline uint64_t Scene__lightStampOf(const Scene* scene) { return scene ? scene->lightStamp : 0; }

// Appends a light (one reference taken); a light of type exactly 4 also
// goes into envLights (a second reference).
void Scene__AddLight(Scene* self, Light* light);
// Drops every entry whose light has the removed light's shape (the light
// must have one), and, for a light of type exactly 4, the removed light
// itself from envLights; releases the dropped entries' references.
void Scene__RemoveLight(Scene* self, Light* light);

ZELVIN_KERNEL_END
