#pragma once

// What the shader needs of a material, read by the names of the material
// parameter table (Materials/MaterialParameterNames.h) from the parameters
// its base material (the root of its parent chain, named by the content
// manifest) has:
//   base colour: Color (BaseColor for Subsurface, ColorA for Water), its
//     alpha times Alpha (1 for opaque blend modes);
//   dielectric reflectance F0 at normal incidence: 0.08 x Specular (the
//     colour, or the scalar where the base material has one; the larger),
//     the Fresnel reflectance of IOR (Glass) where that is larger, then
//     moved towards 1 by Reflectivity;
//   Metalic (0 to 1); a Mirror is a metal tinted by its colour with
//     roughness 0.05;
//   Roughness (0.5 where the material has none, at least 0.03);
//   Emission, plus the base colour times Strength times VisibleStrenth
//     (Emitter);
//   the diffuse map DiffuseTexture placed by DiffuseScaleU/V and
//     DiffuseOffsetU/V (scaled, then offset); the opacity map
//     OpacityTexture placed by the Opacity slot's parameters; the light map
//     LightMap (a baked node's).
// The light-mapped copies' base (LightMapMaterial) declares every kind's
// parameters, so that a copy takes whichever its source sets: on it only
// what an instance of the chain sets counts, the rest reads as the defaults
// above. A material whose chain holds a clipping variant ("..._Clipping")
// is cut by the clipping nodes' planes (GLClipPlanes.h). A widget material
// (one with a SlateUI texture parameter, the picture of an in-world widget)
// is unlit: it shows that texture, as painted, instead of the diffuse one;
// the shader knows it by a negative roughness.

#include "CoreMinimal.h"
#include "GLInstance.h"
#include "Materials/MaterialTypes.h"

class UMaterialInterface;
class UTexture2D;
class UWorld;

struct FGLMaterialShading
{
	FLinearColor BaseColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	// Dielectric reflectance at normal incidence (alpha unused).
	FLinearColor F0 = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	FLinearColor Emission = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	float Metalness = 0.0f;
	// Negative: unlit.
	float Roughness = 0.5f;
	EBlendMode BlendMode = BLEND_Opaque;
	const UTexture2D* DiffuseTexture = nullptr;
	const UTexture2D* OpacityTexture = nullptr;
	const UTexture2D* LightMap = nullptr;
	// Scale U, V, offset U, V.
	float UVTransform[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	float OpacityUVTransform[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	// A clipping variant (a material of its parent chain is named "..._Clipping"): the clip planes of the
	// parameter collection cut it.
	bool bClipped = false;

	static FGLMaterialShading From(const UMaterialInterface* Material);
	// The material's row of the picture's material table.
	FGLMaterialRow Row() const;
	// The world's "LightMapStrength" (of its general parameter collection); 1 where it has none.
	static float LightMapStrength(const UWorld& World);
};
