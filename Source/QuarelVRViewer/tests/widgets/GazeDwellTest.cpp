// Gaze selection on the quick-access menu: the dwell step, and the whole
// road from the pawn's channel-1 trace at the panel to a toggled teleport.
#include "Components/Border.h"
#include "Components/CameraComponent.h"
#include "Blueprint/WidgetRecord.h"
#include "Blueprint/WidgetWindow.h"
#include "Components/WidgetInteractionComponent.h"
#include "QuickAccessFixture.h"
#include "Rendering/SlatePaintRasterizer.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
float Dwell(UWidget* Target, float Seconds)
{
	return AQuarelFreeInteractionGUIActor::ProcessWidgetInteraction(Seconds, Target);
}

TEST_F(QuickAccessTest, DwellSelectsAboveTwoSecondsOnceUntilTheGazeLeaves)
{
	UBorder* A = NewObject<UBorder>(GetTransientPackage());
	UBorder* B = NewObject<UBorder>(GetTransientPackage());
	struct FStep
	{
		const char* Name;
		UWidget* Target;
		float Progress;
	};
	// Half-second frames: exact in binary, so 2.0 s is exactly progress 1.
	const FStep Steps[] = {
		{"0.5 s", A, 0.25f},
		{"1.0 s", A, 0.5f},
		{"1.5 s", A, 0.75f},
		{"exactly 2.0 s does not select", A, 1.0f},
		{"above 2.0 s selects", A, 1.25f},
		{"selected: nothing while the gaze stays", A, 0.0f},
		{"still nothing", A, 0.0f},
		{"a new target starts at one frame", B, 0.25f},
		{"back on the selected one, after leaving it", A, 0.25f},
		{"nothing gazed at", nullptr, 0.0f},
		{"after nothing, from the start", A, 0.25f},
	};
	for (const FStep& Step : Steps) EXPECT_FLOAT_EQ(Dwell(Step.Target, 0.5f), Step.Progress) << Step.Name;

	// The state is the step's, not a menu's.
	EXPECT_FLOAT_EQ(Dwell(A, 0.5f), 0.5f);
}

TEST_F(QuickAccessTest, DwellForgetsWidgetsThatAreGone)
{
	// Gone mid-dwell, and gone once selected: a widget made later (perhaps in
	// the same memory) starts from nothing and can be selected.
	for (const float Before : {1.5f, 2.5f})
	{
		SCOPED_TRACE(Before);
		UBorder* Old = NewObject<UBorder>(GetTransientPackage());
		Dwell(Old, Before);
		Old->MarkPendingKill();
		CollectGarbage();
		UBorder* New = NewObject<UBorder>(GetTransientPackage());
		EXPECT_FLOAT_EQ(Dwell(New, 0.5f), 0.25f);
		Dwell(nullptr, 0.0f);
	}
}

class GazeAtThePanelTest : public QuickAccessTest
{
protected:
	// Turns the camera to a point of the ring, in widget units.
	void Gaze(const FVector2D& WidgetPoint)
	{
		UWidgetComponent* Panel = Menu->GetQuickAccessWidget();
		const FVector2D Half = Panel->GetDrawSize() * 0.5f;
		const FVector World = Panel->GetComponentTransform().TransformPosition(FVector(0.0f, Half.X - WidgetPoint.X, Half.Y - WidgetPoint.Y));
		Pawn->GetCamera()->SetWorldRotation((World - Pawn->GetCamera()->GetComponentLocation()).Rotation());
	}
	// Along a button's middle line, at a fraction of the ring's radius.
	FVector2D OnButton(int32 Index, float Fraction) const
	{
		const FVector2D Direction = Ring->GetButtons()[Index]->Direction;
		return FVector2D(512.0f, 512.0f) + FVector2D(Direction.X, -Direction.Y) * (512.0f * Fraction);
	}
	int32 Presses() const
	{
		int32 Count = 0;
		for (const FString& Event : Menu->GetWidgetInteraction()->GetEventRecord()) Count += Event == TEXT("press LeftMouseButton");
		return Count;
	}
};

TEST_F(GazeAtThePanelTest, GazingAtTheTeleportButtonForTwoSecondsTogglesTeleport)
{
	Gaze(OnButton(1, 0.6f));
	// Looking down at the panel opens the ring; its sectors hover once the show animation ends (0.7 s).
	Tick(60);
	ASSERT_TRUE(IsRingOpen());
	EXPECT_FALSE(Pawn->IsTeleportActive());
	EXPECT_GT(Handler()->GetFreeInteractionData().Progress, 0.0f) << "the channel-1 trace rests on the button";
	EXPECT_LT(Handler()->GetFreeInteractionData().Progress, 1.0f);
	// The pawn's screen shows the cursor and the progress it is given.
	const UUserWidget* Screen = Pawn->GetHUDWidgetComponent()->GetUserWidgetObject();
	const FRaisedWidgetEvent* Cursor = FWidgetRecord::Get().FindLast(Screen, TEXT("ShowCursor"));
	const FRaisedWidgetEvent* Shown = FWidgetRecord::Get().FindLast(Screen, TEXT("ShowProgress"));
	ASSERT_TRUE(Cursor && Shown);
	EXPECT_EQ(Cursor->Arguments, TArray<FString>({TEXT("true")}));
	ASSERT_EQ(Shown->Arguments.Num(), 2);
	EXPECT_EQ(Shown->Arguments[0], TEXT("true"));
	// The pawn shows the progress of the frame before (it ticks ahead of the handler).
	const float ShownProgress = std::stof(TCHAR_TO_UTF8(*Shown->Arguments[1]));
	EXPECT_GT(ShownProgress, 0.0f);
	EXPECT_LE(ShownProgress, Handler()->GetFreeInteractionData().Progress);

	Tick(126);
	EXPECT_TRUE(Pawn->IsTeleportActive());
	EXPECT_TRUE(Ring->IsButtonActive(1));
	EXPECT_EQ(Presses(), 1);
	EXPECT_FLOAT_EQ(Handler()->GetFreeInteractionData().Progress, 0.0f);
	EXPECT_EQ(FWidgetRecord::Get().FindLast(Screen, TEXT("ShowProgress"))->Arguments, TArray<FString>({TEXT("false"), TEXT("0")}));

	// Staying on it selects nothing more.
	Tick(126);
	EXPECT_TRUE(Pawn->IsTeleportActive());
	EXPECT_EQ(Presses(), 1);
}

TEST_F(GazeAtThePanelTest, ThePawnsScreenShowsTheCursorAndABarOfTheDwellProgress)
{
	UUserWidget* Screen = Pawn->GetHUDWidgetComponent()->GetUserWidgetObject();
	ASSERT_NE(Screen, nullptr);
	FWidgetWindow* Window = FWidgetWindow::ForWidget(Screen);
	ASSERT_EQ(Window->GetSize(), FVector2D(128.0f, 128.0f));
	const auto Painted = [&](const TCHAR* Name) -> const FSlateDrawElement* {
		Window->LayOut();
		for (const FSlateDrawElement& Element : Window->GetPaintRecord().Elements)
			if (Element.Widget == Screen->GetName() + TEXT(".") + Name) return &Element;
		return nullptr;
	};
	const auto ShownProgress = [&] { return std::stof(TCHAR_TO_UTF8(*FWidgetRecord::Get().FindLast(Screen, TEXT("ShowProgress"))->Arguments[1])); };
	EXPECT_EQ(Painted(TEXT("GazeProgress")), nullptr) << "nothing gazed at yet";

	Gaze(OnButton(1, 0.6f));
	Tick(60);
	const FSlateDrawElement* Cursor = Painted(TEXT("GazeCursor"));
	ASSERT_NE(Cursor, nullptr) << "shown since the pawn started";
	EXPECT_EQ(Cursor->Position, FVector2D(60.0f, 60.0f));
	EXPECT_EQ(Cursor->Size, FVector2D(8.0f, 8.0f));
	// Below the cursor, 48 wide, filled as far as the progress the pawn shows.
	float Widths[2];
	for (float& Width : Widths)
	{
		const FSlateDrawElement* Bar = Painted(TEXT("GazeProgress"));
		ASSERT_NE(Bar, nullptr);
		EXPECT_EQ(Bar->Position, FVector2D(40.0f, 73.0f));
		EXPECT_EQ(Bar->Size.Y, 6.0f);
		EXPECT_NEAR(Bar->Size.X, 48.0f * ShownProgress(), 1e-3f);
		Width = Bar->Size.X;
		std::vector<uint8> Rgba(128 * 128 * 4, 0);
		FSlatePaintRasterizer::Draw(Window->GetPaintRecord(), Rgba.data(), 128, 128, 128 * 4);
		EXPECT_EQ(Rgba[(75 * 128 + 40) * 4 + 3], 255) << "the bar's filled left end";
		EXPECT_EQ(Rgba[(75 * 128 + 87) * 4 + 3], 0) << "its unfilled right end";
		Tick(20);
	}
	EXPECT_GT(Widths[1], Widths[0]) << "it grows with the dwell";

	// Selected: the progress drops to 0 and the bar goes.
	Tick(126);
	ASSERT_TRUE(Pawn->IsTeleportActive());
	EXPECT_EQ(Painted(TEXT("GazeProgress")), nullptr);
	EXPECT_NE(Painted(TEXT("GazeCursor")), nullptr);
}

TEST_F(GazeAtThePanelTest, LookingAwayFromTheRingEndsTheDwell)
{
	Gaze(FVector2D(512.0f, 812.0f));
	Tick(60); // the ring opens; below the logo, between buttons 3 and 0, nothing hovers
	// Twice: first the dwell must not resume, then a selected button must select again.
	for (const int32 Round : {1, 2})
	{
		SCOPED_TRACE(Round);
		const bool bTeleport = Pawn->IsTeleportActive();
		Gaze(OnButton(1, 0.6f));
		Tick(100);
		// A lower corner of the panel, outside the ring (the view still holds the ring open).
		Gaze(FVector2D(60.0f, 964.0f));
		Tick(10);
		EXPECT_FLOAT_EQ(Handler()->GetFreeInteractionData().Progress, 0.0f);
		Gaze(OnButton(1, 0.6f));
		Tick(30);
		EXPECT_EQ(Pawn->IsTeleportActive(), bTeleport) << "half a second back on the button does not resume 1.67 s";
		Tick(100);
		EXPECT_NE(Pawn->IsTeleportActive(), bTeleport) << "two seconds from the return select";
		Gaze(FVector2D(60.0f, 964.0f));
		Tick(10);
	}
	EXPECT_EQ(Presses(), 2);
}

TEST_F(GazeAtThePanelTest, PanelOutsideTheRingDoesNotCount)
{
	Gaze(OnButton(1, 0.6f));
	Tick(60);
	// A corner of the panel: traced, but outside the ring's valid disc.
	Gaze(FVector2D(60.0f, 964.0f));
	Tick(150);
	EXPECT_FLOAT_EQ(Handler()->GetFreeInteractionData().Progress, 0.0f);
	EXPECT_EQ(Presses(), 0);
	EXPECT_TRUE(Menu->GetWidgetInteraction()->GetEventRecord().Last().StartsWith(TEXT("hit QuickAccessWidget")));
}
}
