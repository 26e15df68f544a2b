#pragma once

// The scene node of a clipping plane. Its world position is the plane's
// position, its local Z axis the normal and its local X and Y scale the
// plane's size. It draws the plane as a gizmo and publishes it every frame
// to the material parameter collection "GeneralMatParams" under the clip
// slot the scene manager hands out.

#include "CoreMinimal.h"
#include "QuarelTransformNode.h"

class UBoxComponent;
class UMaterial;
class UMaterialInstanceDynamic;
class UMaterialParameterCollection;
class UStaticMesh;
class UStaticMeshComponent;

UCLASS()
class AQuarelClippingNode : public AQuarelTransformNode
{
	GENERATED_BODY(AQuarelClippingNode, AQuarelTransformNode)

public:
	AQuarelClippingNode();

	// AActor
	virtual void BeginPlay() override;
	virtual void Tick(float DeltaSeconds) override;
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// AQuarelTransformNode
	virtual void SetNodeHighlight(ENodeHighlight::Type Mode, bool bRecursive) override;
	virtual void SetupBaseComponent() override;

	// Places and scales the corner and centre markers around the plane
	// (world-space position and half-size axes).
	void UpdatePlaneCornersAndCenter(FVector Position, FVector Right, FVector Up);

	int32 GetClipIndex() const { return ClipIndex; }
	static constexpr int32 NumCorners = 4;

private:
	UPROPERTY(Instanced)
	UStaticMeshComponent* PlaneMeshComponent = nullptr;
	UStaticMeshComponent* PlaneOutlineMeshComponent = nullptr;
	UPROPERTY(Instanced)
	UStaticMeshComponent* PlaneCenterMeshComponent = nullptr;
	UPROPERTY()
	UStaticMesh* PlaneMesh = nullptr;
	UPROPERTY()
	UStaticMesh* PlaneCornerMesh = nullptr;
	UPROPERTY()
	UStaticMesh* PlaneCenterMesh = nullptr;
	// Always four entries.
	UPROPERTY(Instanced)
	TArray<UStaticMeshComponent*> PlaneCornersComponents;
	UPROPERTY()
	UMaterialParameterCollection* GeneralMatParams = nullptr;
	// Used by the plane.
	UPROPERTY()
	UMaterialInstanceDynamic* ShapesMaterial = nullptr;
	// Used by the outline, the centre and the corners.
	UPROPERTY()
	UMaterialInstanceDynamic* ShapesMaterial2 = nullptr;
	TWeakObjectPtr<UMaterial> ShapesBaseMaterial;
	TWeakObjectPtr<UMaterial> ShapesBaseMaterial2;
	UPROPERTY(Instanced)
	UBoxComponent* BoxCollision = nullptr;
	// -1 while the node has no slot.
	int32 ClipIndex = -1;
};
