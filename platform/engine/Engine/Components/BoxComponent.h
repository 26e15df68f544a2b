/*
 * A box shape that stores its size unscaled and applies the component's scale when the scaled
 * extent is read. Resize it through SetBoxExtent: a direct write to BoxExtent does not call
 * ShapeChanged.
 */
#pragma once

// UBoxComponent: a box of half extent BoxExtent (before the component's scale).

#include "Components/ShapeComponent.h"

UCLASS()
class UBoxComponent : public UShapeComponent
{
	GENERATED_BODY(UBoxComponent, UShapeComponent)

public:
	UBoxComponent() = default;
	explicit UBoxComponent(const FObjectInitializer& ObjectInitializer) : UShapeComponent(ObjectInitializer) {}
	UBoxComponent(const UBoxComponent& Other) = default;

	FVector BoxExtent = FVector(32.0f);

	void SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps = true);
	// The absolute scale keeps a mirrored box positive: 32 at scale -2 gives 64.
	FVector GetScaledBoxExtent() const { return BoxExtent * GetComponentScale().GetAbs(); }
	FVector GetUnscaledBoxExtent() const { return BoxExtent; }

	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;
};
