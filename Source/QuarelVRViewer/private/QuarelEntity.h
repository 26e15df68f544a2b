#pragma once

// One record of the scene database's registry and the base of the shared,
// non-engine scene objects it owns.

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

// The kind of a registry entry. The values are fixed; 4 is not used.
namespace EQuarelEntityType
{
enum Type : int32
{
	TransformNode = 0,
	Object3DNode = 1,
	LightEntity = 2,
	EmitterNode = 3,
	VertexTableEntity = 5,
	UVTableEntity = 6,
	IndexTableEntity = 7,
	NormalTableEntity = 8,
	MaterialEntity = 9,
	TransformEntity = 10,
	AuxiliaryNode = 11
};
}

// Base of the shared scene objects (transforms, lights, materials, geometry
// tables); always held by not-thread-safe shared pointers.
class IQuarelObject
{
public:
	virtual ~IQuarelObject() = default;
};

// A registry record. It never owns what it refers to: the scene database
// keeps engine objects and shared objects alive on its own.
struct FQuarelEntity
{
	FQuarelEntity() = default;
	FQuarelEntity(TSharedPtr<IQuarelObject> Object, EQuarelEntityType::Type Type);
	FQuarelEntity(UObject* Object, EQuarelEntityType::Type Type);

	void SetGuid(FString InGuid);
	bool IsUObject() const { return bIsUObject; }
	EQuarelEntityType::Type GetEntityType() const { return EntityType; }
	// The engine object while it lives; null for a shared-object record.
	UObject* GetUObject() const;
	// A new reference to the shared object while it exists; empty for an
	// engine-object record.
	TSharedPtr<IQuarelObject> GetQuarelObject() const;

	FString Guid;
	EQuarelEntityType::Type EntityType = EQuarelEntityType::TransformNode;
	bool bIsUObject = false;
	TWeakObjectPtr<UObject> UObjectRef;
	TWeakPtr<IQuarelObject> QuarelObject;
};
