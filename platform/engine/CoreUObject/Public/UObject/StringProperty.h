#pragma once

// String members that content reads by name (a layout's text taken from the
// widget that owns it). There is no property reflection in the engine layer:
// a class registers each readable member with DEFINE_UPROPERTY_STRING
// (UObject/ObjectMacros.h), and a look-up walks the object's class chain, so
// a blueprint class reads what its native parent registered.

#include "Containers/UnrealString.h"
#include "Misc/Name.h"

class UClass;
class UObject;

namespace StandIn
{
using FStringPropertyGetter = const FString& (*)(const UObject& Object);

void RegisterStringProperty(UClass* Owner, FName Name, FStringPropertyGetter Getter);

// The member's value on Object; null for no object or a name no class of its chain registers.
const FString* ReadStringProperty(const UObject* Object, FName Name);

struct FStringPropertyAutoRegister
{
	FStringPropertyAutoRegister(UClass* (*StaticClassFn)(), const TCHAR* Name, FStringPropertyGetter Getter)
	{
		RegisterStringProperty(StaticClassFn(), FName(Name), Getter);
	}
};
}
