#pragma once

// AGameModeBase: the rules of a level. The engine spawns it when the level
// opens (its class is a project setting, see UGameMapsSettings), calls
// InitGame with the level's options ("?Option1?Option2"), lets it spawn
// the game state (PreInitializeComponents), logs the local player in
// (Login: the player controller; PostLogin: its HUD) and calls StartPlay,
// which begins play for every actor.

#include "GameFramework/Info.h"

class AGameStateBase;
class AHUD;
class APawn;
class APlayerController;
class AController;
class UPlayer;

UCLASS()
class AGameModeBase : public AInfo
{
	GENERATED_BODY(AGameModeBase, AInfo)

public:
	AGameModeBase();
	explicit AGameModeBase(const FObjectInitializer& ObjectInitializer) : AGameModeBase() { (void)ObjectInitializer; }

	TSubclassOf<AGameStateBase> GameStateClass;
	TSubclassOf<APlayerController> PlayerControllerClass;
	TSubclassOf<AHUD> HUDClass;
	// Spawned for a player that has no pawn when the match starts (ADefaultPawn); none when null.
	TSubclassOf<APawn> DefaultPawnClass;
	AGameStateBase* GameState = nullptr;
	// The options InitGame was given.
	FString OptionsString;

	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage);
	virtual void InitGameState();
	void PreInitializeComponents() override;
	virtual void StartPlay();
	virtual bool HasMatchStarted() const;

	// Players.
	virtual APlayerController* Login(UPlayer* NewPlayer, const FString& Options, FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual APlayerController* SpawnPlayerController(const FVector& SpawnLocation, const FRotator& SpawnRotation);
	virtual void InitializeHUDForPlayer(APlayerController* NewPlayer);
	virtual void RestartPlayer(AController* NewPlayer);
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer);
	virtual UClass* GetDefaultPawnClassForController(AController* InController) const;
};
