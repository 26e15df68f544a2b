/*
 * Drops candidate hits by comparing a material's opacity map with the ray's time, lane by lane.
 * hasOpacityMap is the guard to ask first, because opacityRejects reads the material, its map and
 * the instance's shape without testing them for null.
 */
#include "core/scene/OpacityTest.h"

#include "core/shapes/Shape.h"
#include "core/texture/Texture.h"
#include "core/records/MaterialRecord.h"

ZELVIN_KERNEL_BEGIN

bool hasOpacityMap(const Material* material) { return material && material->opacityMap; }

vbool opacityRejects(const Instance* instance, const Material* material, const RTCRay& ray, const vbool& lanes) {
  const Shape* shape = instance->shape;
  const Texture* map = material->opacityMap;
  const vvec2f st = shape->getUVcoordinates(shape, ray.primID, ray.u, ray.v, lanes);
  // With offset 0.25 and scale 2, a coordinate of 0.5 samples the map at 1.25.
  const vvec2f q(vfloat(material->opacityOffset.x) + vfloat(material->opacityScale.x) * st.x,
                 vfloat(material->opacityOffset.y) + vfloat(material->opacityScale.y) * st.y);
  const vvec3f c = map->get(map, q, lanes);
  const vfloat opacity = (c.y + c.x + c.z) * vfloat(0.33333334f);
  // "time <= opacity" is false for a NaN on either side.
  const vbool keep = (opacity != vfloat(0.0f)) & (ray.time <= opacity);
  // At opacity 0.5 a lane with time 0.3 is kept and one with 0.7 is rejected; inactive lanes come
  // back false.
  return lanes & !keep;
}

ZELVIN_KERNEL_END
