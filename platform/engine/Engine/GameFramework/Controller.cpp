/*
 * Keeps the link between a controller and its pawn the same on both sides, and uses the pawn's
 * viewpoint while there is one.
 */
#include "GameFramework/Controller.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

DEFINE_UCLASS(AController)

void AController::Possess(APawn* InPawn)
{
	if (InPawn == Pawn) return;
	if (Pawn) UnPossess();
	if (!InPawn || InPawn->IsPendingKillPending()) return;
	// The previous controller lets go first, so two controllers never hold the same pawn.
	if (AController* Previous = InPawn->GetController()) Previous->UnPossess();
	Pawn = InPawn;
	InPawn->PossessedBy(this);
	SetControlRotation(InPawn->GetActorRotation());
}

void AController::UnPossess()
{
	APawn* Old = Pawn;
	// Cleared before the pawn is told, so code called from UnPossessed already sees no pawn here.
	Pawn = nullptr;
	if (IsValid(Old) && Old->GetController() == this) Old->UnPossessed();
}

void AController::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (Pawn)
	{
		Pawn->GetActorEyesViewPoint(OutLocation, OutRotation);
		return;
	}
	OutLocation = GetActorLocation();
	OutRotation = ControlRotation;
}

void AController::Destroyed()
{
	if (Pawn) UnPossess();
	Super::Destroyed();
}
