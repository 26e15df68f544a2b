#pragma once

// The showroom browser screen: lists the stored scene packages and opens
// the chosen one.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

UCLASS()
class UQuarelShowRoomWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelShowRoomWidget, UQuarelUserWidget)

protected:
	// Asks the HUD for the mode the browser was opened from.
	virtual void NativeConstruct() override;
};
