#pragma once

// The first-person pawn of the desktop and mobile modes: walks over the
// scene or flies, and looks through its controller's rotation.

#include "CoreMinimal.h"
#include "GameFramework/Character.h"

class UQuarelInteractionHandler;

UCLASS(config = Game)
class AQuarelDesktopCharacter : public ACharacter
{
	GENERATED_BODY(AQuarelDesktopCharacter, ACharacter)

public:
	AQuarelDesktopCharacter();

	// Turns the view: the controller's rotation, when the pawn has one.
	virtual void SetCharacterView(FRotator Rotation);
	// Shows the mouse cursor for the widgets (and stops looking around), or
	// hides it and gives the game the input again.
	UFUNCTION(BlueprintCallable)
	void ToggleMouse(bool bEnable);
	void SetFlyMode(bool bFly);
	bool IsFlying() const;
	// Switches the scene-state list picking of the pawn's interaction.
	void ToggleListPicking();

	bool IsLookEnabled() const { return bLookEnabled; }
	UQuarelInteractionHandler* GetInteractionHandler() const { return InteractionHandler; }

protected:
	// What the pawn's presses, grabs and overlaps act through.
	UPROPERTY()
	UQuarelInteractionHandler* InteractionHandler = nullptr;

private:
	bool bLookEnabled = true;
	// Walking over the scene's collision, or flying freely.
	bool bFlying = false;
};
