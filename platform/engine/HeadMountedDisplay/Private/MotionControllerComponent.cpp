/*
 * Asks the display device for the pose of the chosen hand on each tick and makes it the
 * component's relative transform.
 */
#include "MotionControllerComponent.h"

#include "World/Engine.h"

DEFINE_UCLASS(UMotionControllerComponent)

UMotionControllerComponent::UMotionControllerComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	// Runs before physics, so the simulation sees this frame's pose.
	PrimaryComponentTick.TickGroup = TG_PrePhysics;
	SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void UMotionControllerComponent::UpdateTrackedPose()
{
	FRotator Orientation;
	FVector Position;
	IHeadMountedDisplay* Device = GEngine && GEngine->HMDDevice.IsValid() ? GEngine->HMDDevice.Get() : nullptr;
	// The two locals are filled by the call and used only when it returns true.
	bTracked = Device && Device->GetControllerOrientationAndPosition(Hand, Orientation, Position);
	if (bTracked) SetRelativeLocationAndRotation(Position, Orientation);
}

void UMotionControllerComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	UpdateTrackedPose();
}
