#pragma once

// The pawn of seated head-mounted VR: the desktop character seen through
// the headset.

#include "CoreMinimal.h"
#include "QuarelDesktopCharacter.h"

UCLASS(config = Game)
class AQuarelVRFPSCharacter : public AQuarelDesktopCharacter
{
	GENERATED_BODY(AQuarelVRFPSCharacter, AQuarelDesktopCharacter)

public:
	// Turns the headset's base rotation instead of the controller: its yaw
	// loses Val. Without a headset nothing turns.
	virtual void AddControllerYawInput(float Val) override;
};
