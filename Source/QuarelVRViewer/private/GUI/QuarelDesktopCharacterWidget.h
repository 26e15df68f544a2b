#pragma once

// The screen of the desktop and mobile modes. It turns a general-menu
// button into a call on the desktop character or the viewer controller,
// keeps the menu's view toggles in step with the character, and raises the
// blueprint's centre-dot, info-box and menu-background events.

#include "CoreMinimal.h"
#include "GUI/QuarelCircleMenuWidget.h"

UCLASS()
class UQuarelDesktopCharacterWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelDesktopCharacterWidget, UQuarelUserWidget)

public:
	// The general circle menu, set by the HUD; shared with the mechanical screen.
	UPROPERTY()
	UQuarelCircleMenuWidget* CircleMenu = nullptr;

	// The viewer controller's desktop character flies or walks.
	UFUNCTION(BlueprintCallable)
	void EnableFlyMode(bool bEnable);
	// Mechanical navigation at the scene's starting pose.
	UFUNCTION(BlueprintCallable)
	void SwitchToMechanicalMode();

	// Blueprint events; the native defaults do nothing. What was raised is in
	// the widget record (Blueprint/WidgetRecord.h); the info box's last texts
	// are also kept here whole (with their localisation keys).
	UFUNCTION(BlueprintNativeEvent)
	void ShowDot(bool bShow);
	virtual void ShowDot_Implementation(bool bShow);
	UFUNCTION(BlueprintNativeEvent)
	void ShowInfoBox(const FText& Title, const FText& Text);
	virtual void ShowInfoBox_Implementation(const FText& Title, const FText& Text);
	UFUNCTION(BlueprintImplementableEvent)
	void ShowMenuBG(bool bShow) { ProcessEventByName(this, TEXT("ShowMenuBG"), bShow); }

	// The owning player's desktop character shows or hides the cursor.
	void ToggleMouse(bool bShow);
	// Opens or closes the general menu with the cursor and sets the view
	// toggles from the owning player's character (walking without one).
	void ShowCircleMenu(bool show);
	void ToggleListPicking();
	// False for the buttons the HUD handles itself: help and unknown ones.
	bool OnCircleMenuClick(EGeneralMenuButtonType button);

	const FText& GetShownInfoTitle() const { return ShownInfoTitle; }
	const FText& GetShownInfoText() const { return ShownInfoText; }
	// The last ShowDot raised on this screen, from the widget record.
	bool IsDotShown() const;

protected:
	// The centre dot starts hidden at every construction.
	void NativeConstruct() override;
	void NativeDestruct() override;

private:
	FText ShownInfoTitle;
	FText ShownInfoText;
};
