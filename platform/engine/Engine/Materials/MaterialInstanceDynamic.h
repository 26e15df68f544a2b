#pragma once

// UMaterialInstanceDynamic: a material instance made and changed at run time.

#include "Materials/MaterialInstance.h"

UCLASS()
class UMaterialInstanceDynamic : public UMaterialInstance
{
	GENERATED_BODY(UMaterialInstanceDynamic, UMaterialInstance)

public:
	// A new instance of ParentMaterial (which may be null) inside InOuter
	// (the transient package when null), with an automatic name unless one is given.
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter);
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name);

	UFUNCTION(BlueprintCallable)
	void SetScalarParameterValue(FName ParameterName, float Value) { SetScalarParameterValueInternal(ParameterName, Value); }
	UFUNCTION(BlueprintCallable)
	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value) { SetVectorParameterValueInternal(ParameterName, Value); }
	UFUNCTION(BlueprintCallable)
	void SetTextureParameterValue(FName ParameterName, UTexture* Value) { SetTextureParameterValueInternal(ParameterName, Value); }

	// The value through the parent chain; 0, black or null when no material has the parameter.
	UFUNCTION(BlueprintCallable)
	float K2_GetScalarParameterValue(FName ParameterName);
	UFUNCTION(BlueprintCallable)
	FLinearColor K2_GetVectorParameterValue(FName ParameterName);
	UFUNCTION(BlueprintCallable)
	UTexture* K2_GetTextureParameterValue(FName ParameterName);

	// Drops every value this instance sets (the parent's show through again).
	UFUNCTION(BlueprintCallable)
	void ClearParameterValues() { ClearParameterValuesInternal(); }
	// Takes over the values Source sets itself: the same names are overwritten,
	// others added; values only this instance sets stay.
	void CopyInterpolatedParameters(UMaterialInstance* Source);
};
