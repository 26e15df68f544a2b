/*
 * Records which packages are compiled in, with the names of their delegate signatures.
 * Registration creates the package and fills the table; both queries search it by package name,
 * and a null or unregistered package gives false or an empty array.
 */
#include "UObject/CompiledInPackage.h"

namespace
{
TMap<FString, TArray<FName>>& CompiledInPackages()
{
	// Never destroyed, like the packages it describes.
	static auto* const Packages = new TMap<FString, TArray<FName>>();
	return *Packages;
}
}

UPackage* StandIn::RegisterCompiledInPackage(const TCHAR* ModuleName, std::initializer_list<const TCHAR*> DelegateNames)
{
	const FString PackageName = FString(TEXT("/Script/")) + ModuleName;
	UPackage* Package = CreatePackage(nullptr, *PackageName);
	TArray<FName>& Signatures = CompiledInPackages().FindOrAdd(PackageName);
	for (const TCHAR* DelegateName : DelegateNames)
	{
		// OnOpen is stored as OnOpen__DelegateSignature; AddUnique lets a module register again
		// without duplicates.
		Signatures.AddUnique(FName(FString(DelegateName) + TEXT("__DelegateSignature")));
	}
	return Package;
}

bool IsCompiledInPackage(const UPackage* Package)
{
	return Package && CompiledInPackages().Contains(Package->GetName());
}

TArray<FName> GetCompiledInDelegateSignatures(const UPackage* Package)
{
	const TArray<FName>* Signatures = Package ? CompiledInPackages().Find(Package->GetName()) : nullptr;
	return Signatures ? *Signatures : TArray<FName>();
}
