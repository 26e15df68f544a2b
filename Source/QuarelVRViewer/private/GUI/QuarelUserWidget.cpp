/*
 * Chooses where a widget is shown or hidden. ShowWidget and HideWidget first try the VR pawn
 * through PassToVRPawn and turn to the viewport only when that returns false.
 */
#include "GUI/QuarelUserWidget.h"

#include "GameFramework/LocalPlayer.h"
#include "QuarelController.h"
#include "QuarelVRPawn.h"

DEFINE_UCLASS(UQuarelUserWidget)
DEFINE_UFUNCTION(UQuarelUserWidget, ShowWidget)
DEFINE_UFUNCTION(UQuarelUserWidget, HideWidget)

AQuarelController* UQuarelUserWidget::GetViewerController() const
{
	const ULocalPlayer* LocalPlayer = GetOwningLocalPlayer();
	return LocalPlayer ? Cast<AQuarelController>(LocalPlayer->GetPlayerController(GetWorld())) : nullptr;
}

bool UQuarelUserWidget::PassToVRPawn(UQuarelUserWidget* Widget)
{
	AQuarelController* Controller = GetViewerController();
	if (!Controller || Controller->GetViewerMode() != ENavigationMode::eVR) return false;
	// The mode alone decides the result: with another kind of pawn it is still true, which keeps
	// the widget out of the viewport.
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
