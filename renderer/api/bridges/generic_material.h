#pragma once
// The maps and the light depth cap that every material kind can carry,
// read through the kind's key table.

#include "api/bridges/table_read.h"

namespace zelvin {

// Opacity map with its uv offset and scale.
template <uint16_t Kind>
void setOpacityMap(void* material, const Parms& parms) {
  const TextureSlot opacity =
      textureSlot<Kind, key::OpacityMap, key::OpacityMapUvOffset, key::OpacityMapUvScale>(parms);
  ZELVIN_CALL(Material__SetOpacityMap, material, opacity.texture.ptr(), ptr(opacity.offset), ptr(opacity.scale));
}

// Opacity, bump and normal maps and the light depth cap, in that order.
// Every setter is called, a missing texture passing null (no map).
template <uint16_t Kind>
void setGenericMatParms(void* material, const Parms& parms) {
  setOpacityMap<Kind>(material, parms);
  const TextureSlot bump = textureSlot<Kind, key::BumpMap, key::BumpMapUvOffset, key::BumpMapUvScale>(parms);
  ZELVIN_CALL(Material__SetBumpMap, material, bump.texture.ptr(), ptr(bump.offset), ptr(bump.scale),
              read<Kind, key::BumpMapStrength, float>(parms));
  const TextureSlot normal = textureSlot<Kind, key::NormalMap, key::NormalMapUvOffset, key::NormalMapUvScale>(parms);
  ZELVIN_CALL(Material__SetNormalMap, material, normal.texture.ptr(), ptr(normal.offset), ptr(normal.scale),
              read<Kind, key::NormalMapStrength, float>(parms));
  ZELVIN_CALL(Material__SetLightDepthCap, material, read<Kind, key::LightDepthCap, bool>(parms));
}

} // namespace zelvin
