#pragma once

// The screen of the desktop and mobile modes: info box, centre dot and the
// general circle menu of the desktop character.

#include "CoreMinimal.h"
#include "GUI/QuarelCircleMenuWidget.h"

UCLASS()
class UQuarelDesktopCharacterWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelDesktopCharacterWidget, UQuarelUserWidget)

public:
	// The radial menu the screen shows; the HUD sets it.
	UPROPERTY()
	UQuarelCircleMenuWidget* CircleMenu = nullptr;

	// Blueprint events; the native part keeps the last info box shown.
	UFUNCTION(BlueprintNativeEvent)
	void ShowInfoBox(const FText& Title, const FText& Text) { ProcessEventByName(this, TEXT("ShowInfoBox"), Title, Text); }
	virtual void ShowInfoBox_Implementation(const FText& Title, const FText& Text);
	UFUNCTION(BlueprintImplementableEvent)
	void ShowDot(bool bShow) { ProcessEventByName(this, TEXT("ShowDot"), bShow); }
	UFUNCTION(BlueprintImplementableEvent)
	void ShowMenuBG(bool bShow) { ProcessEventByName(this, TEXT("ShowMenuBG"), bShow); }

	// The desktop character's cursor; nothing with another pawn.
	UFUNCTION(BlueprintCallable)
	void ToggleMouse(bool bShow);
	// Shows or hides the menu with the cursor; the fly and walk buttons
	// tell whether the character flies.
	UFUNCTION(BlueprintCallable)
	void ShowCircleMenu(bool bShow);
	// True for the buttons this screen handles: fly, walk, mechanical, list.
	UFUNCTION()
	bool OnCircleMenuClick(EGeneralMenuButtonType Button);

	const FText& GetShownInfoTitle() const { return ShownInfoTitle; }
	const FText& GetShownInfoText() const { return ShownInfoText; }

private:
	void EnableFlyMode(bool bFly);
	void SwitchToMechanicalMode();
	void ToggleListPicking();

	FText ShownInfoTitle;
	FText ShownInfoText;
};
