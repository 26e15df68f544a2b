#pragma once

// UStaticMeshComponent: draws a UStaticMesh; bounds and simple collision
// come from the mesh, materials from the override slots, else the mesh.

#include "Components/MeshComponent.h"

class UStaticMesh;

UCLASS()
class UStaticMeshComponent : public UMeshComponent
{
	GENERATED_BODY(UStaticMeshComponent, UMeshComponent)

public:
	UStaticMeshComponent() = default;
	explicit UStaticMeshComponent(const FObjectInitializer& ObjectInitializer) : UMeshComponent(ObjectInitializer) {}
	UStaticMeshComponent(const UStaticMeshComponent& Other) = default;

	UStaticMesh* StaticMesh = nullptr;

	// False when the mesh is already set.
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }

	int32 GetNumMaterials() const override;
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	UBodySetup* GetBodySetup() override;
	// A mesh without collision (no body setup) is not hit.
	bool LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params) override;
	FPrimitiveSceneProxy* CreateSceneProxy() override;
};
