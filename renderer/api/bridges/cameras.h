#pragma once
// Camera bridges (0x3000 pinhole, 0x3001 parallel, 0x3002 baking,
// 0x3003 spherical).

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(PinHoleCamera, "camera", kRoleOther);
ZELVIN_BRIDGE(ParallelCamera, "camera", kRoleOther);
ZELVIN_BRIDGE(BakingCamera, "camera", kRoleOther);
ZELVIN_BRIDGE(SphericalCamera, "camera", kRoleOther);

} // namespace zelvin
