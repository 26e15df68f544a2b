#pragma once
// The triangle mesh shape (0x8000): vertex and triangle arrays from data
// arrays, copied into the kernel triangle mesh.

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(SimdTriangleMesh, "shape", kRoleShape);

} // namespace zelvin
