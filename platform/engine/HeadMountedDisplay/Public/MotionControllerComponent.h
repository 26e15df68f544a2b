#pragma once

// UMotionControllerComponent: a scene component that follows the tracked
// controller of its hand. Each tick (before physics) its relative transform
// becomes the controller's pose relative to the tracking origin, so attach
// it under the component that stands for the origin. While the controller
// is not tracked (or there is no display device) it stays where it is.

#include "Components/PrimitiveComponent.h"
#include "IHeadMountedDisplay.h"

UCLASS()
class UMotionControllerComponent : public UPrimitiveComponent
{
	GENERATED_BODY(UMotionControllerComponent, UPrimitiveComponent)

public:
	UMotionControllerComponent();
	explicit UMotionControllerComponent(const FObjectInitializer& ObjectInitializer) : UMotionControllerComponent() { (void)ObjectInitializer; }
	UMotionControllerComponent(const UMotionControllerComponent& Other) = default;

	EControllerHand Hand = EControllerHand::Left;

	void SetHand(EControllerHand NewHand) { Hand = NewHand; }
	// Takes the tracked pose now (the tick does it every frame).
	void UpdateTrackedPose();

	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
	bool bTracked = false;
};
