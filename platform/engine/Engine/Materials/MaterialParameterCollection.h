#pragma once

// UMaterialParameterCollection: named scalar and vector parameters shared by
// every material of a world. The collection asset holds the names and the
// defaults; each world has its own values (UMaterialParameterCollectionInstance).

#include "Materials/MaterialTypes.h"
#include "UObject/ObjectMacros.h"

struct FCollectionScalarParameter
{
	FName ParameterName;
	FGuid Id;
	float DefaultValue = 0.0f;
};

struct FCollectionVectorParameter
{
	FName ParameterName;
	FGuid Id;
	FLinearColor DefaultValue = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
};

UCLASS()
class UMaterialParameterCollection : public UObject
{
	GENERATED_BODY(UMaterialParameterCollection, UObject)

public:
	UPROPERTY()
	TArray<FCollectionScalarParameter> ScalarParameters;
	UPROPERTY()
	TArray<FCollectionVectorParameter> VectorParameters;

	// The parameter of that name, or null.
	const FCollectionScalarParameter* GetScalarParameterByName(FName ParameterName) const;
	const FCollectionVectorParameter* GetVectorParameterByName(FName ParameterName) const;
};
