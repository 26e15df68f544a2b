#pragma once

// AGameStateBase: the state of the game shared by everyone; HandleBeginPlay
// begins play for the world's actors.

#include "GameFramework/Info.h"

class AGameModeBase;

UCLASS()
class AGameStateBase : public AInfo
{
	GENERATED_BODY(AGameStateBase, AInfo)

public:
	AGameStateBase() = default;
	explicit AGameStateBase(const FObjectInitializer& ObjectInitializer) : AInfo(ObjectInitializer) {}

	TSubclassOf<AGameModeBase> GameModeClass;
	AGameModeBase* AuthorityGameMode = nullptr;

	virtual void HandleBeginPlay();
	bool HasBegunPlay() const;
	virtual bool HasMatchStarted() const;
};
