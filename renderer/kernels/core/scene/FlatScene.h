#pragma once
// FlatScene: the scene kind of the host's flat scene handle. Every
// primitive is its own Embree geometry, geometry g described by instance
// g, so every per-hit question is answered by indexing the instance array
// with the lane's geomID (instID is never consulted: a flat scene placed
// as an Embree instance answers for its own geometry).
//
// Filters are installed only for geometries whose material has an opacity
// map; the light list follows material changes to and from emitting
// materials.

#include "core/scene/Scene.h"

ZELVIN_KERNEL_BEGIN

struct FlatScene {
  Scene base;
  Instance** instances; // entry g describes geometry g; one reference each
  uint32_t numInstances;
};

void FlatScene__Destructor(RefCount* self, const vbool& active);
void FlatScene__PostIntersect(const Scene* self, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active);
Instance* FlatScene__GetGeometry(const Scene* self, uint32_t id);
vbool FlatScene__CheckIfLightIsHit(const Scene* self, const RTCRay& ray, const vptr<Light>& light, const vbool& active);
vbool FlatScene_GetLightLe(const Scene* self, const RTCRay& ray, const DifferentialGeometry& dg, vvec3f& colour,
                           const vbool& active);
bool FlatScene_UpdateMaterial(Scene* self, uint32_t id, Material* material);
void FlatScene__ExternalIntersectionFilter(void* self, RTCRay& ray, const vbool& active);
void FlatScene__ExternalOcclusionFilter(void* self, RTCRay& ray, const vbool& active);

ZELVIN_KERNEL_END
