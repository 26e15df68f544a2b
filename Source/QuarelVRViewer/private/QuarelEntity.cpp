/*
 * Each object constructor fills one of two weak references and sets bIsUObject to tell which, and
 * the getters consult that flag first, so asking for the other kind gives null.
 */
#include "QuarelEntity.h"

FQuarelEntity::FQuarelEntity(TSharedPtr<IQuarelObject> Object, EQuarelEntityType::Type Type)
	: EntityType(Type), bIsUObject(false), QuarelObject(Object)
{
}

FQuarelEntity::FQuarelEntity(UObject* Object, EQuarelEntityType::Type Type) : EntityType(Type), bIsUObject(true), UObjectRef(Object)
{
}

void FQuarelEntity::SetGuid(FString InGuid)
{
	Guid = std::move(InGuid);
}

UObject* FQuarelEntity::GetUObject() const
{
	return bIsUObject ? UObjectRef.Get() : nullptr;
}

TSharedPtr<IQuarelObject> FQuarelEntity::GetQuarelObject() const
{
	return bIsUObject ? TSharedPtr<IQuarelObject>() : QuarelObject.Pin();
}
