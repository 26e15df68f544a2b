/*
 * Keeps one set of collection parameter values per world. The library functions take any object of
 * a world, get that world's instance from FindOrCreate and read or write through it. The
 * collection decides which names exist and supplies defaults, while the instance stores only
 * values that were set, so the shared collection is never written here.
 */
#include "Materials/KismetMaterialLibrary.h"
#include "Materials/MaterialParameterCollectionInstance.h"
#include "UObject/UObjectGlobals.h"
#include "World/World.h"

DEFINE_UCLASS(UMaterialParameterCollection)
DEFINE_UCLASS(UMaterialParameterCollectionInstance)
DEFINE_UCLASS(UKismetMaterialLibrary)

namespace
{
template <typename RecordType>
const RecordType* FindByName(const TArray<RecordType>& Parameters, FName ParameterName)
{
	// Linear search in which the first record wins when a name occurs twice. The returned pointer
	// aims into the array, so it must not be kept across changes to that array.
	for (const RecordType& Parameter : Parameters)
	{
		if (Parameter.ParameterName == ParameterName) return &Parameter;
	}
	return nullptr;
}
}

const FCollectionScalarParameter* UMaterialParameterCollection::GetScalarParameterByName(FName ParameterName) const
{
	return FindByName(ScalarParameters, ParameterName);
}

const FCollectionVectorParameter* UMaterialParameterCollection::GetVectorParameterByName(FName ParameterName) const
{
	return FindByName(VectorParameters, ParameterName);
}

bool UMaterialParameterCollectionInstance::SetScalarParameterValue(FName ParameterName, float ParameterValue)
{
	// Scalars and vectors are checked against separate lists, so a name declared only as a vector
	// is refused here.
	if (!Collection || !Collection->GetScalarParameterByName(ParameterName)) return false;
	// Add replaces the value already stored under this name.
	ScalarParameterValues.Add(ParameterName, ParameterValue);
	return true;
}

bool UMaterialParameterCollectionInstance::SetVectorParameterValue(FName ParameterName, const FLinearColor& ParameterValue)
{
	if (!Collection || !Collection->GetVectorParameterByName(ParameterName)) return false;
	VectorParameterValues.Add(ParameterName, ParameterValue);
	return true;
}

bool UMaterialParameterCollectionInstance::GetScalarParameterValue(FName ParameterName, float& OutParameterValue) const
{
	// The declaration is looked up before the stored value, so a value whose name the collection
	// no longer declares is not returned.
	const FCollectionScalarParameter* Parameter = Collection ? Collection->GetScalarParameterByName(ParameterName) : nullptr;
	if (!Parameter) return false;
	const float* Value = ScalarParameterValues.Find(ParameterName);
	// With a default of 1.0 and nothing stored this gives 1.0; after a set to 0.25 it gives 0.25.
	// A stored value equal to the default still counts as set and hides later changes of the
	// default.
	OutParameterValue = Value ? *Value : Parameter->DefaultValue;
	return true;
}

bool UMaterialParameterCollectionInstance::GetVectorParameterValue(FName ParameterName, FLinearColor& OutParameterValue) const
{
	const FCollectionVectorParameter* Parameter = Collection ? Collection->GetVectorParameterByName(ParameterName) : nullptr;
	if (!Parameter) return false;
	const FLinearColor* Value = VectorParameterValues.Find(ParameterName);
	OutParameterValue = Value ? *Value : Parameter->DefaultValue;
	return true;
}

UMaterialParameterCollectionInstance* UMaterialParameterCollectionInstance::FindOrCreate(
	UObject* WorldContextObject, UMaterialParameterCollection* Collection)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!IsValid(World) || !IsValid(Collection)) return nullptr;
	// One instance per collection, named after the collection's full path so
	// that two collections of the same name in different folders stay apart.
	FString InstanceName = Collection->GetPathName();
	// These characters separate the parts of an object path, so they cannot stay in a single
	// object's name. For example, /Game/Mats/Params.Params becomes _Game_Mats_Params_Params.
	InstanceName.ReplaceInline(TEXT("/"), TEXT("_"));
	InstanceName.ReplaceInline(TEXT("."), TEXT("_"));
	InstanceName.ReplaceInline(TEXT(":"), TEXT("_"));
	UMaterialParameterCollectionInstance* Instance = FindObject<UMaterialParameterCollectionInstance>(World, *InstanceName, /*bExactClass*/ true);
	// The name alone is not enough: the instance found must also belong to this very collection.
	if (IsValid(Instance) && Instance->Collection == Collection) return Instance;
	// The world as outer is what lets the FindObject above find the instance on the next call;
	// RF_Transient keeps it out of saved data.
	Instance = NewObject<UMaterialParameterCollectionInstance>(World, FName(InstanceName), RF_Transient);
	// Needed before first use, since the getters and setters refuse every name while Collection is
	// null.
	if (Instance) Instance->Collection = Collection;
	return Instance;
}

void UKismetMaterialLibrary::SetScalarParameterValue(
	UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName, float ParameterValue)
{
	if (UMaterialParameterCollectionInstance* Instance = UMaterialParameterCollectionInstance::FindOrCreate(WorldContextObject, Collection))
	{
		// The result is dropped, so an undeclared name is ignored silently, just like a missing
		// world or collection.
		Instance->SetScalarParameterValue(ParameterName, ParameterValue);
	}
}

void UKismetMaterialLibrary::SetVectorParameterValue(
	UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName, const FLinearColor& ParameterValue)
{
	if (UMaterialParameterCollectionInstance* Instance = UMaterialParameterCollectionInstance::FindOrCreate(WorldContextObject, Collection))
	{
		Instance->SetVectorParameterValue(ParameterName, ParameterValue);
	}
}

float UKismetMaterialLibrary::GetScalarParameterValue(UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName)
{
	// Returned when there is no world, no collection or no such parameter. Even a read creates the
	// world's instance if it does not exist yet.
	float Value = 0.0f;
	if (UMaterialParameterCollectionInstance* Instance = UMaterialParameterCollectionInstance::FindOrCreate(WorldContextObject, Collection))
	{
		Instance->GetScalarParameterValue(ParameterName, Value);
	}
	return Value;
}

FLinearColor UKismetMaterialLibrary::GetVectorParameterValue(
	UObject* WorldContextObject, UMaterialParameterCollection* Collection, FName ParameterName)
{
	// Black stands only for a failed lookup; a declared parameter that was never set gives its own
	// DefaultValue.
	FLinearColor Value = FLinearColor::Black;
	if (UMaterialParameterCollectionInstance* Instance = UMaterialParameterCollectionInstance::FindOrCreate(WorldContextObject, Collection))
	{
		Instance->GetVectorParameterValue(ParameterName, Value);
	}
	return Value;
}
