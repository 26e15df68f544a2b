// What a pointer event tells its handler: where, which button, whether a
// touch, and the widget's cached geometry.
#include "Blueprint/WidgetInput.h"

#include <gtest/gtest.h>

namespace
{
// Adds one entry to Seen for each handler call, so a test can send a series of events and compare
// the list afterwards.
class UPointerRecorder : public UUserWidget
{
	GENERATED_BODY(UPointerRecorder, UUserWidget)

public:
	// One handler call. Button is empty when the event has none, Width comes from the geometry
	// passed in, and DeltaTime is filled in by ticks alone.
	struct FSeen
	{
		FString Handler;
		FString Button;
		bool bTouch = false;
		float Width = 0.0f;
		float DeltaTime = 0.0f;
	};
	TArray<FSeen> Seen;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& G, const FPointerEvent& E) override { return Record(TEXT("down"), G, E); }
	FReply NativeOnMouseButtonUp(const FGeometry& G, const FPointerEvent& E) override { return Record(TEXT("up"), G, E); }
	FReply NativeOnMouseMove(const FGeometry& G, const FPointerEvent& E) override { return Record(TEXT("move"), G, E); }
	void NativeTick(const FGeometry& G, float DeltaTime) override { Seen.Add({TEXT("tick"), FString(), false, G.GetLocalSize().X, DeltaTime}); }

private:
	FReply Record(const TCHAR* Handler, const FGeometry& G, const FPointerEvent& E)
	{
		// An event without a button carries a default key, which is written as an empty string to
		// keep the expected table simple.
		const FKey& Key = E.GetEffectingButton();
		// The values are matched to the fields of FSeen by position, so the order there must be
		// kept.
		Seen.Add({Handler, Key == FKey() ? FString() : Key.ToString(), E.IsTouchEvent(), G.GetLocalSize().X, 0.0f});
		return FReply::Handled();
	}
};
DEFINE_UCLASS(UPointerRecorder)
}

TEST(UMGPointerEvents, HandlersGetTheButtonTheTouchFlagAndTheCachedGeometry)
{
	UPointerRecorder* Widget = NewObject<UPointerRecorder>();
	Widget->SetCachedGeometry(FGeometry(FVector2D(64.0f, 32.0f), FVector2D(10.0f, 20.0f), 2.0f, 1.5f));
	FWidgetInput::MouseMove(Widget, FVector2D(1.0f, 2.0f));
	FWidgetInput::MouseButtonDown(Widget, FVector2D(1.0f, 2.0f), EKeys::MiddleMouseButton);
	// No button is named here, and the left one is expected in the record.
	FWidgetInput::MouseButtonUp(Widget, FVector2D(1.0f, 2.0f));
	// Touch handlers are not overridden: the fallback mouse events stay touches, without a button.
	FWidgetInput::TouchRelease(Widget, FVector2D(1.0f, 2.0f));
	FWidgetInput::Tick(Widget, 0.25f);
	struct FExpected
	{
		const TCHAR* Handler;
		const TCHAR* Button;
		bool bTouch;
	};
	// One row per call above, in the same order.
	const FExpected Expected[] = {{TEXT("move"), TEXT(""), false}, {TEXT("down"), TEXT("MiddleMouseButton"), false},
		{TEXT("up"), TEXT("LeftMouseButton"), false}, {TEXT("up"), TEXT(""), true}, {TEXT("tick"), TEXT(""), false}};
	// Stops the test on a wrong count, since the loop reads entries 0 to 4 unchecked.
	ASSERT_EQ(Widget->Seen.Num(), 5);
	for (int32 I = 0; I < 5; ++I)
	{
		EXPECT_EQ(Widget->Seen[I].Handler, FString(Expected[I].Handler)) << I;
		EXPECT_EQ(Widget->Seen[I].Button, FString(Expected[I].Button)) << I;
		EXPECT_EQ(Widget->Seen[I].bTouch, Expected[I].bTouch) << I;
		// The local width, not the 128 it takes up on screen at scale 2.
		EXPECT_EQ(Widget->Seen[I].Width, 64.0f) << I;
	}
	EXPECT_EQ(Widget->Seen[4].DeltaTime, 0.25f);

	// The geometry's centre and half extent through its transform.
	const FGeometry& G = Widget->GetCachedGeometry();
	// Half the size is (32, 16); times 2 that is (64, 32), and adding the position (10, 20) gives
	// (74, 52).
	EXPECT_EQ(G.LocalToAbsolute(G.GetLocalSize() * 0.5f), FVector2D(74.0f, 52.0f));
	// A vector is scaled but not moved, so the position does not come in.
	EXPECT_EQ(G.LocalToAbsoluteVector(G.GetLocalSize() * 0.5f), FVector2D(64.0f, 32.0f));
	// Kept apart from the render scale: 1.5 played no part in the two results above.
	EXPECT_EQ(G.GetLayoutScale(), 1.5f);
}
