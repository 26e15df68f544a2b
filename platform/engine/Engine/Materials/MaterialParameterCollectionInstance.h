#pragma once

// UMaterialParameterCollectionInstance: one world's values of a parameter
// collection. A parameter never set reads its default; names the collection
// does not declare are refused.

#include "Materials/MaterialParameterCollection.h"

UCLASS()
class UMaterialParameterCollectionInstance : public UObject
{
	GENERATED_BODY(UMaterialParameterCollectionInstance, UObject)

public:
	// False (nothing stored) when the collection has no such parameter.
	bool SetScalarParameterValue(FName ParameterName, float ParameterValue);
	bool SetVectorParameterValue(FName ParameterName, const FLinearColor& ParameterValue);
	// The world's value, else the default; false when the collection has no such parameter.
	bool GetScalarParameterValue(FName ParameterName, float& OutParameterValue) const;
	bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutParameterValue) const;

	// The instance of Collection for the world of WorldContextObject, made on
	// first use (an object inside the world, so it ends with the world);
	// null without a world or a collection.
	static UMaterialParameterCollectionInstance* FindOrCreate(UObject* WorldContextObject, UMaterialParameterCollection* Collection);

private:
	UMaterialParameterCollection* Collection = nullptr;
	TMap<FName, float> ScalarParameterValues;
	TMap<FName, FLinearColor> VectorParameterValues;
};
