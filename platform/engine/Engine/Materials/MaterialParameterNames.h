#pragma once

// The names of the material parameters that the viewer sets and the
// drawer reads: one table, so that a name written on one side is the name
// read on the other. Each row says what the drawer makes of the value
// (GLShaders.h has the shading rule) and which base materials of the
// content manifest declare it.
//
// The water's pair: the scene reader writes ColorA (the water's colour)
// and ColorB (ColorA x 1.2 in all four components, the lighter colour of
// the wave crests). The drawer shows no waves, so it draws the water in
// ColorA alone; ColorB is kept for the crests and read by nothing else.

#include "CoreMinimal.h"

namespace MaterialParameterNames
{
// Vector parameters of material instances.
inline constexpr const TCHAR* Color = TEXT("Color");
inline constexpr const TCHAR* BaseColor = TEXT("BaseColor");
inline constexpr const TCHAR* SubsurfaceColor = TEXT("SubsurfaceColor");
inline constexpr const TCHAR* ColorA = TEXT("ColorA");
inline constexpr const TCHAR* ColorB = TEXT("ColorB");
inline constexpr const TCHAR* Emission = TEXT("Emission");
// A colour on the general materials, a scalar on the metal family ("Specular" of plastic).
inline constexpr const TCHAR* Specular = TEXT("Specular");

// Scalar parameters of material instances.
inline constexpr const TCHAR* Alpha = TEXT("Alpha");
inline constexpr const TCHAR* Reflectivity = TEXT("Reflectivity");
inline constexpr const TCHAR* Roughness = TEXT("Roughness");
// Spelt as the content spells it.
inline constexpr const TCHAR* Metalic = TEXT("Metalic");
inline constexpr const TCHAR* IOR = TEXT("IOR");
inline constexpr const TCHAR* Strength = TEXT("Strength");
// Spelt as the content spells it.
inline constexpr const TCHAR* VisibleStrenth = TEXT("VisibleStrenth");
inline constexpr const TCHAR* BumpStrength = TEXT("BumpStrength");
inline constexpr const TCHAR* NormalStrength = TEXT("NormalStrength");
inline constexpr const TCHAR* SSSReflection = TEXT("SSSReflection");
inline constexpr const TCHAR* SSSTransmition = TEXT("SSSTransmition");
inline constexpr const TCHAR* SSSAmount = TEXT("SSSAmount");
inline constexpr const TCHAR* WaterDepth = TEXT("WaterDepth");
inline constexpr const TCHAR* WaveSpeed = TEXT("WaveSpeed");

// Texture slots: the texture parameter is the slot name followed by
// SlotTexture, its placement the slot name followed by SlotOffsetU,
// SlotOffsetV, SlotScaleU and SlotScaleV (coordinates scaled, then offset).
inline constexpr const TCHAR* DiffuseSlot = TEXT("Diffuse");
inline constexpr const TCHAR* BumpSlot = TEXT("Bump");
inline constexpr const TCHAR* NormalSlot = TEXT("Normal");
inline constexpr const TCHAR* OpacitySlot = TEXT("Opacity");
inline constexpr const TCHAR* RoughnessSlot = TEXT("Roughness");
inline constexpr const TCHAR* SlotTexture = TEXT("Texture");
inline constexpr const TCHAR* SlotOffsetU = TEXT("OffsetU");
inline constexpr const TCHAR* SlotOffsetV = TEXT("OffsetV");
inline constexpr const TCHAR* SlotScaleU = TEXT("ScaleU");
inline constexpr const TCHAR* SlotScaleV = TEXT("ScaleV");
// The full names of the slots the drawer reads.
inline constexpr const TCHAR* DiffuseTexture = TEXT("DiffuseTexture");
inline constexpr const TCHAR* OpacityTexture = TEXT("OpacityTexture");
inline constexpr const TCHAR* DiffuseScaleU = TEXT("DiffuseScaleU");
inline constexpr const TCHAR* DiffuseScaleV = TEXT("DiffuseScaleV");
inline constexpr const TCHAR* DiffuseOffsetU = TEXT("DiffuseOffsetU");
inline constexpr const TCHAR* DiffuseOffsetV = TEXT("DiffuseOffsetV");
inline constexpr const TCHAR* OpacityScaleU = TEXT("OpacityScaleU");
inline constexpr const TCHAR* OpacityScaleV = TEXT("OpacityScaleV");
inline constexpr const TCHAR* OpacityOffsetU = TEXT("OpacityOffsetU");
inline constexpr const TCHAR* OpacityOffsetV = TEXT("OpacityOffsetV");
// A baked node's light map (read through the mesh's second texture-coordinate channel).
inline constexpr const TCHAR* LightMap = TEXT("LightMap");
// The picture of an in-world widget: set by the widget component on materials it makes in code, so not in
// the table below.
inline constexpr const TCHAR* SlateUI = TEXT("SlateUI");

// Scalars of the general parameter collection ("GeneralMatParams").
inline constexpr const TCHAR* LightMapStrength = TEXT("LightMapStrength");

enum class EKind : uint8
{
	Vector,
	Scalar,
	Texture,
	CollectionScalar
};

struct FRow
{
	const TCHAR* Name;
	EKind Kind;
	// What the drawer does with it; "kept" for what it does not show.
	const char* Drawn;
};

// Every name above that the viewer sets, with what the drawer makes of it; each is declared by a base
// material of the content (or by the general parameter collection).
inline constexpr FRow Table[] = {
	{Color, EKind::Vector, "base colour (the emission colour of an emitter)"},
	{BaseColor, EKind::Vector, "base colour of a subsurface material"},
	{SubsurfaceColor, EKind::Vector, "kept"},
	{ColorA, EKind::Vector, "base colour of water"},
	{ColorB, EKind::Vector, "kept (the wave crests)"},
	{Emission, EKind::Vector, "added light"},
	{Specular, EKind::Vector, "dielectric reflectance at normal incidence: 0.08 x its colour"},
	{Specular, EKind::Scalar, "dielectric reflectance at normal incidence: 0.08 x it"},
	{Alpha, EKind::Scalar, "opacity (masked and translucent)"},
	{Reflectivity, EKind::Scalar, "mirror share of the reflectance"},
	{Roughness, EKind::Scalar, "roughness of the specular lobe"},
	{Metalic, EKind::Scalar, "metal share: reflectance tinted by the base colour, no diffuse"},
	{IOR, EKind::Scalar, "reflectance of glass at normal incidence"},
	{Strength, EKind::Scalar, "emitted light of an emitter"},
	{VisibleStrenth, EKind::Scalar, "emitted light of an emitter"},
	{BumpStrength, EKind::Scalar, "kept"},
	{NormalStrength, EKind::Scalar, "kept"},
	{SSSReflection, EKind::Scalar, "kept"},
	{SSSTransmition, EKind::Scalar, "kept"},
	{SSSAmount, EKind::Scalar, "kept"},
	{WaterDepth, EKind::Scalar, "kept"},
	{WaveSpeed, EKind::Scalar, "kept"},
	{DiffuseTexture, EKind::Texture, "times the base colour and opacity"},
	{DiffuseScaleU, EKind::Scalar, "placement of the diffuse map"},
	{DiffuseScaleV, EKind::Scalar, "placement of the diffuse map"},
	{DiffuseOffsetU, EKind::Scalar, "placement of the diffuse map"},
	{DiffuseOffsetV, EKind::Scalar, "placement of the diffuse map"},
	{OpacityTexture, EKind::Texture, "times the opacity (red times alpha)"},
	{OpacityScaleU, EKind::Scalar, "placement of the opacity map"},
	{OpacityScaleV, EKind::Scalar, "placement of the opacity map"},
	{OpacityOffsetU, EKind::Scalar, "placement of the opacity map"},
	{OpacityOffsetV, EKind::Scalar, "placement of the opacity map"},
	{LightMap, EKind::Texture, "baked light in place of the lights"},
	{LightMapStrength, EKind::CollectionScalar, "strength of the baked light"},
};
}
