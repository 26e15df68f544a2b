/*
 * Sets up an arrow that has no collision and is hidden in game, with bounds that scale with its
 * size.
 */
#include "Components/ArrowComponent.h"

DEFINE_UCLASS(UArrowComponent)

UArrowComponent::UArrowComponent()
{
	SetCollisionProfileName(TEXT("NoCollision"));
	bGenerateOverlapEvents = false;
	bHiddenInGame = true;
}

FBoxSphereBounds UArrowComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	// The arrow is 80 units long at size 1.
	const float Length = 80.0f * ArrowSize;
	// At ArrowSize 2 the local box runs from (0, -2, -2) to (160, 2, 2).
	return FBoxSphereBounds(FBox(FVector(0.0f, -ArrowSize, -ArrowSize), FVector(Length, ArrowSize, ArrowSize))).TransformBy(LocalToWorld);
}
