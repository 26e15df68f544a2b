/*
 * Ties a pawn to the controller that possesses it. Possession stores the controller and hands it
 * the pawn's facing; a restart under a player controller builds the input component, and losing
 * the controller destroys it again. Look input passes straight on to the player controller and
 * comes back as a control rotation in FaceRotation, while movement input adds up here until
 * ConsumeMovementInputVector takes it.
 */
#include "GameFramework/Pawn.h"

#include "Components/InputComponent.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"

DEFINE_UCLASS(APawn)

APawn::APawn()
{
	PrimaryActorTick.bCanEverTick = true;
}

FRotator APawn::GetViewRotation() const
{
	return Controller ? Controller->GetControlRotation() : GetActorRotation();
}

FVector APawn::GetPawnViewLocation() const
{
	return GetActorLocation() + FVector(0.0f, 0.0f, BaseEyeHeight);
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetPawnViewLocation();
	OutRotation = GetViewRotation();
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
	// The control rotation starts from the pawn's own, so the first FaceRotation does not snap the
	// pawn to where the controller looked before.
	if (Controller && !IsPendingKillPending()) Controller->SetControlRotation(GetActorRotation());
}

void APawn::UnPossessed()
{
	Controller = nullptr;
	DestroyPlayerInputComponent();
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
	UInputComponent* Component = NewObject<UInputComponent>(this, TEXT("PawnInputComponent0"));
	// Left unregistered so that PawnClientRestart can run SetupPlayerInputComponent first and
	// register the component with its bindings in place.
	Component->bAutoRegister = false;
	return Component;
}

void APawn::DestroyPlayerInputComponent()
{
	if (InputComponent) InputComponent->DestroyComponent();
	InputComponent = nullptr;
}

void APawn::PawnClientRestart()
{
	if (!Cast<APlayerController>(Controller)) return;
	// A second restart keeps the existing component, so its bindings are not added twice.
	if (!InputComponent)
	{
		InputComponent = CreatePlayerInputComponent();
		if (InputComponent)
		{
			SetupPlayerInputComponent(InputComponent);
			InputComponent->RegisterComponent();
		}
	}
}

void APawn::FaceRotation(FRotator NewControlRotation, float /*DeltaTime*/)
{
	if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll) return;
	FRotator Current = GetActorRotation();
	if (bUseControllerRotationPitch) Current.Pitch = NewControlRotation.Pitch;
	if (bUseControllerRotationYaw) Current.Yaw = NewControlRotation.Yaw;
	if (bUseControllerRotationRoll) Current.Roll = NewControlRotation.Roll;
	SetActorRotation(Current);
}

void APawn::AddControllerYawInput(float Val)
{
	if (APlayerController* PC = Cast<APlayerController>(Controller); PC && Val != 0.0f) PC->AddYawInput(Val);
}

void APawn::AddControllerPitchInput(float Val)
{
	if (APlayerController* PC = Cast<APlayerController>(Controller); PC && Val != 0.0f) PC->AddPitchInput(Val);
}

void APawn::AddControllerRollInput(float Val)
{
	if (APlayerController* PC = Cast<APlayerController>(Controller); PC && Val != 0.0f) PC->AddRollInput(Val);
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool /*bForce*/)
{
	// Calls add up without a clamp: two of scale 1 along the same unit direction give a vector of
	// length 2.
	ControlInputVector += WorldDirection * ScaleValue;
}

FVector APawn::ConsumeMovementInputVector()
{
	LastControlInputVector = ControlInputVector;
	ControlInputVector = FVector::ZeroVector;
	return LastControlInputVector;
}

void APawn::Destroyed()
{
	// The controller lets go first; a player controller also moves its camera off this pawn in
	// UnPossess.
	if (Controller) Controller->UnPossess();
	Super::Destroyed();
}
