#pragma once

// USplineMeshComponent: a static mesh bent along one Hermite segment (start
// and end, each with a tangent, in the component's space), the mesh's X
// axis along the curve (the engine's default forward axis) and its Y and Z
// across it, scaled from the start's scale (1, 1) to the end scale. The bent
// geometry is made again when the segment or the mesh changes with the mesh
// to be updated (bUpdateMesh), and the component then draws it (bent when a
// picture first reads it) within bounds taken from the segment's control
// points; the segment set without updating is drawn at the next update, and
// an update to the segment already drawn changes nothing.

#include "Components/StaticMeshComponent.h"
#include "Rendering/SplineMeshBend.h"

#include <memory>

class FMeshRenderGeometry;

UCLASS()
class USplineMeshComponent : public UStaticMeshComponent
{
	GENERATED_BODY(USplineMeshComponent, UStaticMeshComponent)

public:
	// Strips the mesh is cut into along X before it is bent.
	static constexpr int32 BendSlices = 16;

	void SetStartAndEnd(FVector StartPos, FVector StartTangent, FVector EndPos, FVector EndTangent, bool bUpdateMesh = true);
	FVector GetStartPosition() const { return Segment.StartPosition; }
	FVector GetEndPosition() const { return Segment.EndPosition; }
	FVector GetEndTangent() const { return Segment.EndTangent; }
	// The mesh's cross-section scale at the segment's end.
	void SetEndScale(FVector2D EndScale = FVector2D(1.0f, 1.0f), bool bUpdateMesh = true);
	FVector2D GetEndScale() const { return Segment.EndScale; }
	// How often an update of the mesh was asked for (bUpdateMesh).
	int32 GetMeshUpdates() const { return MeshUpdates; }

	bool SetStaticMesh(UStaticMesh* NewMesh) override;
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	FPrimitiveSceneProxy* CreateSceneProxy() override;
	// The bent mesh as last updated (made at its first use, its buffers when first read); null without a mesh.
	const std::shared_ptr<const FMeshRenderGeometry>& GetBentGeometry() const;

private:
	void UpdateMesh();

	FSplineMeshSegment Segment;
	// The segment the bent geometry is made for, set at each update.
	FSplineMeshSegment UpdatedSegment;
	int32 MeshUpdates = 0;
	mutable std::shared_ptr<const FMeshRenderGeometry> BentGeometry;
	mutable bool bBentGeometryMade = false;
};
