#pragma once

// UKismetMaterialLibrary: blueprint calls on material parameter collections.
// Values are per world (that of WorldContextObject); without a world or a
// collection, or for a name the collection does not declare, setters do
// nothing and getters return 0 or black.

#include "Materials/MaterialParameterCollection.h"

UCLASS()
class UKismetMaterialLibrary : public UObject
{
	GENERATED_BODY(UKismetMaterialLibrary, UObject)

public:
	static void SetScalarParameterValue(
		UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName, float ParameterValue);
	static void SetVectorParameterValue(
		UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName, const FLinearColor& ParameterValue);
	static float GetScalarParameterValue(UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName);
	static FLinearColor GetVectorParameterValue(UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName);
};
