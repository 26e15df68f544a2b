/*
 * Drives UQuarelInputHandler with a scripted mouse and a frame clock and checks how presses and
 * releases become clicks, drags and delegate calls. BeginClick and EndClick take no position, so
 * ClickAt moves the viewport's mouse before each of them. Wait then runs frames until the click
 * window has passed, and the bound delegate files index and count in Calls, which the tests
 * compare with the handler's records.
 */
#include "Components/InputComponent.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "QuarelInputHandler.h"
#include "ViewerLevelFixture.h"

namespace
{
// The basic level with a mouse the test moves; 60 frames a second.
class InputHandler : public ViewerLevelTest
{
protected:
	UQuarelInputHandler* Input = nullptr;
	TArray<TPair<int32, int32>> Calls;

	void SetUp() override
	{
		OpenLevel();
		Controller()->bShowMouseCursor = true;
		MoveMouse(FVector2D(100.0f, 100.0f));
		Input = NewObject<UQuarelInputHandler>(Controller()->GetPawn());
		Input->RegisterComponent();
		Input->SetInputMax(2);
		// The count is read inside the call, so the handler must still hold it at that moment; the
		// tests find it back at 0 afterwards.
		Input->ClickDelegate.BindLambda([this](int32 Index) { Calls.Add(TPair<int32, int32>(Index, Input->GetInputData()[Index].ClickCount)); });
	}
	void MoveMouse(FVector2D Position) { Controller()->GetLocalPlayer()->ViewportClient->SetMousePosition(Position); }
	void ClickAt(int32 Index, FVector2D Press, FVector2D Release)
	{
		MoveMouse(Press);
		Input->BeginClick(Index);
		MoveMouse(Release);
		Input->EndClick(Index);
	}
	// The added half rounds to the nearest frame: 0.15 s is 9 frames and 0.1 s is 6.
	void Wait(float Seconds) { Tick(static_cast<int32>(Seconds * 60.0f + 0.5f)); }
	const FQuarelInputData& Record(int32 Index) const { return Input->GetInputData()[Index]; }
};

TEST_F(InputHandler, AClickIsReleasedForOneFrameAndReportedAfterItsWindow)
{
	ClickAt(1, FVector2D(10.0f, 10.0f), FVector2D(10.0f, 10.0f));
	EXPECT_EQ(Record(1).State, FQuarelInputData::Released);
	EXPECT_EQ(Record(1).ClickCount, 1);
	FVector2D Position;
	ASSERT_TRUE(Input->GetValidClick(Position));
	EXPECT_TRUE(Position.Equals(FVector2D(10.0f, 10.0f)));
	Tick();
	EXPECT_EQ(Record(1).State, FQuarelInputData::Idle);
	// With the Tick above this reaches frame 10 after the click; the report has to come between
	// there and frame 16.
	Wait(0.15f);
	EXPECT_EQ(Calls.Num(), 0);
	Wait(0.1f);
	ASSERT_EQ(Calls.Num(), 1);
	EXPECT_EQ(Calls[0].Key, 1);
	EXPECT_EQ(Calls[0].Value, 1);
	EXPECT_EQ(Record(1).ClickCount, 0);
	EXPECT_FALSE(Input->GetValidClick(Position));
}

TEST_F(InputHandler, ClicksWithinTheWindowAreOneCallWithTheirCount)
{
	ClickAt(0, FVector2D(10.0f, 10.0f), FVector2D(10.0f, 10.0f));
	Wait(0.1f);
	ClickAt(0, FVector2D(10.0f, 10.0f), FVector2D(11.0f, 10.0f));
	// Now 15 frames after the first click but only 9 after the second, and still nothing may be
	// reported.
	Wait(0.15f);
	EXPECT_EQ(Calls.Num(), 0);
	Wait(0.1f);
	ASSERT_EQ(Calls.Num(), 1);
	EXPECT_EQ(Calls[0].Value, 2);
}

TEST_F(InputHandler, OnlyAReleaseWithinThreePixelsClicks)
{
	// The limit itself is excluded: 2.9 pixels click, 3.0 do not.
	const struct
	{
		float Distance;
		int32 Clicks;
	} Cases[] = {{0.0f, 1}, {2.9f, 1}, {3.0f, 0}, {40.0f, 0}};
	for (const auto& Case : Cases)
	{
		ClickAt(0, FVector2D(50.0f, 50.0f), FVector2D(50.0f + Case.Distance, 50.0f));
		EXPECT_EQ(Record(0).ClickCount, Case.Clicks) << Case.Distance;
		// 18 frames let the window run out; otherwise the 2.9 case would add to the first one's
		// count and read 2.
		Wait(0.3f);
	}
}

TEST_F(InputHandler, AMovedPointerDragsWithAZeroFirstDeltaAndAStillOneStaysPressed)
{
	MoveMouse(FVector2D(20.0f, 20.0f));
	Input->BeginClick(0);
	Tick();
	EXPECT_EQ(Record(0).State, FQuarelInputData::Pressed);
	// The first dragging frame has no earlier drag position to subtract, so its delta is zero; the
	// next is (27, 24) - (25, 20) = (2, 4).
	MoveMouse(FVector2D(25.0f, 20.0f));
	Tick();
	EXPECT_EQ(Record(0).State, FQuarelInputData::Dragging);
	EXPECT_TRUE(Record(0).Delta.Equals(FVector2D(0.0f, 0.0f)));
	MoveMouse(FVector2D(27.0f, 24.0f));
	Tick();
	EXPECT_TRUE(Record(0).Delta.Equals(FVector2D(2.0f, 4.0f)));
	// Back within 3 pixels of the press still clicks.
	MoveMouse(FVector2D(21.0f, 20.0f));
	Input->EndClick(0);
	EXPECT_EQ(Record(0).ClickCount, 1);
}

TEST_F(InputHandler, DroppedRecordsLoseTheirPendingClickAndUnknownIndicesAreIgnored)
{
	ClickAt(1, FVector2D(10.0f, 10.0f), FVector2D(10.0f, 10.0f));
	// Shrinking to one record drops index 1 while its click still waits, so the 30 frames below
	// must bring no call.
	Input->SetInputMax(1);
	Input->BeginClick(5);
	Input->EndClick(-1);
	Wait(0.5f);
	EXPECT_EQ(Calls.Num(), 0);
	EXPECT_EQ(Input->GetInputData().Num(), 1);
	// Growing again makes new records: no click is left over and the position is (-1, -1).
	Input->SetInputMax(3);
	EXPECT_EQ(Record(2).ClickCount, 0);
	EXPECT_TRUE(Record(2).Position.Equals(FVector2D(-1.0f, -1.0f)));
}

TEST_F(InputHandler, ActionBindingsCallTheClickFunctionsWithTheirIndex)
{
	UInputComponent* Bindings = NewObject<UInputComponent>(Controller());
	Input->AddActionBinding(Bindings, TEXT("Interact2"), 1);
	ASSERT_EQ(Bindings->GetNumActionBindings(), 2);
	EXPECT_EQ(Bindings->ActionBindings[0].KeyEvent, IE_Pressed);
	EXPECT_EQ(Bindings->ActionBindings[1].KeyEvent, IE_Released);
	// Both delegates run with the mouse at (100, 100), where SetUp left it, so the release counts
	// as a click.
	Bindings->ActionBindings[0].ActionDelegate.ExecuteIfBound();
	EXPECT_EQ(Record(1).State, FQuarelInputData::Pressed);
	Bindings->ActionBindings[1].ActionDelegate.ExecuteIfBound();
	EXPECT_EQ(Record(1).ClickCount, 1);
	EXPECT_EQ(Record(0).ClickCount, 0);
}
}
