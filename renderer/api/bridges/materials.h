#pragma once
// Material bridges, one per kind (codes 0x7000 to 0x700f).

#include "api/bridges/bridge.h"

namespace zelvin {

ZELVIN_BRIDGE(Matte, "material", kRoleOther);
ZELVIN_BRIDGE(Plastic, "material", kRoleOther);
ZELVIN_BRIDGE(Dielectric, "material", kRoleOther); // 0x7002 and 0x7004
ZELVIN_BRIDGE(RoughDielectric, "material", kRoleOther);
ZELVIN_BRIDGE(ThinDielectric, "material", kRoleOther); // 0x7005 and 0x700f
ZELVIN_BRIDGE(ThinSSS, "material", kRoleOther);
ZELVIN_BRIDGE(Mirror, "material", kRoleOther);
ZELVIN_BRIDGE(Metal, "material", kRoleOther);
ZELVIN_BRIDGE(MetallicPaint, "material", kRoleOther);
ZELVIN_BRIDGE(ShinyMetal, "material", kRoleOther);
ZELVIN_BRIDGE(MatteTextured, "material", kRoleOther);
ZELVIN_BRIDGE(Obj, "material", kRoleOther);
ZELVIN_BRIDGE(Velvet, "material", kRoleOther);
ZELVIN_BRIDGE(Emitter, "material", kRoleOther);

} // namespace zelvin
