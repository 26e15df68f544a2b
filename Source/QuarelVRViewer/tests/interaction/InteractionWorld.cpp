/*
 * Supplies the parts of the miniature level that need more than a spawn: the game state is made
 * known to the world, the controller is added to it, and the pawn is possessed. The fixture's
 * member initialisers call these helpers in that order.
 */
#include "InteractionWorld.h"

#include "GameFramework/CharacterMovementComponent.h"

DEFINE_UCLASS(AScriptedPawn)
DEFINE_UCLASS(UCountingAction)

AScriptedPawn::AScriptedPawn()
{
	GrabSphere = CreateDefaultSubobject<USphereComponent>(TEXT("GrabSphere"));
	GrabSphere->SetupAttachment(GetRootComponent());
	// Kept so that the tests and GetGrabbed reach the pawn's own handler.
	Handler = GetInteractionHandler();
	// Stays where the test puts it: no floor, no gravity.
	GetCharacterMovement()->SetMovementMode(MOVE_None);
}

AQuarelViewerGameState* InteractionWorld::MakeGameState(UWorld* InWorld)
{
	AQuarelViewerGameState* State = InWorld->SpawnActor<AQuarelViewerGameState>();
	InWorld->SetGameState(State);
	return State;
}

AQuarelController* InteractionWorld::MakeController(UWorld* InWorld)
{
	AQuarelController* Player = InWorld->SpawnActor<AQuarelController>();
	InWorld->AddController(Player);
	return Player;
}

AScriptedPawn* InteractionWorld::MakePawn(UWorld* InWorld, AQuarelController* Owner)
{
	AScriptedPawn* Made = InWorld->SpawnActor<AScriptedPawn>();
	Owner->Possess(Made);
	return Made;
}
