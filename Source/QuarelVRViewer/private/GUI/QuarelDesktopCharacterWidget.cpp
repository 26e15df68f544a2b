/*
 * Passes choices from the general circle menu on to the pawn or the viewer controller:
 * OnCircleMenuClick picks EnableFlyMode, SwitchToMechanicalMode or ToggleListPicking, and each of
 * them does nothing when the object it needs is not there. ShowCircleMenu works the other way and
 * reads the character's flight state back into the menu. Blueprint events are raised by name, and
 * IsDotShown takes its answer from the record of raised events, so the dot has no field that must
 * be kept in step.
 */
#include "GUI/QuarelDesktopCharacterWidget.h"

#include "Blueprint/WidgetRecord.h"
#include "GUI/QuarelScreenSupport.h"
#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"

DEFINE_UCLASS(UQuarelDesktopCharacterWidget)
DEFINE_UFUNCTION(UQuarelDesktopCharacterWidget, EnableFlyMode)
DEFINE_UFUNCTION_EVENT(UQuarelDesktopCharacterWidget, ShowDot)
DEFINE_UFUNCTION_EVENT(UQuarelDesktopCharacterWidget, ShowInfoBox)
DEFINE_UFUNCTION(UQuarelDesktopCharacterWidget, SwitchToMechanicalMode)

void UQuarelDesktopCharacterWidget::NativeConstruct()
{
	Super::NativeConstruct();
	ShowDot(false);
}

void UQuarelDesktopCharacterWidget::NativeDestruct()
{
	Super::NativeDestruct();
}

void UQuarelDesktopCharacterWidget::ShowDot(bool bShow)
{
	ProcessEventByName(this, TEXT("ShowDot"), bShow);
}

// False until a ShowDot has been raised on this screen. The record holds arguments as text, so a
// raised true is compared as the string "true".
bool UQuarelDesktopCharacterWidget::IsDotShown() const
{
	const FRaisedWidgetEvent* Raised = FWidgetRecord::Get().FindLast(this, TEXT("ShowDot"));
	return Raised && Raised->Arguments.Num() == 1 && Raised->Arguments[0] == TEXT("true");
}

void UQuarelDesktopCharacterWidget::ShowDot_Implementation(bool /*bShow*/)
{
}

void UQuarelDesktopCharacterWidget::ShowInfoBox(const FText& Title, const FText& Text)
{
	// Stored before the event is raised, so a handler that reads the getters already sees the new
	// texts.
	ShownInfoTitle = Title;
	ShownInfoText = Text;
	ProcessEventByName(this, TEXT("ShowInfoBox"), Title, Text);
}

void UQuarelDesktopCharacterWidget::ShowInfoBox_Implementation(const FText& /*Title*/, const FText& /*Text*/)
{
}

void UQuarelDesktopCharacterWidget::EnableFlyMode(bool bEnable)
{
	if (auto* Character = QuarelScreen::GetPawnOf<AQuarelDesktopCharacter>(GetViewerController())) Character->SetFlyMode(bEnable);
}

void UQuarelDesktopCharacterWidget::SwitchToMechanicalMode()
{
	FVector Location;
	FQuat Rotation;
	// Location and Rotation hold no value until this call succeeds, so without a starting pose the
	// navigation mode stays as it is.
	if (!QuarelScreen::GetStartingPose(GetWorld(), Location, Rotation)) return;
	if (AQuarelController* Controller = GetViewerController()) Controller->SetNavigationType(ENavigationMode::eMechanical, Location, Rotation);
}

void UQuarelDesktopCharacterWidget::ToggleMouse(bool bShow)
{
	if (auto* Character = Cast<AQuarelDesktopCharacter>(GetOwningPlayerPawn())) Character->ToggleMouse(bShow);
}

void UQuarelDesktopCharacterWidget::ToggleListPicking()
{
	if (auto* Character = QuarelScreen::GetPawnOf<AQuarelDesktopCharacter>(GetViewerController())) Character->ToggleListPicking();
}

void UQuarelDesktopCharacterWidget::ShowCircleMenu(bool show)
{
	bool bFlying = false;
	if (auto* Character = Cast<AQuarelDesktopCharacter>(GetOwningPlayerPawn()))
	{
		Character->ToggleMouse(show);
		bFlying = Character->IsFlying();
	}
	QuarelScreen::ShowOrHideMenu(CircleMenu, show);
	ShowMenuBG(show);
	// Fly and walk are opposites, so exactly one of the two is passed as on; the last toggle is
	// passed as off.
	QuarelScreen::SetViewToggles(CircleMenu, bFlying, !bFlying, false);
}

bool UQuarelDesktopCharacterWidget::OnCircleMenuClick(EGeneralMenuButtonType button)
{
	switch (button)
	{
	case EGeneralMenuButtonType::eFlyView:
		EnableFlyMode(true);
		return true;
	case EGeneralMenuButtonType::eWalkingView:
		EnableFlyMode(false);
		return true;
	case EGeneralMenuButtonType::eMechanicalView:
		SwitchToMechanicalMode();
		return true;
	case EGeneralMenuButtonType::eListPicking:
		ToggleListPicking();
		return true;
	default:
		return false;
	}
}
