#pragma once

// The pawn of the mechanical modes (orbit and inspect), also used in AR mechanical mode.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

class UQuarelInputHandler;
class UQuarelInteractionHandler;

UCLASS(config = Game)
class AQuarelMechanicalCharacter : public APawn
{
	GENERATED_BODY(AQuarelMechanicalCharacter, APawn)

public:
	AQuarelMechanicalCharacter();

	// Switches the scene-state list picking of the pawn's interaction.
	void ToggleListPicking();
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }
	UQuarelInputHandler* GetInputHandler() const { return InputHandler; }

protected:
	// Clicks and grabs act through the interaction handler; pointer drags,
	// clicks and pinches come from the input handler.
	UPROPERTY()
	UQuarelInteractionHandler* InteractionHandler = nullptr;
	UPROPERTY()
	UQuarelInputHandler* InputHandler = nullptr;
};
