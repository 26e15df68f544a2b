#pragma once

// The viewer's HUD. It draws nothing itself; it owns the screens of the
// navigation modes, the showroom browser, the general circle menu (desktop,
// mobile and mechanical modes), the help screen and the mobile tutorial,
// puts the mode's screen into the viewport when the mode changes, shows
// the info box the controller raises, and carries the back and exit
// actions that keys and widgets call.

#include "CoreMinimal.h"
#include "GameFramework/HUD.h"
#include "QuarelViewerEnums.h"

class UButton;
class UMaterial;
class UQuarelARWidget;
class UQuarelCircleMenuWidget;
class UQuarelDesktopCharacterWidget;
class UQuarelMechanicalCharacterWidget;
class UQuarelShowRoomWidget;
class UQuarelUserWidget;
class UQuarelVRMobileCharacterWidget;
class UTexture2D;
class UUserWidget;

UCLASS(config = Game)
class AQuarelHUD : public AHUD
{
	GENERATED_BODY(AQuarelHUD, AHUD)

public:
	AQuarelHUD();

	virtual void BeginPlay() override;
	virtual void DrawHUD() override;

	// Material of in-world widget components.
	UPROPERTY()
	UMaterial* WidgetsMaterial = nullptr;

	// Creates every screen and the general circle menu; nothing is shown yet.
	void SetupViewerWidgets();
	// Records the mode and puts its screen into the viewport (once the HUD
	// has begun play; BeginPlay repeats it).
	void ShowWidget(ENavigationMode NewMode);
	// On the desktop screen; kept until BeginPlay when it comes earlier.
	void ShowInfoBox(const FText& Title, const FText& Text);
	void ShowShowRoom();
	UQuarelShowRoomWidget* GetShowRoomWidget() const { return ShowRoomWidget; }
	UQuarelVRMobileCharacterWidget* GetVRMobileWidget() const { return VRMobileCharacterWidget; }

	void ShowMenu(bool bShow);
	UFUNCTION()
	void ToggleMenu();
	bool IsMenuShown() const;
	UFUNCTION(BlueprintCallable)
	void ShowHelp(bool bShow);
	bool IsHelpVisible() const;
	// The general circle menu's click handler.
	UFUNCTION()
	void OnCircleMenuClick(int32 ButtonID);
	void ShowDotAtCenter(bool bShow);

	// In a scene: back to the showroom; in the showroom: quit.
	UFUNCTION()
	void BackButtonAction();
	UFUNCTION()
	void ExitAction();
	// Each call adds another tutorial to the viewport.
	UFUNCTION()
	void ShowMobileTutorial();

	// The showroom browser asks for the mode it came from: always none.
	ENavigationMode GetPrevNavMode() const { return ENavigationMode::eNone; }
	void SetNavMode(ENavigationMode /*Mode*/) {}

	ENavigationMode GetCurrentNavMode() const { return CurrentNavMode; }
	UUserWidget* GetCurrentWidget() const { return CurrentWidget; }
	UQuarelDesktopCharacterWidget* GetDesktopWidget() const { return DesktopCharacterWidget; }
	UQuarelMechanicalCharacterWidget* GetMechanicalWidget() const { return MechanicalCharacterWidget; }
	UQuarelARWidget* GetARWidget() const { return ARWidget; }
	UQuarelARWidget* GetARMechWidget() const { return ARMechWidget; }
	UQuarelCircleMenuWidget* GetGeneralCircleMenu() const { return GeneralCircleMenu; }
	// The circle-menu class in-world menus are made from.
	TSubclassOf<UQuarelCircleMenuWidget> GetCircleMenuClass() const { return CircleMenuClass; }
	UQuarelUserWidget* GetHelpWidget() const { return HelpWidget; }
	UUserWidget* GetTutorialWidget() const { return TutorialWidget; }
	const TArray<UTexture2D*>& GetCircleMenuIcons() const { return CircleMenuIcons; }

	// The tutorial's close button (bound by name).
	UFUNCTION()
	void CloseTutorialAction();

private:
	void CreateGeneralCircleMenu();
	bool IsDesktopMode() const;

	TSubclassOf<UQuarelCircleMenuWidget> CircleMenuClass;
	TSubclassOf<UQuarelUserWidget> HelpWidgetClass;
	UUserWidget* CurrentWidget = nullptr;
	ENavigationMode CurrentNavMode = ENavigationMode::eNone;
	TSubclassOf<UQuarelDesktopCharacterWidget> DesktopGUIClass;
	TSubclassOf<UQuarelARWidget> ARGUIClass;
	TSubclassOf<UQuarelVRMobileCharacterWidget> VRMobileGUIClass;
	TSubclassOf<UQuarelShowRoomWidget> MobileShowRoomGUIClass;
	TSubclassOf<UQuarelMechanicalCharacterWidget> MechanicalGUIClass;
	UPROPERTY()
	UQuarelDesktopCharacterWidget* DesktopCharacterWidget = nullptr;
	UPROPERTY()
	UQuarelARWidget* ARWidget = nullptr;
	UPROPERTY()
	UQuarelARWidget* ARMechWidget = nullptr;
	UPROPERTY()
	UQuarelVRMobileCharacterWidget* VRMobileCharacterWidget = nullptr;
	UPROPERTY()
	UQuarelMechanicalCharacterWidget* MechanicalCharacterWidget = nullptr;
	UPROPERTY()
	UQuarelShowRoomWidget* ShowRoomWidget = nullptr;
	UPROPERTY()
	UQuarelCircleMenuWidget* GeneralCircleMenu = nullptr;
	UPROPERTY()
	UQuarelUserWidget* HelpWidget = nullptr;
	TSubclassOf<UUserWidget> BackGUIClass;
	UPROPERTY()
	UUserWidget* BackGUIWidget = nullptr;
	TSubclassOf<UUserWidget> TutGUIClass;
	UPROPERTY()
	UUserWidget* TutorialWidget = nullptr;
	UPROPERTY()
	UButton* CloseTutorial = nullptr;
	UPROPERTY()
	TArray<UTexture2D*> CircleMenuIcons;
	bool bPendingInfoBox = false;
	FText PendingInfoTitle;
	FText PendingInfoText;
	bool bHasBegunPlay = false;
};
