#pragma once
// Tone mapper bridges (0xa500 default, 0xa501 filmic).

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(DefaultToneMapper, "tonemapper", kRoleOther);
ZELVIN_BRIDGE(Uncharted2ToneMapper, "tonemapper", kRoleOther);

} // namespace zelvin
