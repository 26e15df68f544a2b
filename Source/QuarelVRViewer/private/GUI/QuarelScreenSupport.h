#pragma once

// What the desktop and mechanical screens share: the scene's starting pose
// for a mode switch and the general menu's viewport step.

#include "CoreMinimal.h"
#include "GameFramework/Controller.h"

class UQuarelCircleMenuWidget;
class UWorld;

namespace QuarelScreen
{
// The controller's possessed pawn when it is a T; null otherwise.
template <typename T>
T* GetPawnOf(const AController* Controller)
{
	return Controller ? Cast<T>(Controller->GetPawn()) : nullptr;
}

// The game state's starting position and direction (as an orientation);
// false when the world has no viewer game state.
bool GetStartingPose(const UWorld* World, FVector& Location, FQuat& Rotation);
// Opens the menu with its show animation when it is not on the screen,
// closes it when it is; otherwise nothing. No menu: nothing.
void ShowOrHideMenu(UQuarelCircleMenuWidget* Menu, bool bShow);
// Button 0 to 2 of the general menu: fly, walk, mechanical.
void SetViewToggles(UQuarelCircleMenuWidget* Menu, bool bFly, bool bWalk, bool bMechanical);
}
