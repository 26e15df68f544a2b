#include "GUI/QuarelDesktopCharacterWidget.h"

#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"

DEFINE_UCLASS(UQuarelDesktopCharacterWidget)
DEFINE_UFUNCTION_EVENT(UQuarelDesktopCharacterWidget, ShowInfoBox)
DEFINE_UFUNCTION(UQuarelDesktopCharacterWidget, ToggleMouse)
DEFINE_UFUNCTION(UQuarelDesktopCharacterWidget, ShowCircleMenu)
DEFINE_UFUNCTION(UQuarelDesktopCharacterWidget, OnCircleMenuClick)

void UQuarelDesktopCharacterWidget::ShowInfoBox_Implementation(const FText& Title, const FText& Text)
{
	ShownInfoTitle = Title;
	ShownInfoText = Text;
}

void UQuarelDesktopCharacterWidget::ToggleMouse(bool bShow)
{
	if (auto* Character = Cast<AQuarelDesktopCharacter>(GetOwningPlayerPawn())) Character->ToggleMouse(bShow);
}

void UQuarelDesktopCharacterWidget::ShowCircleMenu(bool bShow)
{
	bool bFlying = false;
	if (auto* Character = Cast<AQuarelDesktopCharacter>(GetOwningPlayerPawn()))
	{
		Character->ToggleMouse(bShow);
		bFlying = Character->IsFlying();
	}
	if (CircleMenu) CircleMenu->ShowInViewport(bShow);
	ShowMenuBG(bShow);
	if (CircleMenu) CircleMenu->SetViewToggles(bFlying, !bFlying, false);
}

bool UQuarelDesktopCharacterWidget::OnCircleMenuClick(EGeneralMenuButtonType Button)
{
	switch (Button)
	{
	case EGeneralMenuButtonType::Fly:
		EnableFlyMode(true);
		return true;
	case EGeneralMenuButtonType::Walk:
		EnableFlyMode(false);
		return true;
	case EGeneralMenuButtonType::Mechanical:
		SwitchToMechanicalMode();
		return true;
	case EGeneralMenuButtonType::List:
		ToggleListPicking();
		return true;
	default:
		return false;
	}
}

void UQuarelDesktopCharacterWidget::EnableFlyMode(bool bFly)
{
	if (auto* Character = Cast<AQuarelDesktopCharacter>(GetOwningPlayerPawn())) Character->SetFlyMode(bFly);
}

void UQuarelDesktopCharacterWidget::SwitchToMechanicalMode()
{
	auto* Controller = Cast<AQuarelController>(GetOwningPlayer());
	APawn* Pawn = GetOwningPlayerPawn();
	if (!Controller) return;
	Controller->SetNavigationType(ENavigationMode::eMechanical, Pawn ? Pawn->GetActorLocation() : FVector::ZeroVector,
		Pawn ? Pawn->GetActorQuat() : FQuat::Identity);
}

void UQuarelDesktopCharacterWidget::ToggleListPicking()
{
	if (auto* Character = Cast<AQuarelDesktopCharacter>(GetOwningPlayerPawn())) Character->ToggleListPicking();
}
