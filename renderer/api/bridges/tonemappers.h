#pragma once
// Tone mapper bridges (0xa500 default, 0xa501 filmic).

#include "api/bridges/bridge.h"

namespace zelvin {

#define ZELVIN_TONEMAPPER_BRIDGE(X, kind, bridge, ...) ZELVIN_LISTED_BRIDGE(bridge, "tonemapper", kRoleOther)
ZELVIN_TONEMAPPER_KINDS(ZELVIN_TONEMAPPER_BRIDGE, ~)
#undef ZELVIN_TONEMAPPER_BRIDGE

} // namespace zelvin
