#pragma once

// The screen of the mechanical mode: the general menu's fly and walk go
// back to desktop navigation at the scene's starting pose.

#include "CoreMinimal.h"
#include "GUI/QuarelCircleMenuWidget.h"

UCLASS()
class UQuarelMechanicalCharacterWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelMechanicalCharacterWidget, UQuarelUserWidget)

public:
	// The general circle menu, set by the HUD; shared with the desktop screen.
	UPROPERTY()
	UQuarelCircleMenuWidget* CircleMenu = nullptr;

	UFUNCTION(BlueprintImplementableEvent)
	void ShowMenuBG(bool bShow) { ProcessEventByName(this, TEXT("ShowMenuBG"), bShow); }

	// Desktop navigation at the starting pose; the new desktop character flies when asked.
	void SwitchToDesktopNavigation(bool fly);
	// Opens or closes the general menu; mechanical navigation is the toggle on.
	void ShowCircleMenu(bool show);
	void ToggleListPicking();
	// False for the buttons the HUD handles itself: help and unknown ones.
	bool OnCircleMenuClick(EGeneralMenuButtonType button);
};
