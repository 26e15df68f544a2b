#pragma once
// Camera bridges (0x3000 pinhole, 0x3001 parallel, 0x3002 baking,
// 0x3003 spherical).

#include "api/bridges/bridge.h"

namespace zelvin {

#define ZELVIN_CAMERA_BRIDGE(X, kind, bridge, ...) ZELVIN_LISTED_BRIDGE(bridge, "camera", kRoleOther)
ZELVIN_CAMERA_KINDS(ZELVIN_CAMERA_BRIDGE, ~)
#undef ZELVIN_CAMERA_BRIDGE

} // namespace zelvin
