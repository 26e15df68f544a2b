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

protected:
	// The owning local player's controller for this widget's world when it is
	// the viewer's controller; null otherwise.
	class AQuarelController* GetViewerController() const;

private:
	// Decided at every call, from the mode of the owning local player's
	// controller: true in head-mounted VR, where the pawn (when it is the VR
	// pawn; else nobody) carries the widget.
	bool PassToVRPawn(UQuarelUserWidget* Widget);
};
