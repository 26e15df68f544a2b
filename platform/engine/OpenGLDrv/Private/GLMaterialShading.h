#pragma once

// What the shader needs of a material, from the parameters its base
// material (the root of its parent chain, named by the content manifest)
// has: base colour Color (BaseColor for Subsurface, the mean of ColorA and
// ColorB for Water) with its alpha times Alpha and Opacity; Specular and
// Reflectivity; Roughness (0.5 where the material has none); Emission,
// plus the base colour times Strength times VisibleStrenth (Emitter); the
// Fresnel reflectance of IOR (Glass); a Mirror reflects fully with
// roughness 0.05. The diffuse texture is DiffuseTexture, its coordinates
// scaled and offset by DiffuseScaleU/V and DiffuseOffsetU/V. A material
// whose chain holds a clipping variant ("..._Clipping") is cut by the
// clipping nodes' planes (GLClipPlanes.h). A widget material (one with a
// "SlateUI" texture parameter, the picture of an in-world widget) is unlit:
// it shows that texture, as painted, instead of the diffuse one; the shader
// knows it by a negative roughness.

#include "CoreMinimal.h"
#include "Materials/MaterialTypes.h"

class UMaterialInterface;
class UTexture2D;

struct FGLMaterialShading
{
	FLinearColor BaseColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FLinearColor Specular = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	FLinearColor Emission = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	float Reflectivity = 0.0f;
	// Negative: unlit.
	float Roughness = 0.5f;
	EBlendMode BlendMode = BLEND_Opaque;
	const UTexture2D* DiffuseTexture = nullptr;
	// Scale U, V, offset U, V.
	float UVTransform[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	// A clipping variant (a material of its parent chain is named "..._Clipping"): the clip planes of the
	// parameter collection cut it.
	bool bClipped = false;

	static FGLMaterialShading From(const UMaterialInterface* Material);
};
