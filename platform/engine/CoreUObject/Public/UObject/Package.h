#pragma once

// UPackage: the top-level outer of objects: "/Game/..." for content,
// "/Script/<Module>" for classes, "/Engine/Transient" for objects that
// belong nowhere. Packages are in the root set.

#include "UObject/ObjectMacros.h"

class UPackage : public UObject
{
	GENERATED_BODY(UPackage, UObject)
};

// The package of transient objects (the default outer of NewObject).
UPackage* GetTransientPackage();
// The package of that name, made on first request (Outer is accepted and ignored: packages are top-level).
UPackage* CreatePackage(UObject* Outer, const TCHAR* PackageName);
UPackage* FindPackage(UObject* Outer, const TCHAR* PackageName);
