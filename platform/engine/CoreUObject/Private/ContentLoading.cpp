/*
 * Turns object paths into loaded assets and classes. Both entry points bring the path into
 * canonical form first. Objects are made by the factory for the asset's kind and then cached,
 * while classes come from the class table or are generated from an asset once its parent class is
 * resolved. The shared set of paths in progress makes a load that reaches itself return null
 * instead of recursing without end.
 */
#include "Content/ContentManifest.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// Loaded assets, by object path, and the paths being loaded now (to stop cycles).
struct FLoadedAssets
{
	TMap<FString, UObject*> Objects;
	TSet<FString> InProgress;

	static FLoadedAssets& Get()
	{
		static FLoadedAssets* const Loaded = new FLoadedAssets();
		return *Loaded;
	}
};

struct FLoadGuard
{
	FLoadGuard(const FString& InPath) : Path(InPath), bEntered(!FLoadedAssets::Get().InProgress.Contains(InPath))
	{
		if (bEntered) FLoadedAssets::Get().InProgress.Add(Path);
	}
	// Only the guard that added the path removes it, so a nested guard for the same path cannot
	// end the outer load's protection.
	~FLoadGuard()
	{
		if (bEntered) FLoadedAssets::Get().InProgress.Remove(Path);
	}
	FString Path;
	bool bEntered;
};

// A /Game/ parent is loaded in turn, which can climb a chain of assets. /Script/Engine.Actor is
// looked up as Actor, and other text is taken as the class name itself.
UClass* ResolveParentClass(const FString& Parent)
{
	if (Parent.StartsWith(TEXT("/Game/"), ESearchCase::CaseSensitive)) return StaticLoadClass(nullptr, nullptr, *Parent);
	FString ClassName = Parent;
	FString Package;
	if (Parent.StartsWith(TEXT("/Script/"), ESearchCase::CaseSensitive)) Parent.Split(TEXT("."), &Package, &ClassName);
	return UClass::FindClass(FName(ClassName));
}
}

UObject* StaticLoadObject(UClass* Class, UObject* /*Outer*/, const TCHAR* Name, const TCHAR* /*Filename*/, uint32 /*LoadFlags*/)
{
	const FString Path = FContentManifest::CanonicalObjectPath(Name ? Name : TEXT(""));
	if (Path.IsEmpty()) return nullptr;
	FLoadedAssets& Loaded = FLoadedAssets::Get();
	auto Accept = [Class](UObject* Object) { return Object && (!Class || Object->IsA(Class)) ? Object : nullptr; };

	if (UObject** Cached = Loaded.Objects.Find(Path))
	{
		if (IsValid(*Cached)) return Accept(*Cached);
		Loaded.Objects.Remove(Path);
	}
	const FContentManifest& Manifest = FContentManifest::Get();
	const FContentAsset* Asset = Manifest.FindAsset(Path);
	const FContentManifest::FAssetFactory* Factory = Asset ? Manifest.FindFactory(Asset->Kind) : nullptr;
	if (!Factory || !*Factory) return nullptr;

	const FLoadGuard Guard(Path);
	if (!Guard.bEntered) return nullptr;
	UPackage* Package = CreatePackage(nullptr, *Asset->PackageName);
	UObject* Object = (*Factory)(*Asset, Package, FName(Asset->AssetName));
	if (!Object) return nullptr;
	// Cached before the type check: a request with the wrong Class gets null, but a later one with
	// a fitting Class finds the object.
	Loaded.Objects.Add(Path, Object);
	return Accept(Object);
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* /*Outer*/, const TCHAR* Name, const TCHAR* /*Filename*/, uint32 /*LoadFlags*/)
{
	const FString Path = FContentManifest::CanonicalObjectPath(Name ? Name : TEXT(""));
	if (Path.IsEmpty()) return nullptr;
	int32 Dot;
	Path.FindLastChar(TEXT('.'), Dot);
	const FString PackageName = Path.Left(Dot);
	FString ObjectName = Path.Mid(Dot + 1);
	auto Accept = [BaseClass](UClass* Class) { return Class && (!BaseClass || Class->IsChildOf(BaseClass)) ? Class : nullptr; };

	if (PackageName.StartsWith(TEXT("/Script/"), ESearchCase::CaseSensitive)) return Accept(UClass::FindClass(FName(ObjectName)));

	// /Game/BP_Door.BP_Door_C means the class generated from asset BP_Door, so the suffix comes
	// off before the manifest is searched.
	if (ObjectName.EndsWith(TEXT("_C"), ESearchCase::CaseSensitive)) ObjectName = ObjectName.LeftChop(2);
	const FContentAsset* Asset = FContentManifest::Get().FindAsset(PackageName + TEXT(".") + ObjectName);
	if (!Asset || Asset->ParentClass.IsEmpty()) return nullptr;

	const FLoadGuard Guard(Asset->ObjectPath);
	if (!Guard.bEntered) return nullptr;
	return Accept(UClass::GetGeneratedClass(*Asset, ResolveParentClass(Asset->ParentClass)));
}
