#pragma once

// The pawn of mobile VR (gaze interaction).

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

UCLASS(config = Game)
class AQuarelVRMobileCharacter : public APawn
{
	GENERATED_BODY(AQuarelVRMobileCharacter, APawn)

public:
	AQuarelVRMobileCharacter();
};
