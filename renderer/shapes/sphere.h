#pragma once
// The sphere shape (0x8002): tessellated on the host into rings and
// segments and handed to the kernel as a triangle mesh.

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(Sphere, "shape", kRoleShape);

// The point of the unit sphere at polar angle theta and azimuth phi; y is
// the polar axis.
Vector3f eval(float theta, float phi);

} // namespace zelvin
