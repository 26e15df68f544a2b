#pragma once
// Material: the base record of every material kind. The kind appends its
// own fields and fills the slots through Material__Constructor
// (materials/Material.h, with the other base operations the kinds call).
//
// The maps act outside shade: the opacity map and the light-depth cap in
// the scenes' intersection and occlusion filters, the normal and bump maps
// when the triangle mesh completes the hit record. A map is looked up at
// offset + scale * the hit's texture coordinates. The record holds one
// reference to each map it names.

#include <cstdint>

#include "core/RefCount.h"
#include "core/embree/RTCRay.h"
#include "core/records/Medium.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Material;
struct CompositedBRDF;
struct DifferentialGeometry;
struct Texture;
struct Light;

// Appends the material's BRDF components for the active lanes to brdf.
typedef void (*Material_ShadeFunc)(const Material* self, const RTCRay& ray, const DifferentialGeometry& dg,
                                   int32_t subMaterialId, CompositedBRDF& brdf, const vbool& active);
// The sub-material id per lane, given the lane's current medium.
typedef vint (*Material_GetSubMatIdFunc)(const Material* self, const DifferentialGeometry& dg, const vMedium& medium,
                                         const vbool& active);
// Updates the lanes' medium after a transmission.
typedef void (*Material_SelectNextMediumFunc)(const Material* self, vMedium& medium, const vbool& active);
// The light the material made for its primitive (the emitter material).
typedef Light* (*Material_GetLightFunc)(const Material* self);

struct Material {
  RefCount header;
  Material_ShadeFunc shade;
  Material_GetSubMatIdFunc getSubMatId;
  Material_SelectNextMediumFunc selectNextMedium;
  Texture* opacityMap; // counted; null = none
  vec2f opacityOffset;
  vec2f opacityScale;
  Texture* normalMap; // counted; null = none
  vec2f normalOffset;
  vec2f normalScale;
  float normalStrength;
  Texture* bumpMap; // counted; null = none
  vec2f bumpOffset;
  vec2f bumpScale;
  float bumpStrength;
  bool requireLight;              // every primitive that carries it becomes a light (emitter material)
  bool lightDepthCap;             // invisible to rays whose mask exceeds 1 (instancing scenes)
  Material_GetLightFunc getLight; // may be null
};

ZELVIN_KERNEL_END
