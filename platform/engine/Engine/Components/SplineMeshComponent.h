#pragma once

// USplineMeshComponent: a static mesh bent along one Hermite segment. The
// stand-in records the segment (start and end, each with a tangent) for the
// draw record instead of deforming the mesh.

#include "Components/StaticMeshComponent.h"

UCLASS()
class USplineMeshComponent : public UStaticMeshComponent
{
	GENERATED_BODY(USplineMeshComponent, UStaticMeshComponent)

public:
	void SetStartAndEnd(FVector StartPos, FVector StartTangent, FVector EndPos, FVector EndTangent, bool bUpdateMesh = true);
	FVector GetStartPosition() const { return StartPosition; }
	FVector GetEndPosition() const { return EndPosition; }
	FVector GetEndTangent() const { return EndTangentValue; }
	// The mesh's cross-section scale at the segment's end.
	void SetEndScale(FVector2D EndScale = FVector2D(1.0f, 1.0f), bool bUpdateMesh = true);
	FVector2D GetEndScale() const { return EndScaleValue; }
	// How often the mesh was rebuilt for a new segment.
	int32 GetMeshUpdates() const { return MeshUpdates; }

private:
	FVector StartPosition = FVector::ZeroVector;
	FVector StartTangentValue = FVector::ZeroVector;
	FVector EndPosition = FVector::ZeroVector;
	FVector EndTangentValue = FVector::ZeroVector;
	FVector2D EndScaleValue = FVector2D(1.0f, 1.0f);
	int32 MeshUpdates = 0;
};
