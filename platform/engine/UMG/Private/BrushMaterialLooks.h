#pragma once

// How brushes whose resource is a material look on the painted picture. A
// material's look is content: each base material of the user interface has
// its rule here, read from the parameters of the brush's material (an
// instance's own values, else its parents'), in absolute pixels of the
// brush's box (y down):
//
// - "/Game/QuarelGUI/GUIMaterials/M_QuickAccessBG" (a circle menu's sector):
//   the pixels the menu's hit test gives to the sector's button. Centre c and
//   radius r are the box's middle and half its width; the apex is
//   c + Offset * box size; a pixel is in the sector when unit(p - apex) has
//   a dot product above 1 - ConeAngle with Direction (y up), and its distance
//   to c lies in [0.37 r, 0.95 r]. It is drawn in Color with opacity Alpha;
//   while Border > 0, sector pixels within SectorOutlinePixels of the
//   sector's edge (either arc or either side of the cone) are BorderColor
//   (with its own opacity) instead; otherwise the pixels within
//   SectorRimPixels of the edge are SectorRimColor, a dark rim that keeps a
//   pale sector apart from a pale background behind it.
// - "/Game/QuarelGUI/GUIMat" (in-world pictures): the pixels of its
//   DiffuseTexture stretched over the box (nearest texel), opacity times
//   Opacity; white where the texture has no pixels.
// - "/Game/QuarelGUI/GUIMaterials/M_WidgetMaterial" (widget panels): the
//   pixels of its SlateUI texture; white where it has none.
//
// Any other material has no rule: the brush is drawn as its tint.

#include "Rendering/SlatePaintRasterizer.h"

namespace StandIn
{
constexpr int32 SectorOutlinePixels = 3;
constexpr int32 SectorRimPixels = 2;
constexpr FColor SectorRimColor(20, 22, 26, 170);

bool ShadeMaterialBrush(
	UObject& Resource, const FVector2D& Position, const FVector2D& Size, const std::function<void(const FSlateBrushShader&)>& Visit);
}
