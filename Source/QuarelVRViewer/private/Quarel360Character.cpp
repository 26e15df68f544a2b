/*
 * Turns pointer, wheel and click input into the rotation and field of view of a camera on a fixed
 * root. Input gathers in PendingRotation and PendingZoom, and UpdateNavigation spends a share of
 * both each frame, so the view eases towards its target. That path runs while no head-mounted
 * display is enabled; OnClick switches between the two modes.
 */
#include "Quarel360Character.h"

#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "GameFramework/MovementComponent.h"
#include "IHeadMountedDisplay.h"
#include "QuarelInputHandler.h"
#include "QuarelPointerNavigation.h"
#include "World/Engine.h"

DEFINE_UCLASS(AQuarel360Character)
DEFINE_UFUNCTION(AQuarel360Character, OnClick)
DEFINE_UFUNCTION(AQuarel360Character, GetView)

namespace
{
IHeadMountedDisplay* GetDisplay()
{
	return GEngine ? GEngine->HMDDevice.Get() : nullptr;
}
}

AQuarel360Character::AQuarel360Character()
{
	PrimaryActorTick.bCanEverTick = true;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("TheRoot")));
	Pawn360Camera = CreateDefaultSubobject<UCameraComponent>(TEXT("360Camera"));
	Pawn360Camera->SetupAttachment(GetRootComponent());
	// The camera starts free of the display, matching the flat view set in BeginPlay; OnClick
	// changes this lock together with the display.
	Pawn360Camera->bLockToHmd = false;
	Pawn360Camera->bUsePawnControlRotation = false;
	Pawn360Camera->SetWorldRotation(FRotator::ZeroRotator);
	MovementComponent = CreateDefaultSubobject<UFloatingPawnMovement>(TEXT("MovementComponent"));
	MovementComponent->SetUpdatedComponent(GetRootComponent());
	InputHandler = CreateDefaultSubobject<UQuarelInputHandler>(TEXT("QuarelInputHandler"));
}

void AQuarel360Character::BeginPlay()
{
	Super::BeginPlay();
	// Two inputs match the two actions bound below as indices 0 and 1.
	InputHandler->SetInputMax(2);
	// The mode starts as a flat view.
	if (IHeadMountedDisplay* Display = GetDisplay())
	{
		Display->EnableHMD(false);
		Display->EnableStereo(false);
	}
}

void AQuarel360Character::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	const IHeadMountedDisplay* Display = GetDisplay();
	// A missing display counts as switched off, so pointer navigation still works without one.
	if (!Display || !Display->IsHMDEnabled()) UpdateNavigation(DeltaSeconds);
}

void AQuarel360Character::SetupPlayerInputComponent(UInputComponent* Input)
{
	Super::SetupPlayerInputComponent(Input);
	if (!Input) return;
	InputHandler->AddActionBinding(Input, TEXT("Interact"), 0);
	InputHandler->AddActionBinding(Input, TEXT("Interact2"), 1);
	InputHandler->ClickDelegate.BindUObject(this, &AQuarel360Character::OnClick);
	Input->BindAxis(TEXT("MouseWheel"), this, &AQuarel360Character::OnMouseWheel);
}

UPawnMovementComponent* AQuarel360Character::GetMovementComponent() const
{
	return MovementComponent;
}

void AQuarel360Character::OnMouseWheel(float Value)
{
	PendingZoom += Value * ZoomSpeed;
}

void AQuarel360Character::OnClick(int32 InputIndex)
{
	IHeadMountedDisplay* Display = GetDisplay();
	// Only the first input with a click count of exactly two switches the mode. The index is
	// checked before the element is read.
	if (InputIndex != 0 || !Display || !InputHandler->GetInputData().IsValidIndex(0) || InputHandler->GetInputData()[0].ClickCount != 2)
	{
		return;
	}
	// Read once before the switch, so the display, stereo and camera lock all follow the same old
	// state.
	const bool bWasOn = Display->IsHMDEnabled();
	Display->EnableHMD(!bWasOn);
	Display->EnableStereo(!bWasOn);
	Pawn360Camera->bLockToHmd = !bWasOn;
	if (bWasOn)
	{
		// Back in the flat view, the camera drops the head's last rotation and starts at the
		// widest field of view.
		Pawn360Camera->SetFieldOfView(90.0f);
		Pawn360Camera->SetWorldRotation(FRotator::ZeroRotator);
	}
	else
	{
		Pawn360Camera->SetFieldOfView(45.0f);
	}
}

void AQuarel360Character::UpdateNavigation(float DeltaSeconds)
{
	// The scene follows the pointer: the view turns against the drag.
	QuarelPointerNavigation::ReadPointers(
		InputHandler->GetInputData(), -RotationSpeed, ZoomSpeed * 0.025f, PendingRotation, PendingZoom, LastPinchDistance);
	// T is the share of the pending movement spent this frame; rotation and zoom use the same
	// share.
	const float T = QuarelPointerNavigation::SmoothingStep(DeltaSeconds);
	const FRotator Step = QuarelPointerNavigation::ScaledRotation(PendingRotation, T);
	SetView(Step);
	PendingRotation -= Step;
	// A positive pending zoom narrows the view: at 90 degrees with 10 pending and T = 0.2, the
	// field becomes 88 and 8 stays pending. The pending amount shrinks even when the clamp holds
	// the field at a limit, so excess zoom fades away.
	Pawn360Camera->SetFieldOfView(FMath::Clamp(Pawn360Camera->FieldOfView - T * PendingZoom, MinFieldOfView, MaxFieldOfView));
	PendingZoom -= T * PendingZoom;
}

void AQuarel360Character::SetView(FRotator Step)
{
	const FQuat Turn = QuarelPointerNavigation::MakeTurn(Pawn360Camera, Step);
	// With the turn on the left it applies after the current rotation, about world axes.
	Pawn360Camera->SetWorldRotation(Turn * Pawn360Camera->GetComponentQuat());
}

void AQuarel360Character::GetView(FVector& OutLocation, FRotator& OutRotation)
{
	OutLocation = GetRootComponent()->GetComponentLocation();
	OutRotation = Pawn360Camera->GetComponentRotation();
}

TMap<TriggerChannel, AQuarelTransformNode*>& AQuarel360Character::GetGrabbed()
{
	// The interface wants a reference, and this pawn holds nothing. The map is shared by all pawns
	// of this class, so an entry added by a caller would appear in each.
	static TMap<TriggerChannel, AQuarelTransformNode*> Nothing;
	return Nothing;
}
