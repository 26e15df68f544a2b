#include "core/renderer/MaterialFill.h"

#include "core/scene/DynamicScene.h"
#include "core/scene/Scene.h"
#include "core/records/MaterialRecord.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The lanes that hit geometry of `scene`: one shade per distinct geometry
// and sub-material, into the next record of the pad.
void shadeGeometries(ScratchPad* pad, const Scene* scene, const LightPath& path, const DifferentialGeometry& dg,
                     vint& padIndex, int32_t& count, const vbool& lanes) {
  foreachUnique(lanes, path.ray.geomID, [&](int32_t geomID, const vbool& geometry) {
    const Instance* primitive = scene->getGeometry(scene, uint32_t(geomID));
    if (!primitive || !primitive->material) return;
    const Material* material = primitive->material;
    const vint subMaterials = material->getSubMatId(material, dg, path.medium, geometry);
    foreachUnique(geometry, subMaterials, [&](int32_t subMaterial, const vbool& group) {
      CompositedBRDF& brdf = pad->compositedBRDFs[count];
      CompositedBRDF__clear(brdf);
      material->shade(material, path.ray, dg, subMaterial, brdf, group);
      maskedAssign(group, padIndex, vint(count));
      ++count;
    });
  });
}

} // namespace

void renderer_fill_materials(ScratchPad* pad, const Scene* scene, const LightPath& path, const DifferentialGeometry& dg,
                             vint& padIndex, int32_t& count, const vbool& active) {
  const RTCRay& ray = path.ray;
  const vbool hit = active & (ray.geomID >= vint(0));
  // Only a dynamic scene places scenes as instances; a flat scene's hits
  // are its own geometry whatever instID says (asking a flat scene for an
  // instance would read its record as a dynamic one's).
  const bool placesScenes = scene->getGeometry == &DynamicScene__GetGeometry;
  const vbool instanced = placesScenes ? hit & (ray.instID >= vint(0)) : vbool(false);
  // Hits inside a placed scene: that scene describes the geometry.
  foreachUnique(instanced, ray.instID, [&](int32_t instID, const vbool& lanes) {
    if (const Scene* child = DynamicScene__GetInstance(scene, instID))
      shadeGeometries(pad, child, path, dg, padIndex, count, lanes);
  });
  shadeGeometries(pad, scene, path, dg, padIndex, count, andnot(hit, instanced));
}

ZELVIN_KERNEL_END
