#include "Components/SplineMeshComponent.h"

#include "Components/StaticMesh.h"
#include "Rendering/MeshRenderGeometry.h"
#include "Rendering/StaticMeshSceneProxy.h"
#include "UObject/WeakObjectPtr.h"

#include <cmath>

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

namespace
{
bool IsFinite(const FVector& Vector)
{
	return std::isfinite(Vector.X) && std::isfinite(Vector.Y) && std::isfinite(Vector.Z);
}

bool IsFinite(const FSplineMeshSegment& Segment)
{
	return IsFinite(Segment.StartPosition) && IsFinite(Segment.StartTangent) && IsFinite(Segment.EndPosition) && IsFinite(Segment.EndTangent) &&
		std::isfinite(Segment.StartScale.X) && std::isfinite(Segment.StartScale.Y) && std::isfinite(Segment.EndScale.X) &&
		std::isfinite(Segment.EndScale.Y);
}

// Around every point the bend can put a vertex of a mesh within CrossSection: the curve lies in the hull of its
// Bezier control points, and a vertex lies off the curve by at most its Y and Z times the larger scale (across the
// curve on two unit axes at right angles). Widened a little beyond that for the bend's rounding.
FBox BendBox(const FSplineMeshSegment& Segment, const FBox& CrossSection)
{
	const FVector Controls[4] = {Segment.StartPosition, Segment.StartPosition + Segment.StartTangent / 3.0f,
		Segment.EndPosition - Segment.EndTangent / 3.0f, Segment.EndPosition};
	FBox Hull(Controls, 4);
	const float Across = FMath::Max(FMath::Abs(CrossSection.Min.Y), FMath::Abs(CrossSection.Max.Y)) *
		FMath::Max(FMath::Abs(Segment.StartScale.X), FMath::Abs(Segment.EndScale.X));
	const float Up = FMath::Max(FMath::Abs(CrossSection.Min.Z), FMath::Abs(CrossSection.Max.Z)) *
		FMath::Max(FMath::Abs(Segment.StartScale.Y), FMath::Abs(Segment.EndScale.Y));
	const float Radius = std::sqrt(Across * Across + Up * Up);
	const float Largest = FMath::Max(Hull.Min.GetAbsMax(), Hull.Max.GetAbsMax()) + Radius;
	const FVector Margin(Radius + 1e-4f * Largest);
	return FBox(Hull.Min - Margin, Hull.Max + Margin);
}
}

const std::shared_ptr<const FMeshRenderGeometry>& USplineMeshComponent::GetBentGeometry() const
{
	if (!bBentGeometryMade)
	{
		BentGeometry.reset();
		if (IsValid(StaticMesh) && StaticMesh->GetRenderGeometry() && IsFinite(UpdatedSegment))
		{
			// Bent when a picture first reads it: most frames of a teleporter's arc only place it and record its draws.
			const FMeshShape& Straight = StaticMesh->GetShape(BendSlices);
			BentGeometry = FMeshRenderGeometry::MakeDeferred(uint32(Straight.Positions.size()), uint32(Straight.Indices.size()),
				[Mesh = TWeakObjectPtr<UStaticMesh>(StaticMesh), Segment = UpdatedSegment]() {
					const UStaticMesh* Source = Mesh.Get();
					return Source ? SplineMeshBend::Bend(Source->GetShape(BendSlices), Segment) : FMeshShape();
				});
		}
		bBentGeometryMade = true;
	}
	return BentGeometry;
}

FBoxSphereBounds USplineMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	if (!IsValid(StaticMesh) || !StaticMesh->GetRenderGeometry() || !IsFinite(UpdatedSegment)) return Super::CalcBounds(LocalToWorld);
	const FBox Box = BendBox(UpdatedSegment, StaticMesh->LocalBounds);
	// A segment too large for floats once widened: no culling could place it.
	if (!IsFinite(Box.Min) || !IsFinite(Box.Max)) return Super::CalcBounds(LocalToWorld);
	return FBoxSphereBounds(Box).TransformBy(LocalToWorld);
}

FPrimitiveSceneProxy* USplineMeshComponent::CreateSceneProxy()
{
	if (!IsValid(StaticMesh)) return nullptr;
	return new FStaticMeshSceneProxy(this, GetBentGeometry());
}
