/*
 * Pairs a derived component's collision shape with its world location and rotation, and refreshes
 * bounds, render state and, on request, overlaps after a size change.
 */
#include "Components/ShapeComponent.h"

DEFINE_UCLASS(UShapeComponent)

UShapeComponent::UShapeComponent()
{
	SetCollisionProfileName(TEXT("BlockAllDynamic"));
}

UShapeComponent::UShapeComponent(const FObjectInitializer& /*ObjectInitializer*/) : UShapeComponent()
{
}

FWorldCollisionShape UShapeComponent::GetWorldCollisionShape() const
{
	FWorldCollisionShape Result;
	// Scale is not passed on, so GetCollisionShape must include it.
	Result.Shape = GetCollisionShape();
	Result.Center = GetComponentLocation();
	Result.Rotation = GetComponentQuat();
	return Result;
}

void UShapeComponent::ShapeChanged(bool bUpdateOverlaps)
{
	UpdateBounds();
	MarkRenderStateDirty();
	if (bUpdateOverlaps) UpdateOverlaps();
}
