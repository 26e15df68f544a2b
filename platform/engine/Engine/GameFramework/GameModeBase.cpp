/*
 * Builds what a level needs at fixed moments: the game state while the mode itself initialises, a
 * player controller at login, that player's HUD after login and a pawn on restart. Each spawn
 * reads its class from a field that the constructor fills, so a subclass must change the field
 * before that moment. Login must come before PostLogin, which needs the controller that Login
 * returned. A failed spawn is passed on as a null pointer.
 */
#include "GameFramework/GameModeBase.h"

#include "GameFramework/DefaultPawn.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "World/World.h"

DEFINE_UCLASS(AInfo)
DEFINE_UCLASS(AGameModeBase)

AGameModeBase::AGameModeBase()
{
	GameStateClass = AGameStateBase::StaticClass();
	PlayerControllerClass = APlayerController::StaticClass();
	HUDClass = AHUD::StaticClass();
	DefaultPawnClass = ADefaultPawn::StaticClass();
}

void AGameModeBase::InitGame(const FString& /*MapName*/, const FString& Options, FString& /*ErrorMessage*/)
{
	OptionsString = Options;
}

void AGameModeBase::PreInitializeComponents()
{
	Super::PreInitializeComponents();
	UWorld* World = GetWorld();
	// An existing game state is kept, so a repeated call spawns no second one.
	if (!World || GameState) return;
	UClass* Class = *GameStateClass ? *GameStateClass : AGameStateBase::StaticClass();
	FActorSpawnParameters Parameters;
	Parameters.Owner = this;
	GameState = Cast<AGameStateBase>(World->SpawnActor(Class, nullptr, nullptr, Parameters));
	// The state is linked to the world and to this mode before InitGameState runs, so an override
	// can already use both links.
	World->SetGameState(GameState);
	if (GameState) GameState->AuthorityGameMode = this;
	InitGameState();
}

void AGameModeBase::InitGameState()
{
	if (GameState) GameState->GameModeClass = GetClass();
}

void AGameModeBase::StartPlay()
{
	// Without a game state, play is begun through the world directly, or the actors would never
	// start.
	if (GameState)
		GameState->HandleBeginPlay();
	else if (UWorld* World = GetWorld())
		World->DispatchBeginPlayToActors();
}

bool AGameModeBase::HasMatchStarted() const
{
	const UWorld* World = GetWorld();
	return World && World->HasBegunPlay();
}

APlayerController* AGameModeBase::Login(UPlayer* /*NewPlayer*/, const FString& /*Options*/, FString& ErrorMessage)
{
	APlayerController* NewController = SpawnPlayerController(FVector::ZeroVector, FRotator::ZeroRotator);
	if (!NewController) ErrorMessage = TEXT("Failed to spawn player controller");
	return NewController;
}

APlayerController* AGameModeBase::SpawnPlayerController(const FVector& SpawnLocation, const FRotator& SpawnRotation)
{
	UWorld* World = GetWorld();
	if (!World) return nullptr;
	// A null class falls back to the engine's controller; a null DefaultPawnClass instead means no
	// pawn.
	UClass* Class = *PlayerControllerClass ? *PlayerControllerClass : APlayerController::StaticClass();
	return Cast<APlayerController>(World->SpawnActor(Class, &SpawnLocation, &SpawnRotation));
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	if (NewPlayer) InitializeHUDForPlayer(NewPlayer);
}

void AGameModeBase::InitializeHUDForPlayer(APlayerController* NewPlayer)
{
	NewPlayer->ClientSetHUD(HUDClass);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	// A controller that already has a pawn keeps it, so repeated calls are harmless to it.
	if (!NewPlayer || NewPlayer->GetPawn()) return;
	if (APawn* NewPawn = SpawnDefaultPawnFor(NewPlayer)) NewPlayer->Possess(NewPawn);
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer)
{
	UWorld* World = GetWorld();
	UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
	if (!World || !PawnClass) return nullptr;
	FActorSpawnParameters Parameters;
	// A blocked spawn point moves the pawn if possible but does not cancel the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	return Cast<APawn>(World->SpawnActor(PawnClass, nullptr, nullptr, Parameters));
}

UClass* AGameModeBase::GetDefaultPawnClassForController(AController* /*InController*/) const
{
	return DefaultPawnClass;
}
