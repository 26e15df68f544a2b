/*
 * Keeps the process-wide table of classes and answers lookups of classes, functions and default
 * objects. RegisterClass hands ownership to Owned, so the raw pointers in both maps stay valid; a
 * generated class goes through it too and is then also filed by its asset's path. Questions about
 * inheritance follow Super from the class itself upwards.
 */
#include "UObject/Class.h"

#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <vector>

namespace
{
struct FClassTable
{
	TMap<FName, UClass*> ByName;
	TMap<FString, UClass*> GeneratedByAsset;
	std::vector<std::unique_ptr<UClass>> Owned;

	static FClassTable& Get()
	{
		// Never destroyed, like the objects whose classes it holds.
		static FClassTable* const Table = new FClassTable();
		return *Table;
	}
};
}

UFunction::UFunction(
	FName InName, UClass* InOwner, EFunctionFlags InFlags, std::type_index InSignature, FInvoke InInvoke, std::shared_ptr<void> InTarget)
	: Name(InName), Owner(InOwner), Flags(InFlags), Signature(InSignature), InvokeFn(InInvoke), Target(std::move(InTarget))
{
}

bool UFunction::Invoke(UObject* TargetObject, FFunctionParmsBase& Parms) const
{
	// InvokeFn gets the parameters as their base type, so the signature must match first; a
	// mismatch or a null target returns false without a call.
	if (!TargetObject || Parms.GetSignature() != Signature) return false;
	InvokeFn(*this, TargetObject, Parms);
	return true;
}

UClass::UClass(FName InName, const FString& InPackageName, UClass* InSuper, FConstructFn InConstruct, FDuplicateFn InDuplicate)
	: Name(InName), PackageName(InPackageName), Super(InSuper), Construct(InConstruct), Duplicate(InDuplicate)
{
}

bool UClass::IsChildOf(const UClass* SomeBase) const
{
	if (!SomeBase) return false;
	for (const UClass* Next = this; Next; Next = Next->Super)
	{
		if (Next == SomeBase) return true;
	}
	return false;
}

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	if (!DefaultObject && bCreateIfNeeded && Construct)
	{
		UPackage* Package = CreatePackage(nullptr, *PackageName);
		DefaultObject = StandIn::ConstructObject(
			const_cast<UClass*>(this), Package, FName(TEXT("Default__") + Name.ToString()), RF_Public | RF_ClassDefaultObject);
		// Rooted, so that CollectGarbage does not free it while the class still points to it.
		if (DefaultObject) DefaultObject->AddToRoot();
	}
	return DefaultObject;
}

UFunction* UClass::FindFunctionByName(FName FunctionName, bool bIncludeSuper) const
{
	// The nearest class wins, so an override hides its parent's function; without bIncludeSuper
	// the walk ends after this class.
	for (const UClass* Next = this; Next; Next = bIncludeSuper ? Next->Super : nullptr)
	{
		if (const std::unique_ptr<UFunction>* Found = Next->Functions.Find(FunctionName)) return Found->get();
	}
	return nullptr;
}

void UClass::AddFunction(std::unique_ptr<UFunction> Function)
{
	const FName FunctionName = Function->GetFName();
	Functions.Emplace(FunctionName, std::move(Function));
}

UClass* UClass::FindClass(FName ClassName)
{
	return FClassTable::Get().ByName.FindRef(ClassName);
}

UClass* UClass::RegisterClass(std::unique_ptr<UClass> NewClass)
{
	FClassTable& Table = FClassTable::Get();
	checkf(!Table.ByName.Contains(NewClass->GetFName()), TEXT("two classes share one name"));
	UClass* Class = NewClass.get();
	Table.ByName.Add(Class->GetFName(), Class);
	Table.Owned.push_back(std::move(NewClass));
	return Class;
}

UClass* UClass::GetGeneratedClass(const FContentAsset& BlueprintAsset, UClass* Parent)
{
	FClassTable& Table = FClassTable::Get();
	// Looked up before Parent is tested, so a class generated earlier is returned even when the
	// parent is null now.
	if (UClass* const* Existing = Table.GeneratedByAsset.Find(BlueprintAsset.ObjectPath)) return *Existing;
	if (!Parent) return nullptr;
	const FName GeneratedName(BlueprintAsset.AssetName + TEXT("_C"));
	if (Table.ByName.Contains(GeneratedName)) return nullptr;
	// An asset BP_Door gives the class BP_Door_C, which takes over the parent's construct and
	// duplicate functions, so its instances are built by the parent's code.
	auto Generated = std::make_unique<UClass>(GeneratedName, BlueprintAsset.PackageName, Parent, Parent->Construct, Parent->Duplicate);
	Generated->Asset = std::make_unique<FContentAsset>(BlueprintAsset);
	UClass* Class = RegisterClass(std::move(Generated));
	Table.GeneratedByAsset.Add(BlueprintAsset.ObjectPath, Class);
	return Class;
}
