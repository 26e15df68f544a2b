/*
 * Checks how the desktop and mechanical screens open the circle menu, fill its toggles and answer
 * its clicks, and how the HUD's help panel opens and closes. SetUp hands one menu to both screens,
 * so its toggles and its place in the viewport are shared state, and a test that wants a fresh
 * opening has to close it first. The screens act on whichever pawn the controller has at that
 * moment, so the click tests switch the navigation mode before they click. The help test runs once
 * per viewport size and judges the drawn pixels.
 */
#include "GUI/QuarelDesktopCharacterWidget.h"
#include "GUI/QuarelMechanicalCharacterWidget.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelMechanicalCharacter.h"
#include "GameFramework/GameViewportClient.h"
#include "QuarelHUD.h"
#include "ScreenPixels.h"
#include "ViewerLevelFixture.h"

namespace
{
// Neither value matches the zero pose that Switch() passes: the position is off the origin and the
// direction means a yaw of 90 degrees. A screen that ignored the scene's starting pose would be
// noticed.
const FVector StartingPosition(10.0f, 20.0f, 30.0f);
const FVector StartingDirection(0.0f, 1.0f, 0.0f);
}

class ScreensTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		// The game state, controller and HUD used below come from the level, so it is opened
		// first.
		OpenLevel();
		GameState()->StartingPosition = StartingPosition;
		GameState()->StartingDirection = StartingDirection;
		UClass* MenuClass = StaticLoadClass(UQuarelCircleMenuWidget::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelCircleMenuUI"));
		Menu = CreateWidget<UQuarelCircleMenuWidget>(Controller(), MenuClass);
		Menu->OnButtonsShown.BindLambda([this] { ++ShowAnimations; });
		// Buttons 0 to 2 are the views, 3 is help, the one button that does not toggle, and 4 is
		// list picking.
		for (int32 Index = 0; Index < 5; ++Index) Menu->CreateCircleButton(Index, TEXT("button"), Index != 3);
		Desktop()->CircleMenu = Menu;
		Mechanical()->CircleMenu = Menu;
	}

	UQuarelDesktopCharacterWidget* Desktop() const { return HUD()->GetDesktopWidget(); }
	UQuarelMechanicalCharacterWidget* Mechanical() const { return HUD()->GetMechanicalWidget(); }
	// "101": the toggles of fly, walk and mechanical.
	std::string Toggles() const
	{
		std::string Bits;
		for (int32 Index = 0; Index < 3; ++Index) Bits += Menu->GetButtons()[Index]->bToggled ? '1' : '0';
		return Bits;
	}
	void Switch(ENavigationMode Mode) { Controller()->SetNavigationType(Mode, FVector::ZeroVector, FQuat::Identity); }
	// Null whenever the controller's pawn is of another kind, so tests assert it before relying on
	// it.
	AQuarelDesktopCharacter* DesktopPawn() const { return Cast<AQuarelDesktopCharacter>(Controller()->GetPawn()); }

	UQuarelCircleMenuWidget* Menu = nullptr;
	// How often the ring started to show.
	int32 ShowAnimations = 0;
};

TEST_F(ScreensTest, OpeningTheMenuSetsTheViewTogglesFromThePawn)
{
	Switch(ENavigationMode::eDesktop);
	ASSERT_NE(DesktopPawn(), nullptr);
	// Switched on beforehand, so a refresh that cleared every toggle instead of just the three
	// views would be caught.
	Menu->SetToggleButton(4, true);
	Desktop()->ShowCircleMenu(true);
	EXPECT_EQ(Toggles(), "010") << "walking";
	EXPECT_TRUE(Menu->GetButtons()[4]->bToggled) << "list picking is left alone";
	// Closing makes the next ShowCircleMenu(true) a real opening, which is when the toggles are
	// taken from the pawn.
	Desktop()->ShowCircleMenu(false);
	DesktopPawn()->SetFlyMode(true);
	Desktop()->ShowCircleMenu(true);
	EXPECT_EQ(Toggles(), "100") << "flying";
	Desktop()->ShowCircleMenu(false);
	Switch(ENavigationMode::eMechanical);
	Mechanical()->ShowCircleMenu(true);
	EXPECT_EQ(Toggles(), "001") << "mechanical";
}

TEST_F(ScreensTest, OpeningTwiceAddsAndAnimatesOnceAndClosingAClosedMenuChangesNothingElse)
{
	Switch(ENavigationMode::eDesktop);
	Desktop()->ShowCircleMenu(true);
	Desktop()->ShowCircleMenu(true);
	EXPECT_TRUE(Menu->IsInViewport());
	EXPECT_EQ(ShowAnimations, 1);
	int32 Menus = 0;
	// Each comparison adds 0 or 1, so this counts how often the menu is listed; IsInViewport()
	// alone could not tell one entry from two.
	for (UUserWidget* Widget : StandIn::GetViewportWidgets(World())) Menus += Widget == Menu;
	EXPECT_EQ(Menus, 1);
	Desktop()->ShowCircleMenu(false);
	Desktop()->ShowCircleMenu(false);
	EXPECT_FALSE(Menu->IsInViewport());
	Mechanical()->ShowCircleMenu(true);
	Mechanical()->ShowCircleMenu(true);
	// One start from the desktop opening and one from the mechanical; the repeated call in each
	// pair adds none.
	EXPECT_EQ(ShowAnimations, 2);
}

TEST_F(ScreensTest, ClicksReportWhetherTheScreenHandledThem)
{
	struct FClickCase
	{
		int32 Button;
		bool bDesktopHandles;
		bool bMechanicalHandles;
	};
	// Help, out-of-range and the mechanical screen's own button change nothing.
	const FClickCase Cases[] = {{3, false, false}, {-1, false, false}, {5, false, false}, {2, true, true}, {4, true, true}};
	// The result says whether the screen recognises the button, not whether anything changed:
	// buttons 2 and 4 return true on the mechanical screen, yet pawn and mode stay.
	for (const FClickCase& Case : Cases)
	{
		// Each round ends in desktop mode unless it is cut short, so mechanical mode is set again
		// here.
		Switch(ENavigationMode::eMechanical);
		const auto Button = static_cast<EGeneralMenuButtonType>(Case.Button);
		// Comparing pointers also catches a pawn that was replaced by a new one of the same kind.
		APawn* Before = Controller()->GetPawn();
		EXPECT_EQ(Mechanical()->OnCircleMenuClick(Button), Case.bMechanicalHandles) << "mechanical, button " << Case.Button;
		EXPECT_EQ(Controller()->GetPawn(), Before) << "mechanical, button " << Case.Button;
		EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eMechanical) << "button " << Case.Button;
		// On the desktop screen this button really changes the mode and the pawn, so the check for
		// an unchanged pawn does not apply; ModeSwitchesGoToTheScenesStartingPose covers that
		// switch.
		if (Case.Button == 2) continue;
		Switch(ENavigationMode::eDesktop);
		Before = Controller()->GetPawn();
		EXPECT_EQ(Desktop()->OnCircleMenuClick(Button), Case.bDesktopHandles) << "desktop, button " << Case.Button;
		EXPECT_EQ(Controller()->GetPawn(), Before) << "desktop, button " << Case.Button;
	}
}

TEST_F(ScreensTest, ModeSwitchesGoToTheScenesStartingPose)
{
	struct FSwitchCase
	{
		const char* Name;
		ENavigationMode From;
		EGeneralMenuButtonType Button;
		ENavigationMode To;
		bool bFlying;
	};
	const FSwitchCase Cases[] = {
		{"fly from mechanical", ENavigationMode::eMechanical, EGeneralMenuButtonType::eFlyView, ENavigationMode::eDesktop, true},
		{"walk from mechanical", ENavigationMode::eMechanical, EGeneralMenuButtonType::eWalkingView, ENavigationMode::eDesktop, false},
		{"mechanical from desktop", ENavigationMode::eDesktop, EGeneralMenuButtonType::eMechanicalView, ENavigationMode::eMechanical, false},
	};
	for (const FSwitchCase& Case : Cases)
	{
		// Where the controller puts the pawn of the new mode for the starting pose.
		Switch(Case.From);
		// A reference run: the controller is given the starting pose directly, and where its pawn
		// ends up becomes the expected result, so the test need not assume that a pawn stands
		// exactly at StartingPosition.
		Controller()->SetNavigationType(Case.To, StartingPosition, StartingDirection.ToOrientationQuat());
		const FVector Location = Controller()->GetPawn()->GetActorLocation();
		const FRotator View = Controller()->GetControlRotation();

		Switch(Case.From);
		// Parked far from the reference, so a switch that kept the old pawn's place would miss the
		// expected X by hundreds of units.
		Controller()->GetPawn()->SetActorLocation(FVector(-500.0f, 0.0f, 0.0f));
		// The click goes to the screen of the mode being left, as that is the one on show.
		const bool bHandled =
			Case.From == ENavigationMode::eDesktop ? Desktop()->OnCircleMenuClick(Case.Button) : Mechanical()->OnCircleMenuClick(Case.Button);
		EXPECT_TRUE(bHandled) << Case.Name;
		EXPECT_EQ(Controller()->GetViewerMode(), Case.To) << Case.Name;
		APawn* Pawn = Controller()->GetPawn();
		ASSERT_NE(Pawn, nullptr) << Case.Name;
		// Flying keeps the eye where the walking pawn had it: the capsule rises to it.
		const FVector Reached = Pawn->GetActorLocation();
		EXPECT_NEAR(Reached.X, Location.X, 1.0e-3f) << Case.Name;
		EXPECT_NEAR(Reached.Y, Location.Y, 1.0e-3f) << Case.Name;
		// The reference pawn walks, so a flying one only has to be higher; the other cases must
		// match its height.
		if (Case.bFlying)
			EXPECT_GT(Reached.Z, Location.Z) << Case.Name;
		else
			EXPECT_NEAR(Reached.Z, Location.Z, 1.0e-3f) << Case.Name;
		EXPECT_TRUE(Controller()->GetControlRotation().Equals(View, 1.0e-3f)) << Case.Name;
		// If the reference were itself at the parked spot, the comparisons above would prove
		// nothing.
		EXPECT_FALSE(Location.Equals(FVector(-500.0f, 0.0f, 0.0f), 1.0f)) << "the fixture tells the poses apart";
		if (Case.To == ENavigationMode::eDesktop)
		{
			ASSERT_NE(DesktopPawn(), nullptr) << Case.Name;
			EXPECT_EQ(DesktopPawn()->IsFlying(), Case.bFlying) << Case.Name;
		}
	}
}

TEST_F(ScreensTest, FlyAndWalkAskTheViewerControllersDesktopPawn)
{
	Switch(ENavigationMode::eDesktop);
	Desktop()->OnCircleMenuClick(EGeneralMenuButtonType::eFlyView);
	EXPECT_TRUE(DesktopPawn()->IsFlying());
	Desktop()->OnCircleMenuClick(EGeneralMenuButtonType::eWalkingView);
	EXPECT_FALSE(DesktopPawn()->IsFlying());
	// Another pawn: handled, nothing done.
	Switch(ENavigationMode::eMechanical);
	auto* Other = Controller()->GetPawn();
	// The desktop screen is asked while a mechanical pawn is possessed: it still reports the click
	// as handled, but there is no desktop pawn to act on.
	EXPECT_TRUE(Desktop()->OnCircleMenuClick(EGeneralMenuButtonType::eFlyView));
	EXPECT_TRUE(Desktop()->OnCircleMenuClick(EGeneralMenuButtonType::eListPicking));
	EXPECT_EQ(Controller()->GetPawn(), Other);
}

TEST_F(ScreensTest, TheCentreDotStartsHiddenAtEveryConstruction)
{
	// Taken off first so that AddToViewport constructs the screen again. The dot is switched on in
	// between, so finding it hidden afterwards must be the work of construction.
	Desktop()->RemoveFromParent();
	Desktop()->ShowDot(true);
	EXPECT_TRUE(Desktop()->IsDotShown());
	Desktop()->AddToViewport(0);
	EXPECT_FALSE(Desktop()->IsDotShown());
}

class HelpScreenTest : public ScreensTest, public ::testing::WithParamInterface<FViewportCase>
{
};

// The menu's help button opens a panel in the middle of the screen listing the
// controls, light letters on a dark ground, which Escape closes again.
TEST_P(HelpScreenTest, HelpListsTheControlsOnAPanelThatEscapeCloses)
{
	GEngine->GameViewport->SetViewportSize(GetParam().Size);
	Switch(ENavigationMode::eDesktop);
	// Goes through the HUD, because both screens report the help button as not handled.
	HUD()->OnCircleMenuClick(static_cast<int32>(EGeneralMenuButtonType::eHelp));
	UQuarelUserWidget* Help = HUD()->GetHelpWidget();
	ASSERT_TRUE(Help && Help->IsInViewport());
	// With white behind the panel, dark pixels inside its rectangle can only come from the panel
	// itself.
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);
	const UWidget* Panel = Help->GetWidgetFromName(TEXT("HelpPanel"));
	ASSERT_TRUE(Panel);
	// One pixel of tolerance leaves room for odd sizes, where the middle falls on a half: 1081
	// wide gives 540.5.
	EXPECT_NEAR(WidgetCentre(*Panel).X, GetParam().Size.X * 0.5f, 1.0f);
	EXPECT_NEAR(WidgetCentre(*Panel).Y, GetParam().Size.Y * 0.5f, 1.0f);
	const FGeometry& P = Panel->GetCachedGeometry();
	for (const TCHAR* Line : {TEXT("HelpTitle"), TEXT("HelpMove"), TEXT("HelpUse"), TEXT("HelpKeys"), TEXT("HelpMore"), TEXT("HelpClose")})
	{
		const UWidget* Text = Help->GetWidgetFromName(Line);
		ASSERT_TRUE(Text) << *FString(Line);
		const FGeometry& T = Text->GetCachedGeometry();
		EXPECT_GE(T.GetAbsolutePosition().X, P.GetAbsolutePosition().X) << *FString(Line);
		EXPECT_LE(T.GetAbsolutePosition().X + T.GetAbsoluteSize().X, P.GetAbsolutePosition().X + P.GetAbsoluteSize().X) << *FString(Line);
		EXPECT_LE(T.GetAbsolutePosition().Y + T.GetAbsoluteSize().Y, P.GetAbsolutePosition().Y + P.GetAbsoluteSize().Y) << *FString(Line);
		// Counts light pixels in the line's own rectangle, so a line that is placed but drawn
		// without visible letters fails.
		EXPECT_GT(FRectPixels::Of(Picture, *Text).Light, 20) << *FString(Line) << ": its letters";
	}
	const FRectPixels Ground = FRectPixels::Of(Picture, *Panel);
	EXPECT_GT(Ground.Dark, Ground.All / 2);
	Controller()->InputKey(EKeys::Escape, IE_Pressed);
	Controller()->InputKey(EKeys::Escape, IE_Released);
	// Key events are worked off in the player's tick, so the panel is checked after a frame has
	// passed.
	Tick();
	EXPECT_FALSE(Help->IsInViewport());
}

INSTANTIATE_TEST_SUITE_P(Viewports, HelpScreenTest, ScreenSizes(), ScreenSizeName);
