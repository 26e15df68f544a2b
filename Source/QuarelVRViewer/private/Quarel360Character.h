#pragma once

// The pawn of fixed-position 360 degree viewing.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

UCLASS(config = Game)
class AQuarel360Character : public APawn
{
	GENERATED_BODY(AQuarel360Character, APawn)

public:
	AQuarel360Character();
};
