/*
 * Hands out the class's mutable default object, so callers share one instance.
 */
#include "Physics/PhysicsSettings.h"

#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UPhysicsSettings)

UPhysicsSettings* UPhysicsSettings::Get()
{
	return GetMutableDefault<UPhysicsSettings>();
}
