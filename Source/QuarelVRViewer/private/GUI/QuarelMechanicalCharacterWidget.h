#pragma once

// The screen of the mechanical mode with the general circle menu.

#include "CoreMinimal.h"
#include "GUI/QuarelCircleMenuWidget.h"

UCLASS()
class UQuarelMechanicalCharacterWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelMechanicalCharacterWidget, UQuarelUserWidget)

public:
	// The radial menu the screen shows; the HUD sets it.
	UPROPERTY()
	UQuarelCircleMenuWidget* CircleMenu = nullptr;

	UFUNCTION(BlueprintImplementableEvent)
	void ShowMenuBG(bool bShow) { ProcessEventByName(this, TEXT("ShowMenuBG"), bShow); }

	UFUNCTION(BlueprintCallable)
	void ShowCircleMenu(bool bShow);
	// True for fly and walk (back to the desktop character), mechanical and list.
	UFUNCTION()
	bool OnCircleMenuClick(EGeneralMenuButtonType Button);

private:
	void SwitchToDesktopNavigation(bool bFly);
	void ToggleListPicking();
};
