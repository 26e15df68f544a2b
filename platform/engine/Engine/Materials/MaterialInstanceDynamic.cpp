/*
 * Makes material instances at run time, reads their parameters by return value and copies values
 * between instances. Create builds the object first and then links its parent through
 * SetParentInternal; later reads and writes use the base class's records and parent lookup.
 */
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UMaterialInstanceConstant)
DEFINE_UCLASS(UMaterialInstanceDynamic)

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter)
{
	return Create(ParentMaterial, InOuter, NAME_None);
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name)
{
	UObject* Outer = InOuter ? InOuter : GetTransientPackage();
	UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(Outer, Name);
	if (Instance) Instance->SetParentInternal(ParentMaterial, false);
	return Instance;
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName)
{
	// The lookup writes Value only when it finds the parameter, so this preset is the fallback. A
	// caller cannot tell a missing parameter from one set to 0.
	float Value = 0.0f;
	GetScalarParameterValue(ParameterName, Value);
	return Value;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName)
{
	FLinearColor Value = FLinearColor::Black;
	GetVectorParameterValue(ParameterName, Value);
	return Value;
}

UTexture* UMaterialInstanceDynamic::K2_GetTextureParameterValue(FName ParameterName)
{
	UTexture* Value = nullptr;
	GetTextureParameterValue(ParameterName, Value);
	return Value;
}

void UMaterialInstanceDynamic::CopyInterpolatedParameters(UMaterialInstance* Source)
{
	// Copying from itself would change nothing and would write to the arrays being iterated.
	// Parent, blend override and values Source merely inherits are not copied.
	if (!Source || Source == this) return;
	for (const FScalarParameterValue& Value : Source->ScalarParameterValues) SetScalarParameterValue(Value.ParameterName, Value.ParameterValue);
	for (const FVectorParameterValue& Value : Source->VectorParameterValues) SetVectorParameterValue(Value.ParameterName, Value.ParameterValue);
	for (const FTextureParameterValue& Value : Source->TextureParameterValues) SetTextureParameterValue(Value.ParameterName, Value.ParameterValue);
}
