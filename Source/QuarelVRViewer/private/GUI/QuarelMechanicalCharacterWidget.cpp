#include "GUI/QuarelMechanicalCharacterWidget.h"

#include "QuarelController.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelMechanicalCharacter.h"

DEFINE_UCLASS(UQuarelMechanicalCharacterWidget)
DEFINE_UFUNCTION(UQuarelMechanicalCharacterWidget, ShowCircleMenu)
DEFINE_UFUNCTION(UQuarelMechanicalCharacterWidget, OnCircleMenuClick)

void UQuarelMechanicalCharacterWidget::ShowCircleMenu(bool bShow)
{
	ShowMenuBG(bShow);
	if (!CircleMenu) return;
	CircleMenu->ShowInViewport(bShow);
	CircleMenu->SetViewToggles(false, false, true);
}

bool UQuarelMechanicalCharacterWidget::OnCircleMenuClick(EGeneralMenuButtonType Button)
{
	switch (Button)
	{
	case EGeneralMenuButtonType::Fly:
		SwitchToDesktopNavigation(true);
		return true;
	case EGeneralMenuButtonType::Walk:
		SwitchToDesktopNavigation(false);
		return true;
	case EGeneralMenuButtonType::Mechanical:
		return true;
	case EGeneralMenuButtonType::List:
		ToggleListPicking();
		return true;
	default:
		return false;
	}
}

void UQuarelMechanicalCharacterWidget::SwitchToDesktopNavigation(bool bFly)
{
	auto* Controller = Cast<AQuarelController>(GetOwningPlayer());
	if (!Controller) return;
	APawn* Pawn = GetOwningPlayerPawn();
	Controller->SetNavigationType(ENavigationMode::eDesktop, Pawn ? Pawn->GetActorLocation() : FVector::ZeroVector,
		Pawn ? Pawn->GetActorQuat() : FQuat::Identity);
	if (auto* Character = Cast<AQuarelDesktopCharacter>(Controller->GetPawn())) Character->SetFlyMode(bFly);
}

void UQuarelMechanicalCharacterWidget::ToggleListPicking()
{
	if (auto* Character = Cast<AQuarelMechanicalCharacter>(GetOwningPlayerPawn())) Character->ToggleListPicking();
}
