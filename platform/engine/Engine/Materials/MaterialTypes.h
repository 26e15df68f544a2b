#pragma once

// Material enumerations and the records of parameter values.

#include "CoreMinimal.h"

class UTexture;

enum EBlendMode : uint8
{
	BLEND_Opaque = 0,
	BLEND_Masked = 1,
	BLEND_Translucent = 2,
	BLEND_Additive = 3,
	BLEND_Modulate = 4,
	BLEND_AlphaComposite = 5
};

// Opaque and masked materials write depth; the others blend over what is behind them.
inline bool IsTranslucentBlendMode(EBlendMode BlendMode)
{
	return BlendMode != BLEND_Opaque && BlendMode != BLEND_Masked;
}

enum EMaterialDomain : uint8
{
	MD_Surface,
	MD_DeferredDecal,
	MD_LightFunction,
	MD_PostProcess,
	MD_UI
};

struct FScalarParameterValue
{
	FName ParameterName;
	float ParameterValue = 0.0f;
};

struct FVectorParameterValue
{
	FName ParameterName;
	FLinearColor ParameterValue = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
};

struct FTextureParameterValue
{
	FName ParameterName;
	UTexture* ParameterValue = nullptr;
};
