/*
 * Builds the blocking box and the game state and controller of each test world. Both spawners run
 * from PawnWorld's member initialisers, game state first, before SetUp begins play.
 */
#include "PawnWorld.h"

DEFINE_UCLASS(ABlockingBox)
DEFINE_UCLASS(AFixedBoundsNode)

ABlockingBox::ABlockingBox()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	Box->SetCollisionProfileName(TEXT("BlockAll"));
	SetRootComponent(Box);
}

AQuarelViewerGameState* PawnWorld::MakeGameState(UWorld* InWorld)
{
	AQuarelViewerGameState* State = InWorld->SpawnActor<AQuarelViewerGameState>();
	InWorld->SetGameState(State);
	return State;
}

AQuarelController* PawnWorld::MakeController(UWorld* InWorld)
{
	AQuarelController* Player = InWorld->SpawnActor<AQuarelController>();
	InWorld->AddController(Player);
	return Player;
}
