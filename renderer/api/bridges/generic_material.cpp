/*
 * Reads the maps and the light depth cap that material kinds share and hands them to the kernel
 * material through the kernel table, opacity first, then bump, normal and the cap.
 */
#include "api/bridges/generic_material.h"

#include "api/bridges/bridge.h"

namespace zelvin {

void setOpacityMap(void* material, const Parms& parms) {
  const TextureSlot opacity(parms, key::OpacityMap, key::OpacityMapUvOffset, key::OpacityMapUvScale);
  ZELVIN_CALL(Material__SetOpacityMap, material, opacity.texture.ptr(), ptr(opacity.offset), ptr(opacity.scale));
}

// The slots are locals that hold their textures until the setter has returned. An absent strength
// is passed as 2, an absent cap as false.
void setGenericMatParms(void* material, const Parms& parms) {
  setOpacityMap(material, parms);
  const TextureSlot bump(parms, key::BumpMap, key::BumpMapUvOffset, key::BumpMapUvScale);
  ZELVIN_CALL(Material__SetBumpMap, material, bump.texture.ptr(), ptr(bump.offset), ptr(bump.scale),
              parms.getFloat(key::BumpMapStrength, 2.0f));
  const TextureSlot normal(parms, key::NormalMap, key::NormalMapUvOffset, key::NormalMapUvScale);
  ZELVIN_CALL(Material__SetNormalMap, material, normal.texture.ptr(), ptr(normal.offset), ptr(normal.scale),
              parms.getFloat(key::NormalMapStrength, 2.0f));
  ZELVIN_CALL(Material__SetLightDepthCap, material, parms.getBool(key::LightDepthCap, false));
}

} // namespace zelvin
