#pragma once
// The single-triangle shape (0x8001), built on the host as a one-triangle
// kernel mesh.

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(Triangle, "shape", kRoleShape);

} // namespace zelvin
