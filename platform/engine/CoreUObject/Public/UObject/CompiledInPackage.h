#pragma once

// The script package of a module ("/Script/<Module>") as the module's
// registration leaves it: marked as compiled in, with the names of the
// delegate signatures its types declare ("<Delegate>__DelegateSignature").
//
//   DEFINE_COMPILED_IN_PACKAGE(TEXT("QuarelApplyRenderInfoDelegate"), TEXT("StartActionDelegate"))

#include "UObject/ObjectMacros.h"
#include "UObject/Package.h"

#include <initializer_list>

namespace StandIn
{
UPackage* RegisterCompiledInPackage(const TCHAR* ModuleName, std::initializer_list<const TCHAR*> DelegateNames);

struct FCompiledInPackageAutoRegister
{
	FCompiledInPackageAutoRegister(const TCHAR* ModuleName, std::initializer_list<const TCHAR*> DelegateNames)
	{
		RegisterCompiledInPackage(ModuleName, DelegateNames);
	}
};
}

bool IsCompiledInPackage(const UPackage* Package);
// The registered signature names of the package, in registration order.
TArray<FName> GetCompiledInDelegateSignatures(const UPackage* Package);

#define DEFINE_COMPILED_IN_PACKAGE(...)                                                                                                              \
	static ::StandIn::FCompiledInPackageAutoRegister CompiledInPackageAutoRegister(TEXT(UE_MODULE_NAME), {__VA_ARGS__});
