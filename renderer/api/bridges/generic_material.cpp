#include "api/bridges/generic_material.h"

#include "api/bridges/bridge.h"

namespace zelvin {

void setOpacityMap(void* material, const Parms& parms) {
  const TextureSlot opacity(parms, 0x101, 0x102, 0x103);
  ZELVIN_CALL(Material__SetOpacityMap, material, opacity.texture.ptr(), ptr(opacity.offset), ptr(opacity.scale));
}

void setGenericMatParms(void* material, const Parms& parms) {
  setOpacityMap(material, parms);
  const TextureSlot bump(parms, 0x108, 0x109, 0x10a);
  ZELVIN_CALL(Material__SetBumpMap, material, bump.texture.ptr(), ptr(bump.offset), ptr(bump.scale),
              parms.getFloat(0x10b, 2.0f));
  const TextureSlot normal(parms, 0x104, 0x105, 0x106);
  ZELVIN_CALL(Material__SetNormalMap, material, normal.texture.ptr(), ptr(normal.offset), ptr(normal.scale),
              parms.getFloat(0x107, 2.0f));
  ZELVIN_CALL(Material__SetLightDepthCap, material, parms.getBool(0x148, false));
}

} // namespace zelvin
