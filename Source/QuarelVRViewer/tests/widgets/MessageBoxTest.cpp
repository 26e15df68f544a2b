// A node's message box as a person meets it: a panel in the middle of the
// screen with its title, its text and a close button; the close button closes
// it, and a click on the box stops there instead of reaching the part behind.
#include "Components/Button.h"
#include "GUI/QuarelMessageBox.h"
#include "GameFramework/GameViewportClient.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelInteractionHandler.h"
#include "ScreenPixels.h"
#include "ViewerLevelFixture.h"

class MessageBoxTest : public ViewerLevelTest, public ::testing::WithParamInterface<FViewportCase>
{
protected:
	void SetUp() override
	{
		OpenLevel();
		GEngine->GameViewport->SetViewportSize(GetParam().Size);
		Controller()->SetNavigationType(ENavigationMode::eDesktop, FVector::ZeroVector, FQuat::Identity);
		Pawn = Cast<AQuarelDesktopCharacter>(Controller()->GetPawn());
		Controller()->bShowMouseCursor = true;
		UClass* Class = StaticLoadClass(UQuarelMessageBox::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelMessageBoxUI"));
		Box = CreateWidget<UQuarelMessageBox>(Controller(), Class);
		Box->Title = TEXT("Pump");
		Box->Text = TEXT("Rated 3 kW.");
		Box->ShowWidget();
		FWidgetWindow::ForViewport(World())->LayOut();
	}

	// A left press at P through the viewport's mouse, whether the pawn's
	// interaction (the part under the pointer) began, then the release.
	bool PressReachesTheScene(const FVector2D& P)
	{
		GEngine->GameViewport->MouseMove(P);
		GEngine->GameViewport->MouseButton(EKeys::LeftMouseButton, true);
		// The pawn reads its input in the frame.
		GEngine->Tick(1.0f / 60.0f);
		const bool bReached = Pawn->GetInteractionHandler()->IsInteractionActive();
		GEngine->GameViewport->MouseButton(EKeys::LeftMouseButton, false);
		GEngine->Tick(1.0f / 60.0f);
		return bReached;
	}

	AQuarelDesktopCharacter* Pawn = nullptr;
	UQuarelMessageBox* Box = nullptr;
};

TEST_P(MessageBoxTest, ThePanelSitsInTheMiddleWithItsCloseButtonInsideItsLowerRightCorner)
{
	const UWidget* Panel = Box->GetWidgetFromName(TEXT("MessagePanel"));
	const UWidget* Close = Box->GetWidgetFromName(TEXT("CloseButton"));
	ASSERT_TRUE(Panel && Close);
	const FVector2D Middle = GetParam().Size * 0.5f;
	EXPECT_NEAR(WidgetCentre(*Panel).X, Middle.X, 1.0f);
	EXPECT_NEAR(WidgetCentre(*Panel).Y, Middle.Y, 1.0f);
	const FGeometry& P = Panel->GetCachedGeometry();
	const FGeometry& C = Close->GetCachedGeometry();
	const FVector2D PanelEnd = P.GetAbsolutePosition() + P.GetAbsoluteSize();
	const FVector2D CloseEnd = C.GetAbsolutePosition() + C.GetAbsoluteSize();
	EXPECT_LE(CloseEnd.X, PanelEnd.X);
	EXPECT_LE(CloseEnd.Y, PanelEnd.Y);
	EXPECT_GT(C.GetAbsolutePosition().X, WidgetCentre(*Panel).X) << "on the right";
	EXPECT_GT(C.GetAbsolutePosition().Y, WidgetCentre(*Panel).Y) << "at the bottom";
	EXPECT_GT(C.GetAbsoluteSize().X, 40.0f) << "big enough to hit";

	// Over a white floor: the panel is dark with light letters, the button
	// a darker box of its own holding its light caption.
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);
	const FRectPixels OnPanel = FRectPixels::Of(Picture, *Panel);
	EXPECT_GT(OnPanel.Dark, OnPanel.All / 2);
	EXPECT_GT(OnPanel.Light, 50) << "the title and the text";
	const FRectPixels OnClose = FRectPixels::Of(Picture, *Close);
	EXPECT_GT(OnClose.Dark, OnClose.All / 2);
	EXPECT_GT(OnClose.Light, 20) << "its caption";
}

TEST_P(MessageBoxTest, TheCloseButtonClosesTheBoxAndNoClickOnTheBoxReachesTheScene)
{
	const UWidget* Panel = Box->GetWidgetFromName(TEXT("MessagePanel"));
	const UWidget* Close = Box->GetWidgetFromName(TEXT("CloseButton"));
	ASSERT_TRUE(Pawn && Panel && Close);
	const FGeometry& P = Panel->GetCachedGeometry();
	const FVector2D Beside = P.GetAbsolutePosition() + FVector2D(-20.0f, P.GetAbsoluteSize().Y * 0.5f);
	const FVector2D OnClose = WidgetCentre(*Close);

	ASSERT_TRUE(PressReachesTheScene(Beside)) << "beside the box the part under the pointer is used";
	EXPECT_FALSE(PressReachesTheScene(WidgetCentre(*Panel))) << "on the text";
	EXPECT_FALSE(PressReachesTheScene(P.GetAbsolutePosition() + FVector2D(4.0f, 4.0f))) << "in a corner";
	EXPECT_TRUE(Box->IsInViewport()) << "only the close button closes it";

	EXPECT_FALSE(PressReachesTheScene(OnClose)) << "on the close button";
	EXPECT_FALSE(Box->IsInViewport());
	// Gone, the box no longer stands between the pointer and the scene.
	EXPECT_TRUE(PressReachesTheScene(OnClose));
	// The node shows it again the next time it is used.
	Box->ShowWidget();
	FWidgetWindow::ForViewport(World())->LayOut();
	EXPECT_TRUE(Box->IsInViewport());
	EXPECT_FALSE(PressReachesTheScene(OnClose));
	EXPECT_FALSE(Box->IsInViewport());
}

INSTANTIATE_TEST_SUITE_P(Viewports, MessageBoxTest, ScreenSizes(), ScreenSizeName);

namespace
{
struct FCursorCase
{
	const char* Name;
	ENavigationMode Mode;
	// The mode's own cursor, before the box and after it.
	bool bModeCursor;
};

std::string CursorCaseName(const ::testing::TestParamInfo<FCursorCase>& Info)
{
	return Info.param.Name;
}
}

// The box is closed with the pointer: in the walking modes, whose game hides
// the cursor, the box shows it while it is up and the game takes the mouse
// back when it is closed; where the mode shows the cursor, it stays.
class MessageBoxCursorTest : public ViewerLevelTest, public ::testing::WithParamInterface<FCursorCase>
{
protected:
	void SetUp() override
	{
		OpenLevel();
		GEngine->GameViewport->SetViewportSize(FVector2D(1280.0f, 720.0f));
		Controller()->SetNavigationType(GetParam().Mode, FVector::ZeroVector, FQuat::Identity);
		Class = StaticLoadClass(UQuarelMessageBox::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelMessageBoxUI"));
	}

	UQuarelMessageBox* Show(const TCHAR* Title)
	{
		UQuarelMessageBox* Box = CreateWidget<UQuarelMessageBox>(Controller(), Class);
		Box->Title = Title;
		Box->ShowWidget();
		FWidgetWindow::ForViewport(World())->LayOut();
		return Box;
	}

	void ExpectCursor(bool bShown, const char* When)
	{
		EXPECT_EQ(Controller()->bShowMouseCursor, bShown) << When;
		EXPECT_EQ(Controller()->GetInputModeName(), FString(bShown ? TEXT("Game And UI") : TEXT("Game Only"))) << When;
		if (const auto* Walking = Cast<AQuarelDesktopCharacter>(Controller()->GetPawn()))
		{
			EXPECT_EQ(Walking->IsLookEnabled(), !bShown) << When << ": the mouse looks around only without the cursor";
		}
	}

	void ClickClose(UQuarelMessageBox* Box)
	{
		const FVector2D OnClose = WidgetCentre(*Box->GetWidgetFromName(TEXT("CloseButton")));
		GEngine->GameViewport->MouseMove(OnClose);
		GEngine->GameViewport->MouseButton(EKeys::LeftMouseButton, true);
		Tick();
		GEngine->GameViewport->MouseButton(EKeys::LeftMouseButton, false);
		Tick();
	}

	UClass* Class = nullptr;
};

TEST_P(MessageBoxCursorTest, AnOpenBoxShowsTheCursorUntilItsCloseButtonClosesIt)
{
	const bool bMode = GetParam().bModeCursor;
	ExpectCursor(bMode, "before the box");
	UQuarelMessageBox* Box = Show(TEXT("Pump"));
	ExpectCursor(true, "with the box up");
	// The menu opened and closed over the box leaves the box its cursor.
	HUD()->ShowMenu(true);
	HUD()->ShowMenu(false);
	ExpectCursor(true, "after the menu closed over the box");
	ClickClose(Box);
	ASSERT_FALSE(Box->IsInViewport());
	ExpectCursor(bMode, "once the box is closed");
}

TEST_P(MessageBoxCursorTest, EscapeClosesTheLastBoxShownFirstThenTheMenuThenQuits)
{
	UQuarelMessageBox* First = Show(TEXT("First"));
	UQuarelMessageBox* Second = Show(TEXT("Second"));
	HUD()->ShowMenu(true);
	ASSERT_TRUE(HUD()->IsMenuShown());

	PressAndRelease(EKeys::Escape);
	EXPECT_FALSE(Second->IsInViewport());
	EXPECT_TRUE(First->IsInViewport());
	EXPECT_TRUE(HUD()->IsMenuShown());
	PressAndRelease(EKeys::Escape);
	EXPECT_FALSE(First->IsInViewport());
	EXPECT_TRUE(HUD()->IsMenuShown());
	ExpectCursor(true, "the menu still open");
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());

	PressAndRelease(EKeys::Escape);
	EXPECT_FALSE(HUD()->IsMenuShown());
	ExpectCursor(GetParam().bModeCursor, "all closed");
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
	PressAndRelease(EKeys::Escape);
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
}

TEST_P(MessageBoxCursorTest, ABoxStillUpAfterASwitchToWalkingKeepsItsCursor)
{
	UQuarelMessageBox* Box = Show(TEXT("Pump"));
	Controller()->SetNavigationType(ENavigationMode::eDesktop, FVector::ZeroVector, FQuat::Identity);
	ExpectCursor(true, "walking with the box up");
	PressAndRelease(EKeys::Escape);
	EXPECT_FALSE(Box->IsInViewport());
	ExpectCursor(false, "walking, the box closed");
}

INSTANTIATE_TEST_SUITE_P(Modes, MessageBoxCursorTest,
	::testing::Values(FCursorCase{"DesktopWalking", ENavigationMode::eDesktop, false}, FCursorCase{"MobileWalking", ENavigationMode::eMobile, false},
		FCursorCase{"Mechanical", ENavigationMode::eMechanical, true}),
	CursorCaseName);
