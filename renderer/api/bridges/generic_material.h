#pragma once
// The maps and the light depth cap that every material kind can carry.

#include "api/parms.h"

namespace zelvin {

// Opacity map, keys 0x101 to 0x103.
void setOpacityMap(void* material, const Parms& parms);
// Opacity, bump and normal maps and the light depth cap, in that order.
// Every setter is called, a missing texture passing null (no map).
void setGenericMatParms(void* material, const Parms& parms);

} // namespace zelvin
