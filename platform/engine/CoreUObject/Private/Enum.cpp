/*
 * Stores an enum as an ordered list of names and values and converts between names, values and
 * indices by linear search. Conversions pass through the index, and a miss gives INDEX_NONE or an
 * empty name. RegisterNativeEnum builds an enum inside its module's /Script/ package, which is
 * where FindEnum looks for it.
 */
#include "UObject/Enum.h"

#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UEnum)

void UEnum::SetEnums(const TArray<FEntry>& InNames, bool bInScoped)
{
	Names = InNames;
	bScoped = bInScoped;
	int64 Max = 0;
	// The _MAX entry added below gets one more than the highest value, and at least 0: values 0, 1
	// and 4 give 5.
	for (const FEntry& Entry : Names) Max = FMath::Max(Max, Entry.Value + 1);
	const FString MaxName = GetName() + TEXT("_MAX");
	Names.Add(FEntry(FName(bScoped ? GetName() + TEXT("::") + MaxName : MaxName), Max));
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Key : FName();
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Value : INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName Name) const
{
	const FString Prefix = GetName() + TEXT("::");
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		if (Names[Index].Key == Name) return Index;
		// A short name matches the scoped entry it stands for.
		if (bScoped && Names[Index].Key == FName(Prefix + Name.ToString())) return Index;
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		// When entries share a value, the one listed first wins.
		if (Names[Index].Value == Value) return Index;
	}
	return INDEX_NONE;
}

FName UEnum::GetNameByValue(int64 Value) const
{
	return GetNameByIndex(GetIndexByValue(Value));
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	const int32 Index = GetIndexByValue(Value);
	if (Index == INDEX_NONE) return FString();
	FString Name = Names[Index].Key.ToString();
	const int32 Scope = Name.Find(TEXT("::"), ESearchCase::CaseSensitive);
	// EColor::Red comes back as Red; skipping two characters passes over the colons.
	return Scope == INDEX_NONE ? Name : Name.Mid(Scope + 2);
}

int64 UEnum::GetValueByName(FName Name) const
{
	// INDEX_NONE is not a valid index, so an unknown name comes out as INDEX_NONE here too.
	return GetValueByIndex(GetIndexByName(Name));
}

UEnum* StandIn::RegisterNativeEnum(
	const TCHAR* EnumName, const TCHAR* ModuleName, bool bScoped, std::initializer_list<TPair<const TCHAR*, int64>> Entries)
{
	UPackage* Package = CreatePackage(nullptr, *(FString(TEXT("/Script/")) + ModuleName));
	UEnum* Enum = NewObject<UEnum>(Package, FName(EnumName), RF_Public);
	// Rooted, so the collector keeps the enum for as long as it stays in the root set.
	Enum->AddToRoot();
	TArray<UEnum::FEntry> Names;
	for (const TPair<const TCHAR*, int64>& Entry : Entries)
	{
		const FString Short(Entry.Key);
		Names.Add(UEnum::FEntry(FName(bScoped ? FString(EnumName) + TEXT("::") + Short : Short), Entry.Value));
	}
	Enum->SetEnums(Names, bScoped);
	return Enum;
}

UEnum* FindEnum(const TCHAR* PackageName, const TCHAR* EnumName)
{
	UPackage* Package = FindPackage(nullptr, PackageName);
	return Package ? FindObject<UEnum>(Package, EnumName) : nullptr;
}
