/*
 * Checks the HUD of an open level through what it leaves in the viewport: the screen for each
 * navigation mode, the shared circle menu, the help and info texts, and the back action. The
 * fixture opens a level before each test. Modes are switched through the controller, while menu,
 * help and back calls go to the HUD, and the outcome is read from the widgets, the pawn, the mouse
 * cursor and the engine's record of level opens. The tests depend on call order, because each step
 * starts from the screen, cursor and menu state the step before it left.
 */
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "GUI/QuarelARWidget.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "GUI/QuarelDesktopCharacterWidget.h"
#include "GUI/QuarelMechanicalCharacterWidget.h"
#include "GUI/QuarelUserWidget.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "QuarelDesktopCharacter.h"
#include "Textures/Texture2D.h"
#include "ViewerLevelFixture.h"

namespace
{
TArray<UUserWidget*> ViewportOf(UWorld* World)
{
	return StandIn::GetViewportWidgets(World);
}
}

class HUDTest : public ViewerLevelTest
{
protected:
	void SetUp() override { OpenLevel(); }
	void SwitchTo(ENavigationMode Mode) { Controller()->SetNavigationType(Mode, FVector::ZeroVector, FQuat::Identity); }
};

TEST_F(HUDTest, EachModeShowsItsScreen)
{
	// A null Screen means that the mode has no widget of its own, so the viewport must then be
	// empty.
	struct FScreenCase
	{
		ENavigationMode Mode;
		UUserWidget* Screen;
	};
	AQuarelHUD* Hud = HUD();
	// The widget pointers are read before the first switch, so a screen that was remade on
	// switching would fail the comparison below. Desktop and mobile mode expect the very same
	// widget.
	const FScreenCase Cases[] = {
		{ENavigationMode::eDesktop, Hud->GetDesktopWidget()},
		{ENavigationMode::eAR, Hud->GetARWidget()},
		{ENavigationMode::eMechanical, Hud->GetMechanicalWidget()},
		{ENavigationMode::eARMech, Hud->GetARMechWidget()},
		{ENavigationMode::eMobile, Hud->GetDesktopWidget()},
		{ENavigationMode::eVRMobile, nullptr},
		{ENavigationMode::e360, nullptr},
		{ENavigationMode::eNone, nullptr},
	};
	for (const FScreenCase& Case : Cases)
	{
		SwitchTo(Case.Mode);
		EXPECT_EQ(Hud->GetCurrentNavMode(), Case.Mode);
		EXPECT_EQ(Hud->GetCurrentWidget(), Case.Screen) << Case.Mode;
		// The whole viewport list is compared, not just searched for the screen. As the cases run
		// one after another in the same level, a switch that failed to take down the previous
		// screen would leave two entries and fail here.
		const TArray<UUserWidget*> Expected = Case.Screen ? TArray<UUserWidget*>{Case.Screen} : TArray<UUserWidget*>();
		EXPECT_EQ(ViewportOf(World()), Expected) << Case.Mode;
	}
	// The last case left the HUD in eNone, yet both AR screens must still hold the mode each was
	// shown with. They are two separate widgets, so one mode cannot overwrite the other.
	EXPECT_EQ(Hud->GetARWidget()->GetNavigationMode(), ENavigationMode::eAR);
	EXPECT_EQ(Hud->GetARMechWidget()->GetNavigationMode(), ENavigationMode::eARMech);
	EXPECT_NE(Hud->GetARWidget(), Hud->GetARMechWidget());
	// The mode in force before the last switch was e360, so this pins that GetPrevNavMode does not
	// simply report the mode just left.
	EXPECT_EQ(Hud->GetPrevNavMode(), ENavigationMode::eNone);
}

TEST_F(HUDTest, SetUpMakesEveryScreenAndSharesOneCircleMenu)
{
	AQuarelHUD* Hud = HUD();
	UQuarelCircleMenuWidget* Menu = Hud->GetGeneralCircleMenu();
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Hud->GetDesktopWidget()->CircleMenu, Menu);
	EXPECT_EQ(Hud->GetMechanicalWidget()->CircleMenu, Menu);
	EXPECT_NE(Hud->GetShowRoomWidget(), nullptr);
	EXPECT_NE(Hud->GetVRMobileWidget(), nullptr);
	EXPECT_NE(Hud->WidgetsMaterial, nullptr);
	// The count is asserted, not just expected, because other tests index this list by fixed
	// positions.
	ASSERT_EQ(Hud->GetCircleMenuIcons().Num(), 9);
	for (UTexture2D* Icon : Hud->GetCircleMenuIcons()) EXPECT_NE(Icon, nullptr);

	const TArray<TSharedPtr<FCircleMenuButton>>& Buttons = Menu->GetButtons();
	ASSERT_EQ(Buttons.Num(), 4);
	const FString Texts[] = {TEXT("Fly View"), TEXT("Walking View"), TEXT("Mechanical View"), TEXT("Help")};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(Buttons[Index]->Label, Texts[Index]);
		// Fly, walk and mechanical view are toggles with an on state; Help at index 3 is not,
		// which is why it has no toggled icon either.
		EXPECT_EQ(Buttons[Index]->bToggleButton, Index != 3);
		EXPECT_EQ(Buttons[Index]->Index, Index);
	}
	EXPECT_NEAR(Buttons[0]->Direction.X, -0.848048f, 1.0e-6f);
	EXPECT_NEAR(Buttons[1]->Direction.Y, 1.0f, 1.0e-6f);
	EXPECT_NEAR(Buttons[3]->ConeAngle, 0.207912f, 1.0e-6f);
	// The offset is the direction scaled by 0.015 with Y negated: a direction of (-0.848048,
	// 0.529919) gives about (-0.012721, -0.007949).
	EXPECT_NEAR(Buttons[0]->Offset.X, -0.848048f * 0.015f, 1.0e-7f);
	EXPECT_NEAR(Buttons[0]->Offset.Y, 0.529919f * -0.015f, 1.0e-7f);
	EXPECT_NEAR(Buttons[3]->Offset.Y, 0.052f, 1.0e-7f);
	EXPECT_EQ(Buttons[3]->ToggledIcon, nullptr);
}

TEST_F(HUDTest, ScreensWaitForBeginPlayAndSoDoesThePendingInfoBox)
{
	// This world is made by hand so that calls can reach the HUD before BeginPlay; the fixture's
	// level has already begun play.
	UWorld* Fresh = NewObject<UWorld>(GetTransientPackage(), TEXT("HUDWorld"));
	auto* Hud = Fresh->SpawnActor<AQuarelHUD>();
	Hud->SetupViewerWidgets();
	Hud->ShowWidget(ENavigationMode::eAR);
	Hud->ShowInfoBox(FText::FromString(TEXT("Title")), FText::FromString(TEXT("Text")));
	// Both requests must be held back, not dropped: nothing is in the viewport and the info title
	// is still empty, but BeginPlay has to bring out both.
	EXPECT_EQ(ViewportOf(Fresh).Num(), 0);
	EXPECT_TRUE(Hud->GetDesktopWidget()->GetShownInfoTitle().IsEmpty());

	Fresh->BeginPlay();
	EXPECT_EQ(ViewportOf(Fresh), (TArray<UUserWidget*>{Hud->GetARWidget()}));
	EXPECT_EQ(Hud->GetARWidget()->GetNavigationMode(), ENavigationMode::eAR);
	// Shown on the desktop screen whatever the mode.
	EXPECT_EQ(Hud->GetDesktopWidget()->GetShownInfoTitle().ToString(), FString(TEXT("Title")));
	EXPECT_EQ(Hud->GetDesktopWidget()->GetShownInfoText().ToString(), FString(TEXT("Text")));

	// The fixture does not own this world, so the test ends it itself. Play ends first, and the
	// world is marked before the collection so that the collector may take it.
	Fresh->EndPlayAndCleanup(EEndPlayReason::Quit);
	Fresh->MarkPendingKill();
	CollectGarbage();
}

TEST_F(HUDTest, HelpButtonSwapsTheMenuForTheHelpScreenWithTheCursor)
{
	SwitchTo(ENavigationMode::eDesktop);
	// Hiding a help screen that was never made leaves the cursor alone.
	Controller()->bShowMouseCursor = true;
	HUD()->ShowHelp(false);
	EXPECT_TRUE(Controller()->bShowMouseCursor);
	EXPECT_EQ(HUD()->GetHelpWidget(), nullptr);

	HUD()->ShowMenu(true);
	ASSERT_TRUE(HUD()->IsMenuShown());
	// The click goes through the menu's delegate instead of the HUD's own method, so the binding
	// between the two is covered as well.
	HUD()->GetGeneralCircleMenu()->OnButtonClicked.Execute(static_cast<int32>(EGeneralMenuButtonType::eHelp));
	EXPECT_FALSE(HUD()->IsMenuShown());
	EXPECT_TRUE(HUD()->IsHelpVisible());
	EXPECT_TRUE(Controller()->bShowMouseCursor);

	HUD()->ShowHelp(false);
	EXPECT_FALSE(HUD()->IsHelpVisible());
	// Hiding a help screen that was showing turns the cursor off, unlike the call at the start of
	// the test, when no help screen existed.
	EXPECT_FALSE(Controller()->bShowMouseCursor);

	// The help screen is made once and reused; opening the menu closes it.
	UQuarelUserWidget* Help = HUD()->GetHelpWidget();
	HUD()->ShowHelp(true);
	EXPECT_EQ(HUD()->GetHelpWidget(), Help);
	HUD()->ToggleMenu();
	EXPECT_TRUE(HUD()->IsMenuShown());
	EXPECT_FALSE(HUD()->IsHelpVisible());
	HUD()->ToggleMenu();
	EXPECT_FALSE(HUD()->IsMenuShown());
}

TEST_F(HUDTest, MenuButtonsShowTheFlyOrWalkState)
{
	SwitchTo(ENavigationMode::eDesktop);
	auto* Character = Cast<AQuarelDesktopCharacter>(Controller()->GetPawn());
	ASSERT_NE(Character, nullptr);
	UQuarelCircleMenuWidget* Menu = HUD()->GetGeneralCircleMenu();
	const TArray<UTexture2D*>& Icons = HUD()->GetCircleMenuIcons();

	HUD()->OnCircleMenuClick(static_cast<int32>(EGeneralMenuButtonType::eFlyView));
	EXPECT_TRUE(Character->IsFlying());
	HUD()->ShowMenu(true);
	// An inactive button shows the icon at its own index and an active one a later icon. While
	// flying, button 0 shows icon 5 and button 1 stays at icon 1; in mechanical mode button 2
	// shows icon 7 and button 0 is back at icon 0.
	EXPECT_EQ(Menu->GetButtonIcon(0), Icons[5]);
	EXPECT_EQ(Menu->GetButtonIcon(1), Icons[1]);
	EXPECT_EQ(Menu->GetButtonIcon(3), Icons[3]);
	EXPECT_EQ(Icons[5]->GetName(), FString(TEXT("FlyButtonON")));
	HUD()->ShowMenu(false);

	// The mechanical screen marks its own button and sends fly back to the desktop pawn.
	HUD()->OnCircleMenuClick(static_cast<int32>(EGeneralMenuButtonType::eMechanicalView));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eMechanical);
	HUD()->ShowMenu(true);
	EXPECT_EQ(Menu->GetButtonIcon(2), Icons[7]);
	EXPECT_EQ(Menu->GetButtonIcon(0), Icons[0]);
	// Walking view is chosen while the mechanical pawn is active, so the click must change the
	// mode as well as close the open menu.
	HUD()->OnCircleMenuClick(static_cast<int32>(EGeneralMenuButtonType::eWalkingView));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eDesktop);
	EXPECT_FALSE(HUD()->IsMenuShown());
	// 1000 matches none of the four buttons, and such an index must not end up opening the help
	// screen.
	HUD()->OnCircleMenuClick(1000);
	EXPECT_FALSE(HUD()->IsHelpVisible());
}

TEST_F(HUDTest, BackActionLeavesTheSceneForTheShowroomAndQuitsFromThere)
{
	SwitchTo(ENavigationMode::eMechanical);
	HUD()->BackButtonAction();
	ASSERT_EQ(FEngineRecord::Get().LevelOpens.Num(), 1);
	const FRecordedLevelOpen& Open = FEngineRecord::Get().LevelOpens[0];
	EXPECT_EQ(Open.LevelName, FString(TEXT("/Game/Maps/BasicLevel")));
	EXPECT_EQ(Open.Options, FString(TEXT("scene=\"h\" -ShowRoomMode")));
	// Six characters for scene=, three for the quoted h, one space and thirteen for the switch
	// make 23, so a stray trailing character would show up here.
	EXPECT_EQ(Open.Options.Len(), 23);

	// The reopened level is the showroom: a placeholder scene that loads nothing.
	Tick();
	// The level change happens during the tick, so the game mode, controller and HUD are fetched
	// anew; pointers taken earlier would belong to the level that was left.
	EXPECT_TRUE(GameMode()->IsShowRoomMode());
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eNone);
	EXPECT_TRUE(HUD()->GetShowRoomWidget()->IsInViewport());
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());

	HUD()->BackButtonAction();
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
	EXPECT_TRUE(FPlatformMisc::WasLastExitForced());
	// Still one open: from the showroom the back action asks for exit instead of opening the level
	// again.
	EXPECT_EQ(FEngineRecord::Get().LevelOpens.Num(), 1);

	// The exit request outlives the call that made it, so it is cleared first; otherwise the last
	// check would see the earlier request. With the showroom widget out of the viewport, the back
	// action must not quit.
	FPlatformMisc::ResetExitRequest();
	HUD()->GetShowRoomWidget()->RemoveFromParent();
	HUD()->BackButtonAction();
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
}

TEST_F(HUDTest, EveryTutorialCallAddsAnotherInstance)
{
	ASSERT_NE(HUD()->GetTutorialWidget(), nullptr);
	auto* Close = Cast<UButton>(HUD()->GetTutorialWidget()->GetWidgetFromName(TEXT("CloseTutorialGUI")));
	ASSERT_NE(Close, nullptr);
	EXPECT_TRUE(Close->OnClicked.Contains(HUD(), TEXT("CloseTutorialAction")));
	Close->OnClicked.Broadcast();

	const int32 Before = ViewportOf(World()).Num();
	HUD()->ShowMobileTutorial();
	HUD()->ShowMobileTutorial();
	EXPECT_EQ(ViewportOf(World()).Num(), Before + 2);
	// The widget the HUD hands out is not in the viewport, so the two entries just added are other
	// instances.
	EXPECT_FALSE(HUD()->GetTutorialWidget()->IsInViewport());
}
