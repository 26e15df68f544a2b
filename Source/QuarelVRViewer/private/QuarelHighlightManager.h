#pragma once

// Draws the scene's clickable nodes highlighted; owned by the game state.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

UCLASS()
class UQuarelHighlightManager : public UObject
{
	GENERATED_BODY(UQuarelHighlightManager, UObject)
};
