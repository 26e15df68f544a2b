#pragma once

// UShapeComponent: a primitive whose collision is one simple shape centred
// on the component (box, sphere, capsule). Default collision: BlockAllDynamic.

#include "Components/PrimitiveComponent.h"

UCLASS()
class UShapeComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UShapeComponent, UPrimitiveComponent)

public:
	UShapeComponent();
	explicit UShapeComponent(const FObjectInitializer& ObjectInitializer);
	UShapeComponent(const UShapeComponent& Other) = default;

	FColor ShapeColor = FColor(223, 149, 157, 255);

	FWorldCollisionShape GetWorldCollisionShape() const override;

protected:
	// After the shape's size changed: bounds, render state and (when asked) overlaps.
	void ShapeChanged(bool bUpdateOverlaps);
};
