#pragma once
// The base operations of every material kind. The record, its slots and
// its maps are in core/records/MaterialRecord.h, where the scenes, the
// triangle mesh and the frame loop's material fill read them.
//
// Exported setters (the device's material bridge calls them after every
// create and update): Material__SetOpacityMap, Material__SetNormalMap,
// Material__SetBumpMap, Material__SetLightDepthCap, Material__RequireLight.

#include "core/records/MaterialRecord.h"

ZELVIN_KERNEL_BEGIN

// Base initialisation, for a new record from kernelNew (zero-filled) or to
// re-initialise a live one in an updater: stores the destructor and the
// slots (null getSubMatId and selectNextMedium get the defaults below),
// releases and clears the three maps, clears both flags. A live record
// keeps its count and type; offsets, scales and strengths are not written.
void Material__Constructor(Material* self, RefCountDestructor destructor, Material_ShadeFunc shade,
                           Material_GetSubMatIdFunc getSubMatId, Material_SelectNextMediumFunc selectNextMedium,
                           Material_GetLightFunc getLight);

// Releases the three maps. Kinds release their own references first.
void Material__Destructor(RefCount* self, const vbool& active);

// 0 in every lane.
vint Material_genericGetSubMatId(const Material* self, const DifferentialGeometry& dg, const vMedium& medium,
                                 const vbool& active);
// Leaves the medium as it is.
void Material__selectNextMedium(const Material* self, vMedium& medium, const vbool& active);

// Kernel forms of the exported setters.
void Material__setOpacityMap(Material* self, Texture* texture, const vec2f& offset, const vec2f& scale);
void Material__setNormalMap(Material* self, Texture* texture, const vec2f& offset, const vec2f& scale, float strength);
void Material__setBumpMap(Material* self, Texture* texture, const vec2f& offset, const vec2f& scale, float strength);

ZELVIN_KERNEL_END
