#pragma once

// The buttons of the quick-access menu of mobile VR.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

UENUM(BlueprintType)
enum class EQuickAccessButtonType : uint8
{
	// Node actions.
	eActions,
	// Navigation (teleporting).
	eNavigation,
	// The scene-state list.
	eList,
	// Scenes (the showroom).
	eScenes
};
