#pragma once
// DynamicScene: the scene kind of the host's instancing scene handle. Its
// Embree scene holds primitives that the handle adds one by one and Embree
// instances of other scenes placed with a transform. It keeps no instance
// array: per hit it asks the host (DynamicSceneGetInstance) for the
// Instance of a primitive (by geomID, lanes with a negative instID) or for
// the kernel scene placed as instance instID, whose own slots then answer
// for those lanes. Normals of instanced hits are brought into this scene's
// space with the instance's transform.
//
// The light arrays belong to the handle (the storage of its two light
// vectors): the scene only points at them. Filters are installed for
// primitives whose material has an opacity map or the light-depth cap (a
// capped material is invisible to rays whose mask, the path depth, is
// above 1, and never blocks a shadow ray).

#include "core/scene/Scene.h"

// The host's look-ups (kind 1: the Instance of geometry id; kind 0: the
// kernel scene of the child placed as instance id). Borrowed results.
// libzelvin's host side defines them; the references are weak so that
// kernel programs without the host side link (every look-up then finds
// nothing).
extern "C" __attribute__((weak)) void* DynamicSceneGetInstance(void* handle, int kind, int id);
extern "C" __attribute__((weak)) void DynamicSceneUpdateMaterial(void* handle, int id, void* material);

ZELVIN_KERNEL_BEGIN

struct DynamicScene {
  Scene base;
  void* handle; // the host's instancing scene handle, never dereferenced here
};

// The kernel scene placed as Embree instance instID, or null.
Scene* DynamicScene__GetInstance(const Scene* self, int32_t instID);

void DynamicScene__PostIntersect(const Scene* self, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active);
Instance* DynamicScene__GetGeometry(const Scene* self, uint32_t id);
vbool DynamicScene__CheckIfLightIsHit(const Scene* self, const RTCRay& ray, const vptr<Light>& light,
                                      const vbool& active);
vbool DynamicScene_GetLightLe(const Scene* self, const RTCRay& ray, const DifferentialGeometry& dg, vvec3f& colour,
                              const vbool& active);
bool DynamicScene_UpdateMaterial(Scene* self, uint32_t id, Material* material);
void DynamicScene__ExternalIntersectionFilter(void* self, RTCRay& ray, const vbool& active);
void DynamicScene__ExternalOcclusionFilter(void* self, RTCRay& ray, const vbool& active);

ZELVIN_KERNEL_END
