#pragma once

// AGameMode: a game mode with a match: EnteringMap -> WaitingToStart (every
// actor begins play) -> InProgress (players without a pawn get the default
// pawn) -> WaitingPostMatch -> LeavingMap.

#include "GameFramework/GameModeBase.h"

namespace MatchState
{
extern const FName EnteringMap;
extern const FName WaitingToStart;
extern const FName InProgress;
extern const FName WaitingPostMatch;
extern const FName LeavingMap;
extern const FName Aborted;
}

UCLASS()
class AGameMode : public AGameModeBase
{
	GENERATED_BODY(AGameMode, AGameModeBase)

public:
	AGameMode();
	explicit AGameMode(const FObjectInitializer& ObjectInitializer) : AGameMode() { (void)ObjectInitializer; }

	// Wait for StartMatch instead of starting when play begins.
	bool bDelayedStart = false;

	FName GetMatchState() const { return CurrentMatchState; }
	void StartPlay() override;
	bool HasMatchStarted() const override;
	virtual bool IsMatchInProgress() const;
	virtual bool ReadyToStartMatch();
	virtual void StartMatch();
	virtual void EndMatch();

protected:
	virtual void SetMatchState(FName NewState);
	virtual void HandleMatchIsWaitingToStart();
	virtual void HandleMatchHasStarted();
	virtual void HandleMatchHasEnded() {}

private:
	FName CurrentMatchState;
};
