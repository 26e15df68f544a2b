/*
 * Turns objects into index-and-serial handles for weak pointers and resolves them back through the
 * object registry.
 */
#include "UObject/WeakObjectPtr.h"

#include "ObjectRegistry.h"

UObject* StandIn::ResolveWeakObject(int32 ObjectIndex, int32 SerialNumber, bool bEvenIfPendingKill)
{
	return ObjectIndex == INDEX_NONE ? nullptr : FObjectRegistry::Get().Resolve(ObjectIndex, SerialNumber, bEvenIfPendingKill);
}

void StandIn::MakeWeakObjectHandle(const UObject* Object, int32& OutIndex, int32& OutSerial)
{
	// An object without an index gets the same handle as null, which ResolveWeakObject answers
	// with null.
	if (!Object || Object->GetUniqueID() == INDEX_NONE)
	{
		OutIndex = INDEX_NONE;
		OutSerial = 0;
		return;
	}
	OutIndex = Object->GetUniqueID();
	OutSerial = FObjectRegistry::Get().GetSerial(OutIndex);
}
