#pragma once

// UStaticMesh: a mesh asset of the content ("StaticMesh" in the manifest).
// Headless, it is its local bounds, its material slots and, when the
// manifest asks for it, a simple collision box around its bounds.
//
// Manifest properties (all optional):
//   "bounds": {"origin": [x, y, z], "extent": [x, y, z]}  local bounds, extent
//                                                 being the half size (default: a point at the origin)
//   "materials": ["/Game/...", ...]                   the default material of each slot
//   "simpleCollision": true                           a collision box filling the bounds

#include "CoreUObject.h"

class UBodySetup;
class UMaterialInterface;

UCLASS()
class UStaticMesh : public UObject
{
	GENERATED_BODY(UStaticMesh, UObject)

public:
	FBox LocalBounds = FBox(FVector::ZeroVector, FVector::ZeroVector);
	TArray<UMaterialInterface*> StaticMaterials;
	UBodySetup* BodySetup = nullptr;

	FBoxSphereBounds GetBounds() const { return FBoxSphereBounds(LocalBounds); }
	int32 GetNumSections() const { return StaticMaterials.Num(); }
	UMaterialInterface* GetMaterial(int32 MaterialIndex) const
	{
		return StaticMaterials.IsValidIndex(MaterialIndex) ? StaticMaterials[MaterialIndex] : nullptr;
	}
	UBodySetup* GetBodySetup() const { return BodySetup; }
};
