#pragma once

// The pawn of the mechanical modes (orbit and inspect), also used in AR mechanical mode.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

UCLASS(config = Game)
class AQuarelMechanicalCharacter : public APawn
{
	GENERATED_BODY(AQuarelMechanicalCharacter, APawn)

public:
	AQuarelMechanicalCharacter();

	// Switches the scene-state list picking of the pawn's interaction.
	void ToggleListPicking();
};
