#pragma once

// AGameState: the game state of a match (AGameMode); it keeps the match state.

#include "GameFramework/GameStateBase.h"

UCLASS()
class AGameState : public AGameStateBase
{
	GENERATED_BODY(AGameState, AGameStateBase)

public:
	AGameState() = default;
	explicit AGameState(const FObjectInitializer& ObjectInitializer) : AGameStateBase(ObjectInitializer) {}

	FName MatchState;
	FName PreviousMatchState;

	void SetMatchState(FName NewState);
	bool HasMatchStarted() const override;
	virtual void OnRep_MatchState() {}
};
