#pragma once

// UStaticMesh: a mesh asset of the content ("StaticMesh" in the manifest).
// Headless, it is its local bounds, its material slots and, when the
// manifest asks for it, a simple collision box around its bounds.
//
// The manifest holds no triangles, so what is drawn is made from the
// bounds: the engine's basic shapes ("/Engine/BasicShapes/Cube", "Sphere",
// "Cylinder") as those shapes filling their bounds, every other mesh as its
// bounds box. The render geometry is made at its first use and shared by
// every component that draws the mesh.
//
// Manifest properties (all optional):
//   "bounds": {"origin": [x, y, z], "extent": [x, y, z]}  local bounds, extent
//                                                 being the half size (default: a point at the origin)
//   "materials": ["/Game/...", ...]                   the default material of each slot
//   "simpleCollision": true                           a collision box filling the bounds

#include "CoreUObject.h"
#include "Rendering/MeshShape.h"

#include <memory>

class UBodySetup;
class UMaterialInterface;
class FMeshRenderGeometry;

UCLASS()
class UStaticMesh : public UObject
{
	GENERATED_BODY(UStaticMesh, UObject)

public:
	FBox LocalBounds = FBox(FVector::ZeroVector, FVector::ZeroVector);
	TArray<UMaterialInterface*> StaticMaterials;
	UBodySetup* BodySetup = nullptr;
	// What the bounds are drawn as (from the asset's path).
	EMeshShapeKind ShapeKind = EMeshShapeKind::BoundsBox;

	FBoxSphereBounds GetBounds() const { return FBoxSphereBounds(LocalBounds); }
	int32 GetNumSections() const { return StaticMaterials.Num(); }
	UMaterialInterface* GetMaterial(int32 MaterialIndex) const
	{
		return StaticMaterials.IsValidIndex(MaterialIndex) ? StaticMaterials[MaterialIndex] : nullptr;
	}
	UBodySetup* GetBodySetup() const { return BodySetup; }
	// The mesh's triangles in its local space; SlicesAlongX as in MeshShapes::Make.
	FMeshShape MakeShape(int32 SlicesAlongX = 1) const { return MeshShapes::Make(ShapeKind, LocalBounds, SlicesAlongX); }
	// The same, made once for the last slice count asked for (spline meshes bend it at every change of their segment).
	const FMeshShape& GetShape(int32 SlicesAlongX) const;
	// Made once (game thread), then shared; null when the bounds hold no area.
	const std::shared_ptr<const FMeshRenderGeometry>& GetRenderGeometry() const;
	// The basic shape an asset path names, else the bounds box.
	static EMeshShapeKind ShapeKindOf(const FString& ObjectPath);

private:
	mutable std::shared_ptr<const FMeshRenderGeometry> RenderGeometry;
	mutable bool bRenderGeometryMade = false;
	mutable FMeshShape SlicedShape;
	mutable int32 SlicedShapeSlices = 0;
};
