#pragma once
// The opacity test of the scenes' intersection and occlusion filters.

#include "core/embree/RTCRay.h"
#include "core/scene/Instance.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Material;

// Lanes whose candidate hit on the instance's geometry is rejected: the
// opacity (mean of the map's three channels at the hit's texture
// coordinates, through the map's offset and scale) is 0 or not a number,
// or the ray's time (its threshold) is above it or not a number.
vbool opacityRejects(const Instance* instance, const Material* material, const RTCRay& ray, const vbool& lanes);

// Whether the material carries an opacity map.
bool hasOpacityMap(const Material* material);

ZELVIN_KERNEL_END
