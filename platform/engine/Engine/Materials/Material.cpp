/*
 * Answers parameter queries on a base material from its three default lists and supplies one
 * shared fallback material per domain. Scalar, vector and texture queries go through the same two
 * templates, so a change to lookup or listing there applies to all three kinds.
 */
#include "Materials/Material.h"

#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UMaterial)

namespace
{
// Searches in list order, so the first record wins if a name occurs twice. OutValue keeps the
// caller's value when the name is not found.
template <typename ValueType, typename RecordType>
bool FindDefault(const TArray<RecordType>& Records, FName ParameterName, ValueType& OutValue)
{
	for (const RecordType& Record : Records)
	{
		if (Record.ParameterName == ParameterName)
		{
			OutValue = Record.ParameterValue;
			return true;
		}
	}
	return false;
}

template <typename RecordType>
void CollectNames(const TArray<RecordType>& Records, TArray<FName>& OutNames, TArray<FGuid>& OutIds)
{
	// Both arrays are emptied first and filled in step, so an id belongs to the name at the same
	// index.
	OutNames.Reset();
	OutIds.Reset();
	for (const RecordType& Record : Records)
	{
		OutNames.Add(Record.ParameterName);
		// Parameters are identified by name here; ids are stable per name.
		OutIds.Add(
			FGuid(0, 0, static_cast<uint32>(Record.ParameterName.GetNumber()), static_cast<uint32>(Record.ParameterName.GetComparisonIndex())));
	}
}
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	return FindDefault(DefaultScalarParameters, ParameterName, OutValue);
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	return FindDefault(DefaultVectorParameters, ParameterName, OutValue);
}

bool UMaterial::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
	return FindDefault(DefaultTextureParameters, ParameterName, OutValue);
}

void UMaterial::GetAllScalarParameterNames(TArray<FName>& OutParameterNames, TArray<FGuid>& OutParameterIds) const
{
	CollectNames(DefaultScalarParameters, OutParameterNames, OutParameterIds);
}

void UMaterial::GetAllVectorParameterNames(TArray<FName>& OutParameterNames, TArray<FGuid>& OutParameterIds) const
{
	CollectNames(DefaultVectorParameters, OutParameterNames, OutParameterIds);
}

void UMaterial::GetAllTextureParameterNames(TArray<FName>& OutParameterNames, TArray<FGuid>& OutParameterIds) const
{
	CollectNames(DefaultTextureParameters, OutParameterNames, OutParameterIds);
}

UMaterial* UMaterial::GetDefaultMaterial(EMaterialDomain Domain)
{
	static UMaterial* Defaults[MD_UI + 1] = {};
	// Names is indexed by the domain's value, so its order must follow EMaterialDomain up to
	// MD_UI.
	static const TCHAR* const Names[MD_UI + 1] = {TEXT("WorldGridMaterial"), TEXT("DefaultDeferredDecalMaterial"),
		TEXT("DefaultLightFunctionMaterial"), TEXT("DefaultPostProcessMaterial"), TEXT("DefaultUIMaterial")};
	// A domain past MD_UI shares the surface material. The object below is labelled from Index,
	// not Domain, so it then says MD_Surface.
	const int32 Index = Domain <= MD_UI ? Domain : MD_Surface;
	UMaterial*& Material = Defaults[Index];
	// The material is created on first request and made again if the stored one is no longer
	// valid. The garbage collector does not see this static pointer, so AddToRoot is what keeps
	// the object alive between calls.
	if (!IsValid(Material))
	{
		UPackage* Package = CreatePackage(nullptr, TEXT("/Engine/EngineMaterials"));
		Material = NewObject<UMaterial>(Package, FName(Names[Index]), RF_Public);
		Material->MaterialDomain = static_cast<EMaterialDomain>(Index);
		Material->AddToRoot();
	}
	return Material;
}
