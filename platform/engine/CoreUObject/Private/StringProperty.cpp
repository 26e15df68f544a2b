/*
 * Reads string properties by name through getters registered per class. A read walks from the
 * object's own class up through its bases, so a derived class's getter wins over a base's for the
 * same name.
 */
#include "UObject/StringProperty.h"

#include "Containers/Map.h"
#include "UObject/Class.h"
#include "UObject/Object.h"

#include <map>

namespace
{
// Filled while statics start, before any look-up; read only afterwards.
std::map<const UClass*, TMap<FName, StandIn::FStringPropertyGetter>>& Registry()
{
	// Built on the first call, so registrations made by static initializers in other source files
	// find the map ready.
	static std::map<const UClass*, TMap<FName, StandIn::FStringPropertyGetter>> ByClass;
	return ByClass;
}
}

void StandIn::RegisterStringProperty(UClass* Owner, FName Name, FStringPropertyGetter Getter)
{
	if (Owner && Getter) Registry()[Owner].Add(Name, Getter);
}

const FString* StandIn::ReadStringProperty(const UObject* Object, FName Name)
{
	if (!Object) return nullptr;
	const auto& ByClass = Registry();
	for (const UClass* Class = Object->GetClass(); Class; Class = Class->GetSuperClass())
	{
		const auto Found = ByClass.find(Class);
		if (Found == ByClass.end()) continue;
		if (const FStringPropertyGetter* Getter = Found->second.Find(Name)) return &(*Getter)(*Object);
	}
	return nullptr;
}
