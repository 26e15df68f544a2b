#pragma once

// UArrowComponent: an arrow along the local X axis, an editor aid without collision.

#include "Components/PrimitiveComponent.h"

UCLASS()
class UArrowComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UArrowComponent, UPrimitiveComponent)

public:
	UArrowComponent();
	explicit UArrowComponent(const FObjectInitializer& ObjectInitializer) : UArrowComponent() { (void)ObjectInitializer; }
	UArrowComponent(const UArrowComponent& Other) = default;

	FColor ArrowColor = FColor(255, 0, 0, 255);
	float ArrowSize = 1.0f;
	bool bIsScreenSizeScaled = false;

	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
};
