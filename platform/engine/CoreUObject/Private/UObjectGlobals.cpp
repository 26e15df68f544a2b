/*
 * Makes, duplicates and finds engine objects, and passes garbage-collection requests on to the
 * object registry. Creation and duplication take the same path: settle the outer, get a free name,
 * fill an initializer, run the class's function inside a construction scope, then call the
 * matching post hook.
 */
#include "UObject/UObjectGlobals.h"

#include "ObjectRegistry.h"

namespace
{
UObject* RunConstructor(FObjectInitializer& Initializer, const TFunction<UObject*()>& Construct)
{
	UObject* Object;
	{
		// The inner block ends the scope as soon as construction returns, before the check and
		// before the callers' post hooks run.
		FObjectConstructionScope Scope(Initializer);
		Object = Construct();
	}
	checkf(!Object || Object == Initializer.GetObj(), TEXT("an engine class constructor did not construct its UObject base"));
	return Object;
}
}

uint64 StandIn::GetObjectChanges()
{
	return FObjectRegistry::Get().GetChanges();
}

UObject* StandIn::ConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	if (!Class || Class->IsAbstract()) return nullptr;
	// Only packages stand at the top; everything else belongs somewhere.
	if (!Outer && !Class->IsChildOf(UPackage::StaticClass())) Outer = GetTransientPackage();
	const FName FinalName = FObjectRegistry::Get().MakeFreeName(Outer, Name, Class);
	FObjectInitializer Initializer(Class, Outer, FinalName, Flags);
	UObject* Object = RunConstructor(Initializer, [&] { return Class->ConstructInstance(Initializer); });
	if (Object) Object->PostInitProperties();
	return Object;
}

UObject* StandIn::DuplicateObjectInternal(const UObject* Source, UObject* Outer, FName Name)
{
	if (!Source || !Source->GetClass() || !Source->GetClass()->CanDuplicate()) return nullptr;
	UClass* Class = Source->GetClass();
	if (!Outer) Outer = GetTransientPackage();
	const FName FinalName = FObjectRegistry::Get().MakeFreeName(Outer, Name, Class);
	// Of the source's flags, only these two can carry over to the duplicate.
	FObjectInitializer Initializer(Class, Outer, FinalName, Source->GetFlags() & (RF_Public | RF_Transient), Source);
	UObject* Object = RunConstructor(Initializer, [&] { return Class->DuplicateInstance(*Source); });
	if (Object) Object->PostDuplicate(false);
	return Object;
}

UObject* StaticFindObject(UClass* Class, UObject* Outer, const TCHAR* Name, bool bExactClass)
{
	if (!Name) return nullptr;
	FObjectRegistry& Registry = FObjectRegistry::Get();
	UObject* Found = nullptr;
	if (Outer)
	{
		// With an outer given, Name is looked up directly inside it as one name; dots and colons
		// are not split.
		Found = Registry.FindByName(Outer, FName(Name));
	}
	else
	{
		// "Package.Object:Sub:Sub".
		const FString Path(Name);
		FString PackageName;
		FString Rest;
		// "/Game/A/B.B:C" gives the package "/Game/A/B" and the rest "B:C"; B is then looked up in
		// the package and C in B. Without a dot the whole path is the package name and Rest stays
		// empty, so the package itself is the result.
		if (!Path.Split(TEXT("."), &PackageName, &Rest, ESearchCase::CaseSensitive)) PackageName = Path;
		Found = Registry.FindByName(nullptr, FName(PackageName));
		TArray<FString> Parts;
		Rest.ParseIntoArray(Parts, TEXT(":"));
		for (const FString& Part : Parts)
		{
			if (!Found) break;
			Found = Registry.FindByName(Found, FName(Part));
		}
	}
	if (!Found || Found->IsPendingKill()) return nullptr;
	// A class mismatch gives null; there is no further search for another object of that name.
	if (Class && (bExactClass ? Found->GetClass() != Class : !Found->IsA(Class))) return nullptr;
	return Found;
}

void CollectGarbage()
{
	FObjectRegistry::Get().CollectGarbage();
}

int32 GetNumObjectsPendingCollection()
{
	return static_cast<int32>(FObjectRegistry::Get().Marked.size());
}

int32 GetGarbageCollectionCount()
{
	return FObjectRegistry::Get().Collections;
}
