#pragma once

// AInfo: an actor that is not placed in the scene (game mode, game state, ...).

#include "GameFramework/Actor.h"

UCLASS(abstract)
class AInfo : public AActor
{
	GENERATED_BODY(AInfo, AActor)

public:
	AInfo() = default;
	explicit AInfo(const FObjectInitializer& ObjectInitializer) : AActor(ObjectInitializer) {}
};
