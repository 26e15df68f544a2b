/*
 * Turns the camera to its pawn's view and then to the tracked head, on each tick and again
 * whenever a view is asked for. The display comes second, so its relative transform replaces the
 * rotation just taken from the pawn.
 */
#include "Components/CameraComponent.h"

#include "GameFramework/Pawn.h"
#include "IHeadMountedDisplay.h"
#include "World/Engine.h"

DEFINE_UCLASS(UCameraComponent)

UCameraComponent::UCameraComponent()
{
	bAutoActivate = true;
	PrimaryComponentTick.bCanEverTick = true;
}

void UCameraComponent::FollowControlRotation()
{
	if (!bUsePawnControlRotation) return;
	const APawn* Pawn = Cast<APawn>(GetOwner());
	if (!Pawn || !Pawn->GetController()) return;
	const FRotator View = Pawn->GetViewRotation();
	// Leaves the transform alone when it already matches, which is common as this runs from both
	// the tick and GetCameraView.
	if (!View.Equals(GetComponentRotation())) SetWorldRotation(View);
}

void UCameraComponent::FollowDisplay()
{
	IHeadMountedDisplay* Display = bLockToHmd && GEngine ? GEngine->HMDDevice.Get() : nullptr;
	if (!Display || !Display->IsHMDEnabled()) return;
	FQuat Orientation;
	FVector Position;
	Display->GetCurrentOrientationAndPosition(Orientation, Position);
	// The base rotation is what counts as forward: the view turns against it.
	const FQuat Base = Display->GetBaseRotation().Quaternion().Inverse();
	// With a base yaw of 90 and a head yaw of 100 degrees, the relative yaw is 10.
	SetRelativeLocationAndRotation(Base.RotateVector(Position), Base * Orientation);
}

void UCameraComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	FollowControlRotation();
	FollowDisplay();
}

void UCameraComponent::GetCameraView(float /*DeltaTime*/, FMinimalViewInfo& DesiredView)
{
	FollowControlRotation();
	FollowDisplay();
	DesiredView.Location = GetComponentLocation();
	DesiredView.Rotation = GetComponentRotation();
	if (bUsePawnControlRotation)
	{
		// The pawn's rotation is used for the view even when the display has turned the component,
		// or when a pawn without a controller made FollowControlRotation return early.
		if (const APawn* Pawn = Cast<APawn>(GetOwner())) DesiredView.Rotation = Pawn->GetViewRotation();
	}
	DesiredView.FOV = FieldOfView;
	DesiredView.AspectRatio = AspectRatio;
}
