#pragma once

// The screen of mobile VR, carried by the pawn's in-world widget: the gaze
// cursor and the gaze-dwell progress. Their look is the blueprint's; the
// native events do nothing.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

UCLASS()
class UQuarelVRMobileCharacterWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelVRMobileCharacterWidget, UQuarelUserWidget)

public:
	UFUNCTION(BlueprintNativeEvent)
	bool IsCursorVisible();
	virtual bool IsCursorVisible_Implementation() { return false; }
	UFUNCTION(BlueprintNativeEvent)
	void ShowCursor(bool bShow);
	virtual void ShowCursor_Implementation(bool /*bShow*/) {}
	UFUNCTION(BlueprintNativeEvent)
	void ShowProgress(bool bShow, float Percent);
	virtual void ShowProgress_Implementation(bool /*bShow*/, float /*Percent*/) {}
};
