#pragma once

// The base of the viewer's widgets: shown in the viewport, or on the VR
// pawn's in-world widget while the viewer runs in head-mounted VR.

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"

UCLASS()
class UQuarelUserWidget : public UUserWidget
{
	GENERATED_BODY(UQuarelUserWidget, UUserWidget)

public:
	UFUNCTION(BlueprintCallable)
	void ShowWidget();
	UFUNCTION(BlueprintCallable)
	void HideWidget();

private:
	// True when the owning controller runs head-mounted VR; then the pawn
	// (when it is the VR pawn) carries the widget.
	bool PassToVRPawn(UQuarelUserWidget* Widget);
};
