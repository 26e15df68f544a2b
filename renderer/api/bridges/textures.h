#pragma once
// Texture bridges (0x5000 nearest neighbour, 0x5001 bilinear).

#include "api/bridges/bridge.h"

namespace zelvin {

#define ZELVIN_TEXTURE_BRIDGE(X, kind, bridge, ...) ZELVIN_LISTED_BRIDGE(bridge, "texture", kRoleOther)
ZELVIN_TEXTURE_KINDS(ZELVIN_TEXTURE_BRIDGE, ~)
#undef ZELVIN_TEXTURE_BRIDGE

} // namespace zelvin
