/*
 * Runs a match as a sequence of named states. StartPlay leads from entering the map to waiting,
 * where actors begin play, and on to the running match, where players without a pawn are
 * restarted. SetMatchState makes each change: it stores the state, passes it to the game state,
 * then calls the handler.
 */
#include "GameFramework/GameMode.h"

#include "GameFramework/GameState.h"
#include "GameFramework/PlayerController.h"
#include "World/World.h"

DEFINE_UCLASS(AGameMode)

namespace MatchState
{
const FName EnteringMap(TEXT("EnteringMap"));
const FName WaitingToStart(TEXT("WaitingToStart"));
const FName InProgress(TEXT("InProgress"));
const FName WaitingPostMatch(TEXT("WaitingPostMatch"));
const FName LeavingMap(TEXT("LeavingMap"));
const FName Aborted(TEXT("Aborted"));
}

AGameMode::AGameMode() : CurrentMatchState(MatchState::EnteringMap)
{
	GameStateClass = AGameState::StaticClass();
}

void AGameMode::StartPlay()
{
	if (CurrentMatchState == MatchState::EnteringMap) SetMatchState(MatchState::WaitingToStart);
	// Tested again rather than as an else, so one call can pass through both states. With
	// bDelayedStart set, the match waits here for StartMatch.
	if (CurrentMatchState == MatchState::WaitingToStart && ReadyToStartMatch()) StartMatch();
}

bool AGameMode::HasMatchStarted() const
{
	// Also true once the match has ended or was aborted, so StartMatch cannot start it again.
	return CurrentMatchState != MatchState::EnteringMap && CurrentMatchState != MatchState::WaitingToStart;
}

bool AGameMode::IsMatchInProgress() const
{
	return CurrentMatchState == MatchState::InProgress;
}

bool AGameMode::ReadyToStartMatch()
{
	return !bDelayedStart;
}

void AGameMode::StartMatch()
{
	if (HasMatchStarted()) return;
	SetMatchState(MatchState::InProgress);
}

void AGameMode::EndMatch()
{
	if (IsMatchInProgress()) SetMatchState(MatchState::WaitingPostMatch);
}

void AGameMode::SetMatchState(FName NewState)
{
	if (CurrentMatchState == NewState) return;
	// Stored before the handlers run, so they already see the new state.
	CurrentMatchState = NewState;
	if (AGameState* MatchGameState = Cast<AGameState>(GameState)) MatchGameState->SetMatchState(NewState);
	if (NewState == MatchState::WaitingToStart)
		HandleMatchIsWaitingToStart();
	else if (NewState == MatchState::InProgress)
		HandleMatchHasStarted();
	else if (NewState == MatchState::WaitingPostMatch)
		HandleMatchHasEnded();
}

void AGameMode::HandleMatchIsWaitingToStart()
{
	// Every actor begins play while the match waits to start.
	if (GameState)
		GameState->HandleBeginPlay();
	else if (UWorld* World = GetWorld())
		World->DispatchBeginPlayToActors();
}

void AGameMode::HandleMatchHasStarted()
{
	UWorld* World = GetWorld();
	if (!World) return;
	for (APlayerController* Controller : World->GetPlayerControllers())
	{
		// Players who already have a pawn keep it.
		if (!Controller->GetPawn()) RestartPlayer(Controller);
	}
}
