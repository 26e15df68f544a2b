/*
 * Turns buttons of the general menu into calls on the viewer's controller and its current pawn.
 * Clicks enter through OnCircleMenuClick, and both desktop views share SwitchToDesktopNavigation.
 */
#include "GUI/QuarelMechanicalCharacterWidget.h"

#include "GUI/QuarelScreenSupport.h"
#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelMechanicalCharacter.h"

DEFINE_UCLASS(UQuarelMechanicalCharacterWidget)

void UQuarelMechanicalCharacterWidget::SwitchToDesktopNavigation(bool fly)
{
	FVector Location;
	FQuat Rotation;
	// The pose and the controller are both checked before the switch, so if either is missing the
	// mode stays as it is.
	if (!QuarelScreen::GetStartingPose(GetWorld(), Location, Rotation)) return;
	AQuarelController* Controller = GetViewerController();
	if (!Controller) return;
	Controller->SetNavigationType(ENavigationMode::eDesktop, Location, Rotation);
	// Walking is where a new desktop character starts.
	if (!fly) return;
	// The pawn is looked up only after SetNavigationType, since a desktop character is expected
	// only once the mode has changed.
	if (auto* Character = QuarelScreen::GetPawnOf<AQuarelDesktopCharacter>(Controller)) Character->SetFlyMode(true);
}

void UQuarelMechanicalCharacterWidget::ToggleListPicking()
{
	if (auto* Character = QuarelScreen::GetPawnOf<AQuarelMechanicalCharacter>(GetViewerController())) Character->ToggleListPicking();
}

void UQuarelMechanicalCharacterWidget::ShowCircleMenu(bool show)
{
	ShowMenuBG(show);
	QuarelScreen::ShowOrHideMenu(CircleMenu, show);
	// The desktop screen uses the same menu, so the toggles are set on every call.
	QuarelScreen::SetViewToggles(CircleMenu, false, false, true);
}

bool UQuarelMechanicalCharacterWidget::OnCircleMenuClick(EGeneralMenuButtonType button)
{
	switch (button)
	{
	case EGeneralMenuButtonType::eFlyView:
		SwitchToDesktopNavigation(true);
		return true;
	case EGeneralMenuButtonType::eWalkingView:
		SwitchToDesktopNavigation(false);
		return true;
	// This mode is already on: the click counts as handled and nothing changes.
	case EGeneralMenuButtonType::eMechanicalView:
		return true;
	case EGeneralMenuButtonType::eListPicking:
		ToggleListPicking();
		return true;
	default:
		return false;
	}
}
