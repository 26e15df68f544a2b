#pragma once

// The pawn of augmented reality.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

UCLASS(config = Game)
class AQuarelARPawn : public APawn
{
	GENERATED_BODY(AQuarelARPawn, APawn)

public:
	AQuarelARPawn();
};
