#pragma once

// The screen of mobile VR, carried by the pawn's in-world widget: the gaze
// cursor and the gaze-dwell progress.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

UCLASS()
class UQuarelVRMobileCharacterWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelVRMobileCharacterWidget, UQuarelUserWidget)

public:
	UFUNCTION(BlueprintImplementableEvent)
	void ShowCursor(bool bShow) { ProcessEventByName(this, TEXT("ShowCursor"), bShow); }
	UFUNCTION(BlueprintImplementableEvent)
	void ShowProgress(bool bShow, float Percent) { ProcessEventByName(this, TEXT("ShowProgress"), bShow, Percent); }
};
