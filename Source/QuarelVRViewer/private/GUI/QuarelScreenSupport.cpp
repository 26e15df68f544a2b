/*
 * Gives the mode screens the starting pose from the game state and changes the general menu's
 * viewport placement and toggles. The functions keep no state: whether the menu is open is asked
 * of the menu itself, so showing an open menu does not restart its animation.
 */
#include "GUI/QuarelScreenSupport.h"

#include "GUI/QuarelCircleMenuWidget.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

bool QuarelScreen::GetStartingPose(const UWorld* World, FVector& Location, FQuat& Rotation)
{
	const auto* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	// On failure Location and Rotation stay untouched, so callers must check the result before
	// using them.
	if (!GameState) return false;
	Location = GameState->StartingPosition;
	Rotation = GameState->StartingDirection.ToOrientationQuat();
	return true;
}

void QuarelScreen::ShowOrHideMenu(UQuarelCircleMenuWidget* Menu, bool bShow)
{
	if (!Menu) return;
	if (bShow && !Menu->IsInViewport())
	{
		Menu->AddToViewport(0);
		Menu->ShowButtons(true, true);
	}
	else if (!bShow && Menu->IsInViewport())
	{
		Menu->RemoveFromViewport();
	}
}

void QuarelScreen::SetViewToggles(UQuarelCircleMenuWidget* Menu, bool bFly, bool bWalk, bool bMechanical)
{
	if (!Menu) return;
	Menu->SetToggleButton(static_cast<int32>(EGeneralMenuButtonType::eFlyView), bFly);
	Menu->SetToggleButton(static_cast<int32>(EGeneralMenuButtonType::eWalkingView), bWalk);
	Menu->SetToggleButton(static_cast<int32>(EGeneralMenuButtonType::eMechanicalView), bMechanical);
}
