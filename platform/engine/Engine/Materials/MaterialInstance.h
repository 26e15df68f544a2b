#pragma once

// UMaterialInstance: a material with a parent and parameter values of its
// own. A parameter the instance does not set is looked up in the parent;
// the blend mode is the parent's unless the instance overrides it.

#include "Materials/MaterialInterface.h"

struct FMaterialInstanceBasePropertyOverrides
{
	bool bOverride_BlendMode = false;
	EBlendMode BlendMode = BLEND_Opaque;
};

UCLASS(abstract)
class UMaterialInstance : public UMaterialInterface
{
	GENERATED_BODY(UMaterialInstance, UMaterialInterface)

public:
	UPROPERTY()
	UMaterialInterface* Parent = nullptr;
	UPROPERTY()
	TArray<FScalarParameterValue> ScalarParameterValues;
	UPROPERTY()
	TArray<FVectorParameterValue> VectorParameterValues;
	UPROPERTY()
	TArray<FTextureParameterValue> TextureParameterValues;
	UPROPERTY()
	FMaterialInstanceBasePropertyOverrides BasePropertyOverrides;

	UMaterial* GetMaterial() override;
	const UMaterial* GetMaterial() const override;
	EBlendMode GetBlendMode() const override;
	bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;

	// Makes NewParent the parent. A parent that is this instance, or has it
	// in its own parent chain, would make a loop and is refused (false,
	// parent unchanged). Shaders are not compiled here, so RecacheShaders
	// changes nothing.
	bool SetParentInternal(UMaterialInterface* NewParent, bool RecacheShaders);

protected:
	void SetScalarParameterValueInternal(FName ParameterName, float Value);
	void SetVectorParameterValueInternal(FName ParameterName, const FLinearColor& Value);
	void SetTextureParameterValueInternal(FName ParameterName, UTexture* Value);
	void ClearParameterValuesInternal();
};
