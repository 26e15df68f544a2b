#pragma once
// Material bridges, one per kind (codes 0x7000 to 0x700f), declared from the
// device's material list.

#include "api/bridges/bridge.h"

namespace zelvin {

#define ZELVIN_MATERIAL_BRIDGE(X, kind, bridge, ...) ZELVIN_LISTED_BRIDGE(bridge, "material", kRoleOther)
ZELVIN_MATERIAL_KINDS(ZELVIN_MATERIAL_BRIDGE, ~)
#undef ZELVIN_MATERIAL_BRIDGE

} // namespace zelvin
