/*
 * Finds or creates top-level package objects in the object registry. Packages have no outer, so
 * look-up and creation both pass null for it.
 */
#include "UObject/Package.h"

#include "ObjectRegistry.h"
#include "UObject/Interface.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UPackage)
DEFINE_UCLASS(UInterface)

UPackage* FindPackage(UObject* /*Outer*/, const TCHAR* PackageName)
{
	// The cast also gives null when the top-level object of that name is not a package.
	return dynamic_cast<UPackage*>(FObjectRegistry::Get().FindByName(nullptr, FName(PackageName)));
}

UPackage* CreatePackage(UObject* Outer, const TCHAR* PackageName)
{
	if (!PackageName || !*PackageName) return nullptr;
	if (UPackage* Existing = FindPackage(Outer, PackageName)) return Existing;
	auto* Package = static_cast<UPackage*>(StandIn::ConstructObject(UPackage::StaticClass(), nullptr, FName(PackageName), RF_Public));
	Package->AddToRoot();
	return Package;
}

UPackage* GetTransientPackage()
{
	// The initializer runs once. ConstructObject comes back here for a null outer unless the class
	// is a package, so making this package does not re-enter it.
	static UPackage* const Transient = [] {
		auto* Package = static_cast<UPackage*>(
			StandIn::ConstructObject(UPackage::StaticClass(), nullptr, FName(TEXT("/Engine/Transient")), RF_Public | RF_Transient));
		Package->AddToRoot();
		return Package;
	}();
	return Transient;
}
