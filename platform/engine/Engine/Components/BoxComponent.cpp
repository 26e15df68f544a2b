/*
 * Derives local bounds and a world-space collision shape from one half extent, which SetBoxExtent
 * stores before ShapeChanged runs.
 */
#include "Components/BoxComponent.h"

DEFINE_UCLASS(UBoxComponent)

void UBoxComponent::SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps)
{
	BoxExtent = InBoxExtent;
	ShapeChanged(bUpdateOverlaps);
}

FBoxSphereBounds UBoxComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	return FBoxSphereBounds(FBox(-BoxExtent, BoxExtent)).TransformBy(LocalToWorld);
}

FCollisionShape UBoxComponent::GetCollisionShape(float Inflation) const
{
	// Inflation is added after scaling: extent 32 at scale 2 with inflation 1 gives 65.
	return FCollisionShape::MakeBox(GetScaledBoxExtent() + FVector(Inflation));
}
