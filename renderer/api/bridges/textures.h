#pragma once
// Texture bridges (0x5000 nearest neighbour, 0x5001 bilinear).

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(NearestNeighborTexture, "texture", kRoleOther);
ZELVIN_BRIDGE(BilinearTexture, "texture", kRoleOther);

} // namespace zelvin
