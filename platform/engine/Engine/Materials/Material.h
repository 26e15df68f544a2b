#pragma once

// UMaterial: a base material. Headless, it is its blend mode and the
// parameters its graph would expose, each with its default value; content
// materials get both from the content manifest.

#include "Materials/MaterialInterface.h"

UCLASS()
class UMaterial : public UMaterialInterface
{
	GENERATED_BODY(UMaterial, UMaterialInterface)

public:
	UPROPERTY()
	EBlendMode BlendMode = BLEND_Opaque;
	UPROPERTY()
	EMaterialDomain MaterialDomain = MD_Surface;
	UPROPERTY()
	bool bDisableDepthTest = false;

	// The parameters of the material and their defaults, in the order given.
	TArray<FScalarParameterValue> DefaultScalarParameters;
	TArray<FVectorParameterValue> DefaultVectorParameters;
	TArray<FTextureParameterValue> DefaultTextureParameters;

	UMaterial* GetMaterial() override { return this; }
	const UMaterial* GetMaterial() const override { return this; }
	EBlendMode GetBlendMode() const override { return BlendMode; }
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;

	void GetAllScalarParameterNames(TArray<FName>& OutParameterNames, TArray<FGuid>& OutParameterIds) const;
	void GetAllVectorParameterNames(TArray<FName>& OutParameterNames, TArray<FGuid>& OutParameterIds) const;
	void GetAllTextureParameterNames(TArray<FName>& OutParameterNames, TArray<FGuid>& OutParameterIds) const;

	// The engine's fallback material of a domain ("WorldGridMaterial" for
	// surfaces): opaque, without parameters, alive for the whole process.
	static UMaterial* GetDefaultMaterial(EMaterialDomain Domain);
};
