#pragma once
// The shading step all integrators share: turns the hits of a 4-lane path
// into composited BRDFs of the thread's scratch pad.

#include "core/renderer/LightPath.h"
#include "core/renderer/ScratchPad.h"
#include "core/shapes/DifferentialGeometry.h"

ZELVIN_KERNEL_BEGIN

struct Scene;

// Shades the hits of the active lanes of path: for each distinct
// (instance, geometry, sub-material) the material's shade fills scratch
// pad record `count`, whose number goes into padIndex of those lanes, and
// count grows by one. Lanes without a hit or without a material keep
// their padIndex. The caller sets count (normally 0) and provides a
// record for every active lane.
void renderer_fill_materials(ScratchPad* pad, const Scene* scene, const LightPath& path, const DifferentialGeometry& dg,
                             vint& padIndex, int32_t& count, const vbool& active);

ZELVIN_KERNEL_END
