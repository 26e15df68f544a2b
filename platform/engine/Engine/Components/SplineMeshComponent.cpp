#include "Components/SplineMeshComponent.h"

#include "Components/StaticMesh.h"
#include "Rendering/MeshRenderGeometry.h"
#include "Rendering/StaticMeshSceneProxy.h"

DEFINE_UCLASS(USplineMeshComponent)

void USplineMeshComponent::SetStartAndEnd(FVector StartPos, FVector StartTangent, FVector EndPos, FVector EndTangent, bool bUpdateMesh)
{
	Segment.StartPosition = StartPos;
	Segment.StartTangent = StartTangent;
	Segment.EndPosition = EndPos;
	Segment.EndTangent = EndTangent;
	if (bUpdateMesh) UpdateMesh();
}

void USplineMeshComponent::SetEndScale(FVector2D EndScale, bool bUpdateMesh)
{
	Segment.EndScale = EndScale;
	if (bUpdateMesh) UpdateMesh();
}

void USplineMeshComponent::UpdateMesh()
{
	++MeshUpdates;
	// The same segment again (the preview lines set theirs every tick): the mesh drawn is the one it would make.
	if (Segment == UpdatedSegment) return;
	UpdatedSegment = Segment;
	BentGeometry.reset();
	bBentGeometryMade = false;
	UpdateBounds();
	MarkRenderStateDirty();
}

bool USplineMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	if (NewMesh == StaticMesh) return false;
	BentGeometry.reset();
	bBentGeometryMade = false;
	return Super::SetStaticMesh(NewMesh);
}

const std::shared_ptr<const FMeshRenderGeometry>& USplineMeshComponent::GetBentGeometry() const
{
	if (!bBentGeometryMade)
	{
		BentGeometry.reset();
		if (IsValid(StaticMesh) && StaticMesh->GetRenderGeometry())
		{
			BentGeometry = FMeshRenderGeometry::Make(SplineMeshBend::Bend(StaticMesh->GetShape(BendSlices), UpdatedSegment));
		}
		bBentGeometryMade = true;
	}
	return BentGeometry;
}

FBoxSphereBounds USplineMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const std::shared_ptr<const FMeshRenderGeometry>& Geometry = GetBentGeometry();
	if (!Geometry) return Super::CalcBounds(LocalToWorld);
	return FBoxSphereBounds(Geometry->GetLocalBox()).TransformBy(LocalToWorld);
}

FPrimitiveSceneProxy* USplineMeshComponent::CreateSceneProxy()
{
	if (!IsValid(StaticMesh)) return nullptr;
	return new FStaticMeshSceneProxy(this, GetBentGeometry());
}
