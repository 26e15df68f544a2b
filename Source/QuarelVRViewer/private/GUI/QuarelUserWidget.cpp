#include "GUI/QuarelUserWidget.h"

#include "GameFramework/LocalPlayer.h"
#include "QuarelController.h"
#include "QuarelVRPawn.h"

DEFINE_UCLASS(UQuarelUserWidget)
DEFINE_UFUNCTION(UQuarelUserWidget, ShowWidget)
DEFINE_UFUNCTION(UQuarelUserWidget, HideWidget)

bool UQuarelUserWidget::PassToVRPawn(UQuarelUserWidget* Widget)
{
	const ULocalPlayer* LocalPlayer = GetOwningLocalPlayer();
	auto* Controller = LocalPlayer ? Cast<AQuarelController>(LocalPlayer->GetPlayerController(GetWorld())) : nullptr;
	if (!Controller || Controller->GetViewerMode() != ENavigationMode::eVR) return false;
	if (auto* Pawn = Cast<AQuarelVRPawn>(Controller->GetPawn())) Pawn->SetUserWidget(Widget);
	return true;
}

void UQuarelUserWidget::ShowWidget()
{
	if (!PassToVRPawn(this)) AddToViewport(0);
}

void UQuarelUserWidget::HideWidget()
{
	if (!PassToVRPawn(nullptr)) RemoveFromViewport();
}
