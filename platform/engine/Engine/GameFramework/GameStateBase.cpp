/*
 * Passes the start of play on to the world and records match state changes.
 */
#include "GameFramework/GameState.h"

#include "World/World.h"

DEFINE_UCLASS(AGameStateBase)
DEFINE_UCLASS(AGameState)

void AGameStateBase::HandleBeginPlay()
{
	if (UWorld* World = GetWorld()) World->DispatchBeginPlayToActors();
}

bool AGameStateBase::HasBegunPlay() const
{
	const UWorld* World = GetWorld();
	return World && World->HasBegunPlay();
}

bool AGameStateBase::HasMatchStarted() const
{
	return HasBegunPlay();
}

void AGameState::SetMatchState(FName NewState)
{
	// The old state is saved before it is overwritten, so OnRep_MatchState sees both.
	PreviousMatchState = MatchState;
	MatchState = NewState;
	OnRep_MatchState();
}

bool AGameState::HasMatchStarted() const
{
	// Stays true after the match ends, as in WaitingPostMatch.
	return MatchState != FName(TEXT("EnteringMap")) && MatchState != FName(TEXT("WaitingToStart")) && !MatchState.IsNone();
}
