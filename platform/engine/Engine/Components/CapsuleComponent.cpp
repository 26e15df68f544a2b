/*
 * Keeps a capsule's half height at or above its radius, both when the size is set and after
 * scaling, and builds bounds and collision shape from the two values.
 */
#include "Components/CapsuleComponent.h"

DEFINE_UCLASS(UCapsuleComponent)

void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
	// The radius is clamped first because the half height is clamped against it: (50, 20) becomes
	// radius 50, half height 50, a sphere.
	CapsuleRadius = FMath::Max(0.0f, InRadius);
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
	UpdateBounds();
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
	InitCapsuleSize(InRadius, InHalfHeight);
	ShapeChanged(bUpdateOverlaps);
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	const FVector Scale = GetComponentScale().GetAbs();
	return CapsuleRadius * FMath::Min(Scale.X, Scale.Y);
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	// Radius 22 and half height 44 at scale (2, 2, 0.25) give radius 44 and a scaled half height
	// of 11, raised to 44.
	return FMath::Max(GetScaledCapsuleRadius(), CapsuleHalfHeight * FMath::Abs(GetComponentScale().Z));
}

FBoxSphereBounds UCapsuleComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FVector Extent(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight);
	return FBoxSphereBounds(FBox(-Extent, Extent)).TransformBy(LocalToWorld);
}

FCollisionShape UCapsuleComponent::GetCollisionShape(float Inflation) const
{
	return FCollisionShape::MakeCapsule(GetScaledCapsuleRadius() + Inflation, GetScaledCapsuleHalfHeight() + Inflation);
}
