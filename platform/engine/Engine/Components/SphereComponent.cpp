/*
 * Sizes a sphere from its radius and the smallest absolute scale axis, so bounds and collision
 * agree under uneven scale: radius 32 at scale (2, -0.5, 3) gives 16.
 */
#include "Components/SphereComponent.h"

DEFINE_UCLASS(USphereComponent)
DEFINE_UCLASS(UDrawSphereComponent)

void USphereComponent::SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps)
{
	SphereRadius = InSphereRadius;
	ShapeChanged(bUpdateOverlaps);
}

float USphereComponent::GetScaledSphereRadius() const
{
	return SphereRadius * GetComponentScale().GetAbsMin();
}

FBoxSphereBounds USphereComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	// Uses the transform passed in, which may differ from the component's current one.
	const float Radius = SphereRadius * LocalToWorld.GetScale3D().GetAbsMin();
	return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector(Radius), Radius);
}

FCollisionShape USphereComponent::GetCollisionShape(float Inflation) const
{
	return FCollisionShape::MakeSphere(GetScaledSphereRadius() + Inflation);
}
