/*
 * Creates the viewer's screens, puts the one for the current navigation mode in the viewport and
 * routes menu, help and back actions. The constructor finds the widget classes and icons,
 * SetupViewerWidgets builds the widgets from them, and ShowWidget picks among the widgets that
 * exist by then. Before play begins, ShowWidget and ShowInfoBox only note what is wanted, and
 * BeginPlay carries it out. The desktop and mechanical screens share one circle menu, so that
 * object alone tells whether the menu is open.
 */
#include "QuarelHUD.h"

#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "GUI/QuarelARWidget.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "GUI/QuarelDesktopCharacterWidget.h"
#include "GUI/QuarelMechanicalCharacterWidget.h"
#include "GUI/QuarelUserWidget.h"
#include "GUI/QuarelVRMobileCharacterWidget.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/Material.h"
#include "HAL/PlatformMisc.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "Textures/Texture2D.h"
#include "UObject/ConstructorHelpers.h"
#include "World/World.h"

#include <iterator>

DEFINE_UCLASS(AQuarelHUD)
DEFINE_UFUNCTION(AQuarelHUD, BackButtonAction)
DEFINE_UFUNCTION(AQuarelHUD, CloseTutorialAction)
DEFINE_UFUNCTION(AQuarelHUD, ExitAction)
DEFINE_UFUNCTION(AQuarelHUD, OnCircleMenuClick)
DEFINE_UFUNCTION(AQuarelHUD, ShowHelp)
DEFINE_UFUNCTION(AQuarelHUD, ShowMobileTutorial)
DEFINE_UFUNCTION(AQuarelHUD, ToggleMenu)

namespace
{
const TCHAR* const BasicLevel = TEXT("/Game/Maps/BasicLevel");
// A placeholder scene: options that name a scene keep the command line's
// scene out, the game mode reads no file for "h", and the showroom opens empty.
const TCHAR* const BackToShowRoomOptions = TEXT("scene=\"h\" -ShowRoomMode");

// GeneralMenuButtons refers to these by position: the OFF icons are 0 to 4, the ON icons 5 to 8.
// Help has no ON icon, so the two halves do not run in parallel, and an entry inserted in the
// middle shifts the indexes used there.
const TCHAR* const CircleMenuIconPaths[] = {
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/FlyButtonOFF.FlyButtonOFF'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/WalkButtonOFF.WalkButtonOFF'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/MechanicalButtonOFF.MechanicalButtonOFF'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/HelpButtonOFF.HelpButtonOFF'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ListButtonOFF.ListButtonOFF'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/FlyButtonON.FlyButtonON'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/WalkButtonON.WalkButtonON'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/MechanicalButtonON.MechanicalButtonON'"),
	TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/ListButtonON.ListButtonON'"),
};

// The general circle menu's buttons, indexed by EGeneralMenuButtonType. The
// offset of a button is its direction scaled component-wise.
struct FGeneralMenuButton
{
	const TCHAR* Text;
	bool bToggle;
	// A unit vector. Fly View and Mechanical View lie 58 degrees to either side of Walking View's
	// (0, 1), as the cosine 0.529919 shows.
	FVector2D Direction;
	float Cone;
	FVector2D OffsetFactor;
	int32 OffIcon;
	int32 OnIcon;
};
constexpr float NarrowCone = 0.130526f; // sine of 7.5 degrees
constexpr float WideCone = 0.207912f; // sine of 12 degrees
const FGeneralMenuButton GeneralMenuButtons[] = {
	{TEXT("Fly View"), true, FVector2D(-0.848048f, 0.529919f), NarrowCone, FVector2D(0.015f, -0.015f), 0, 5},
	{TEXT("Walking View"), true, FVector2D(-4.37114e-08f, 1.0f), NarrowCone, FVector2D(0.015f, -0.015f), 1, 6},
	{TEXT("Mechanical View"), true, FVector2D(0.848048f, 0.529919f), NarrowCone, FVector2D(0.015f, -0.015f), 2, 7},
	{TEXT("Help"), false, FVector2D(-4.37114e-08f, -1.0f), WideCone, FVector2D(0.052f, -0.052f), 3, INDEX_NONE},
};

// Call it only from a constructor, as ConstructorHelpers requires. A class that is not found comes
// back null.
template <typename T>
TSubclassOf<T> FindWidgetClass(const TCHAR* Path)
{
	return ConstructorHelpers::FClassFinder<T>(Path).Class;
}
}

AQuarelHUD::AQuarelHUD()
{
	// One look-up per asset for the life of the process, in this order.
	static const TSubclassOf<UQuarelDesktopCharacterWidget> DesktopClass =
		FindWidgetClass<UQuarelDesktopCharacterWidget>(TEXT("/Game/QuarelGUI/QuarelDesktopCharacterUI"));
	static const TSubclassOf<UQuarelVRMobileCharacterWidget> VRMobileClass =
		FindWidgetClass<UQuarelVRMobileCharacterWidget>(TEXT("/Game/QuarelGUI/QuarelVRMobileCharacterUI"));
	static const TSubclassOf<UQuarelMechanicalCharacterWidget> MechanicalClass =
		FindWidgetClass<UQuarelMechanicalCharacterWidget>(TEXT("/Game/QuarelGUI/QuarelMechanicalCharacterUI"));
	static const TSubclassOf<UQuarelShowRoomWidget> ShowRoomClass =
		FindWidgetClass<UQuarelShowRoomWidget>(TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelMobileShowRoomGUI"));
	static const TSubclassOf<UQuarelARWidget> ARClass = FindWidgetClass<UQuarelARWidget>(TEXT("/Game/QuarelGUI/QuarelARGUI"));
	static const TSubclassOf<UUserWidget> BackClass = FindWidgetClass<UUserWidget>(TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelBackGUI"));
	static const TSubclassOf<UUserWidget> TutorialClass =
		FindWidgetClass<UUserWidget>(TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelMobShowRoomTurorial"));
	static const ConstructorHelpers::FObjectFinder<UMaterial> Material(
		TEXT("Material'/Game/QuarelGUI/GUIMaterials/M_WidgetMaterial.M_WidgetMaterial'"));
	static const TSubclassOf<UQuarelCircleMenuWidget> CircleClass =
		FindWidgetClass<UQuarelCircleMenuWidget>(TEXT("/Game/QuarelGUI/QuarelCircleMenuUI"));
	static const TSubclassOf<UQuarelUserWidget> HelpClass = FindWidgetClass<UQuarelUserWidget>(TEXT("/Game/QuarelGUI/QuarelDesktopHelpWidget"));
	static const TArray<UTexture2D*> Icons = [] {
		TArray<UTexture2D*> Loaded;
		// An icon that is not found still takes its place as null, so the positions in the table
		// above hold.
		for (const TCHAR* Path : CircleMenuIconPaths) Loaded.Add(ConstructorHelpers::FObjectFinder<UTexture2D>(Path).Object);
		return Loaded;
	}();

	// Each HUD copies the shared results, so one made for a newly opened level looks nothing up
	// again. What was missing the first time stays null for it too.
	DesktopGUIClass = DesktopClass;
	VRMobileGUIClass = VRMobileClass;
	MechanicalGUIClass = MechanicalClass;
	MobileShowRoomGUIClass = ShowRoomClass;
	ARGUIClass = ARClass;
	BackGUIClass = BackClass;
	TutGUIClass = TutorialClass;
	WidgetsMaterial = Material.Object;
	CircleMenuClass = CircleClass;
	HelpWidgetClass = HelpClass;
	CircleMenuIcons = Icons;
}

void AQuarelHUD::BeginPlay()
{
	Super::BeginPlay();
	// Set before ShowWidget, which adds a screen to the viewport only when this is true.
	// CurrentNavMode still holds the last mode asked for, so the call below repeats that request.
	bHasBegunPlay = true;
	ShowWidget(CurrentNavMode);
	// Comes after ShowWidget, so in the desktop modes the box opens on a screen already in the
	// viewport. Without a desktop widget the request stays pending.
	if (bPendingInfoBox && DesktopCharacterWidget)
	{
		bPendingInfoBox = false;
		DesktopCharacterWidget->ShowInfoBox(PendingInfoTitle, PendingInfoText);
	}
}

void AQuarelHUD::DrawHUD()
{
	Super::DrawHUD();
}

void AQuarelHUD::SetupViewerWidgets()
{
	UWorld* World = GetWorld();
	DesktopCharacterWidget = CreateWidget<UQuarelDesktopCharacterWidget>(World, DesktopGUIClass);
	VRMobileCharacterWidget = CreateWidget<UQuarelVRMobileCharacterWidget>(World, VRMobileGUIClass);
	MechanicalCharacterWidget = CreateWidget<UQuarelMechanicalCharacterWidget>(World, MechanicalGUIClass);
	ARWidget = CreateWidget<UQuarelARWidget>(World, ARGUIClass);
	// The same class as ARWidget but a second object; ShowWidget tells each one its mode before it
	// is shown.
	ARMechWidget = CreateWidget<UQuarelARWidget>(World, ARGUIClass);
	ShowRoomWidget = CreateWidget<UQuarelShowRoomWidget>(World, MobileShowRoomGUIClass);
	BackGUIWidget = CreateWidget<UUserWidget>(World, BackGUIClass);
	TutorialWidget = CreateWidget<UUserWidget>(World, TutGUIClass);
	// Found by name, so the button in the widget asset must keep this name. It is null when the
	// tutorial is missing or the named widget is no button.
	CloseTutorial = TutorialWidget ? Cast<UButton>(TutorialWidget->GetWidgetFromName(TEXT("CloseTutorialGUI"))) : nullptr;
	if (CloseTutorial) CloseTutorial->OnClicked.AddDynamic(this, &AQuarelHUD::CloseTutorialAction);
	// Has to run before the assignments below, which would otherwise hand both screens a null
	// menu.
	CreateGeneralCircleMenu();
	// Both screens show the same menu object.
	if (DesktopCharacterWidget) DesktopCharacterWidget->CircleMenu = GeneralCircleMenu;
	if (MechanicalCharacterWidget) MechanicalCharacterWidget->CircleMenu = GeneralCircleMenu;
}

void AQuarelHUD::CreateGeneralCircleMenu()
{
	GeneralCircleMenu = CreateWidget<UQuarelCircleMenuWidget>(GetWorld(), CircleMenuClass);
	if (!GeneralCircleMenu) return;
	GeneralCircleMenu->OnButtonClicked.BindUObject(this, &AQuarelHUD::OnCircleMenuClick);
	// INDEX_NONE and positions outside the list give null, which is how Help ends up without a
	// toggled icon.
	auto Icon = [this](int32 Index) { return CircleMenuIcons.IsValidIndex(Index) ? CircleMenuIcons[Index] : nullptr; };
	// The table index becomes the button's ID and comes back in OnCircleMenuClick, where it is
	// cast to EGeneralMenuButtonType. A button that cannot be created is skipped without shifting
	// the IDs of the others.
	for (int32 Index = 0; Index < static_cast<int32>(std::size(GeneralMenuButtons)); ++Index)
	{
		const FGeneralMenuButton& Spec = GeneralMenuButtons[Index];
		TSharedPtr<FCircleMenuButton> Button = GeneralCircleMenu->CreateCircleButton(Index, Spec.Text, Spec.bToggle);
		if (!Button.IsValid()) continue;
		Button->Direction = Spec.Direction;
		Button->ConeAngle = Spec.Cone;
		// For Fly View, (-0.848 * 0.015, 0.530 * -0.015) gives about (-0.0127, -0.0079). Help's
		// negative Y direction times -0.052 gives (0, 0.052), so the sign of Y is turned over.
		Button->Offset = Spec.Direction * Spec.OffsetFactor;
		Button->Icon = Icon(Spec.OffIcon);
		Button->ToggledIcon = Icon(Spec.OnIcon);
	}
}

void AQuarelHUD::ShowWidget(ENavigationMode NewMode)
{
	CurrentNavMode = NewMode;
	// The old screen goes even when the new mode uses the same one: from eDesktop to eMobile the
	// widget is removed here and added again below. Clearing the pointer leaves no screen for
	// modes without a case.
	if (CurrentWidget && CurrentWidget->IsInViewport()) CurrentWidget->RemoveFromParent();
	CurrentWidget = nullptr;
	switch (NewMode)
	{
	case ENavigationMode::eDesktop:
	case ENavigationMode::eMobile:
		CurrentWidget = DesktopCharacterWidget;
		break;
	case ENavigationMode::eAR:
		if (ARWidget) ARWidget->SetNavigationMode(ENavigationMode::eAR);
		CurrentWidget = ARWidget;
		break;
	case ENavigationMode::eMechanical:
		CurrentWidget = MechanicalCharacterWidget;
		break;
	case ENavigationMode::eARMech:
		if (ARMechWidget) ARMechWidget->SetNavigationMode(ENavigationMode::eARMech);
		CurrentWidget = ARMechWidget;
		break;
	default:
		// The head-mounted, mobile VR and 360 modes have no screen here.
		break;
	}
	if (bHasBegunPlay && CurrentWidget && !CurrentWidget->IsInViewport()) CurrentWidget->AddToViewport(0);
}

void AQuarelHUD::ShowInfoBox(const FText& Title, const FText& Text)
{
	// There is one slot, so a second box asked for before play replaces the first.
	if (!bHasBegunPlay)
	{
		bPendingInfoBox = true;
		PendingInfoTitle = Title;
		PendingInfoText = Text;
		return;
	}
	if (DesktopCharacterWidget) DesktopCharacterWidget->ShowInfoBox(Title, Text);
}

void AQuarelHUD::ShowShowRoom()
{
	// The showroom is not held in CurrentWidget, so ShowWidget does not remove it when the mode
	// changes.
	if (ShowRoomWidget && !ShowRoomWidget->IsInViewport()) ShowRoomWidget->AddToViewport(0);
}

bool AQuarelHUD::IsDesktopMode() const
{
	// Mirrors the cases of ShowWidget that choose DesktopCharacterWidget; the two must agree, or
	// menu and mouse calls go to a screen that is not shown.
	return CurrentNavMode == ENavigationMode::eDesktop || CurrentNavMode == ENavigationMode::eMobile;
}

void AQuarelHUD::ShowMenu(bool bShow)
{
	// Help gives way to the menu. The mouse is handed back before ShowCircleMenu runs, so whatever
	// that call does with the cursor comes last.
	if (bShow && HelpWidget && HelpWidget->IsInViewport())
	{
		HelpWidget->RemoveFromParent();
		if (IsDesktopMode() && DesktopCharacterWidget) DesktopCharacterWidget->ToggleMouse(false);
	}
	if (IsDesktopMode())
	{
		if (DesktopCharacterWidget) DesktopCharacterWidget->ShowCircleMenu(bShow);
	}
	else if (CurrentNavMode == ENavigationMode::eMechanical)
	{
		if (MechanicalCharacterWidget) MechanicalCharacterWidget->ShowCircleMenu(bShow);
	}
}

void AQuarelHUD::ToggleMenu()
{
	ShowMenu(!IsMenuShown());
}

bool AQuarelHUD::IsMenuShown() const
{
	// One test serves both screens because they share this object. Without a menu it is false, and
	// ToggleMenu then asks to show one.
	return GeneralCircleMenu && GeneralCircleMenu->IsInViewport();
}

void AQuarelHUD::OnCircleMenuClick(int32 ButtonID)
{
	// Only the menu's own indexes reach the screens. The screen of the mode
	// decides whether it handles the button; either way it closes the menu.
	const bool bMenuButton = ButtonID >= 0 && ButtonID <= MAX_uint8;
	// The 0 only fills in for an ID outside 0 to 255, and bMenuButton keeps it from the screen: -1
	// closes the menu and counts as not handled.
	const auto Button = static_cast<EGeneralMenuButtonType>(bMenuButton ? ButtonID : 0);
	// A generic lambda, since the two screens are of different classes. The screen acts on the
	// button first and closes the menu afterwards.
	auto HandleOn = [bMenuButton, Button](auto* Screen) {
		const bool bHandled = bMenuButton && Screen->OnCircleMenuClick(Button);
		Screen->ShowCircleMenu(false);
		return bHandled;
	};
	bool bHandled = false;
	if (IsDesktopMode() && DesktopCharacterWidget)
		bHandled = HandleOn(DesktopCharacterWidget);
	else if (CurrentNavMode == ENavigationMode::eMechanical && MechanicalCharacterWidget)
		bHandled = HandleOn(MechanicalCharacterWidget);
	// Help opens here only if no screen took the button, which includes modes without a circle
	// menu. The menu is closed by now, so the cursor that ShowHelp turns on is not affected by the
	// closing.
	if (!bHandled && ButtonID == static_cast<int32>(EGeneralMenuButtonType::eHelp)) ShowHelp(true);
}

void AQuarelHUD::ShowHelp(bool bShow)
{
	if (!bShow)
	{
		// No help was ever created, so the mouse is left as it is. A help widget that exists but
		// is already hidden still goes on to ToggleMouse(false).
		if (!HelpWidget) return;
		if (HelpWidget->IsInViewport()) HelpWidget->RemoveFromParent();
	}
	else if (HelpWidget)
	{
		if (!HelpWidget->IsInViewport()) HelpWidget->AddToViewport(0);
	}
	else
	{
		// Created on first use and kept, so later calls only add it to the viewport or take it
		// off.
		HelpWidget = CreateWidget<UQuarelUserWidget>(GetWorld(), HelpWidgetClass);
		if (HelpWidget) HelpWidget->AddToViewport(0);
	}
	// The cursor comes and goes with the help screen.
	if (IsDesktopMode() && DesktopCharacterWidget) DesktopCharacterWidget->ToggleMouse(bShow);
}

bool AQuarelHUD::IsHelpVisible() const
{
	return HelpWidget && HelpWidget->IsInViewport();
}

void AQuarelHUD::ShowDotAtCenter(bool bShow)
{
	if (DesktopCharacterWidget) DesktopCharacterWidget->ShowDot(bShow);
}

void AQuarelHUD::BackButtonAction()
{
	// Back goes one step at a time: from a navigation mode it reopens the level as the showroom,
	// and from the showroom with no mode chosen it ends the program. The true makes the travel
	// absolute, so the options of the current level are not carried over.
	if (CurrentNavMode != ENavigationMode::eNone)
	{
		UGameplayStatics::OpenLevel(GetWorld(), BasicLevel, true, BackToShowRoomOptions);
		return;
	}
	if (ShowRoomWidget && ShowRoomWidget->IsInViewport()) ExitAction();
}

void AQuarelHUD::ExitAction()
{
	// True forces the exit at once, without the engine's ordinary shutdown, so anything worth
	// keeping must be saved before this call.
	FPlatformMisc::RequestExit(true);
}

void AQuarelHUD::ShowMobileTutorial()
{
	if (UUserWidget* Tutorial = CreateWidget<UUserWidget>(GetWorld(), TutGUIClass)) Tutorial->AddToViewport(0);
}

void AQuarelHUD::CloseTutorialAction()
{
}
