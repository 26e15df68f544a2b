// A window's frame and pointer: the topmost hit-testable widget takes the
// event and it bubbles until handled; enter and leave; the touch fallback;
// ticks after the layout pass; the paint record; raised events.
#include "Blueprint/WidgetRecord.h"
#include "Blueprint/WidgetWindow.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Records what reaches it, as "<name>:<event> ".
class UTracingWidget : public UUserWidget
{
	GENERATED_BODY(UTracingWidget, UUserWidget)

public:
	// Not owned: it points at the fixture's string, which all traced widgets share, so the order
	// of events across widgets can be read. While null, nothing is written but replies are still
	// given.
	FString* Trace = nullptr;
	// Whether mouse presses, releases and moves are answered as handled, which stops them from
	// bubbling. Touches have their own switch, so that the fallback can be tested separately.
	bool bHandle = false;
	bool bHandleTouch = false;
	// One entry per tick, so it tells both how often the widget ticked and with what size.
	TArray<FVector2D> TickedSizes;
	int32 Clicks = 0;

	// Bound by AddDynamic, which needs the function registered; DEFINE_UFUNCTION below the class
	// does that.
	UFUNCTION()
	void Clicked() { ++Clicks; }

	// Raises an event by name alone, as for one implemented in a blueprint. The arguments cover a
	// bool, a text and a float, to see how each is recorded.
	void RaiseSomething() { ProcessEventByName(this, TEXT("ShowSomething"), true, FText::FromString(TEXT("Hello")), 0.5f); }

protected:
	FReply NativeOnMouseButtonDown(const FGeometry&, const FPointerEvent& E) override
	{
		// A press that stems from a touch is marked, so the trace tells the fallback from a real
		// mouse press.
		return Note(E.IsTouchEvent() ? TEXT("md(touch)") : TEXT("md"), bHandle);
	}
	FReply NativeOnMouseButtonUp(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("mu"), bHandle); }
	FReply NativeOnMouseMove(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("mv"), bHandle); }
	FReply NativeOnTouchStarted(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("ts"), bHandleTouch); }
	FReply NativeOnTouchEnded(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("te"), bHandleTouch); }
	// Entering and leaving have no reply to give, so the one from Note is dropped.
	void NativeOnMouseEnter(const FGeometry&, const FPointerEvent&) override { Note(TEXT("enter"), false); }
	void NativeOnMouseLeave(const FPointerEvent&) override { Note(TEXT("leave"), false); }
	void NativeTick(const FGeometry& Geometry, float) override { TickedSizes.Add(Geometry.GetLocalSize()); }

private:
	FReply Note(const TCHAR* Event, bool bHandled)
	{
		// Written before the reply is chosen, so an event is traced whether or not it is handled.
		if (Trace) *Trace += GetName() + TEXT(":") + Event + TEXT(" ");
		return bHandled ? FReply::Handled() : FReply::Unhandled();
	}
};
DEFINE_UCLASS(UTracingWidget)
DEFINE_UFUNCTION(UTracingWidget, Clicked)

class WidgetWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = NewObject<UWorld>(GetTransientPackage(), TEXT("WindowWorld"));
		// The record is one object for the whole program, so events of an earlier test would
		// otherwise still be found.
		FWidgetRecord::Get().Reset();
	}
	void TearDown() override
	{
		for (UUserWidget* Widget : StandIn::GetViewportWidgets(World)) Widget->RemoveFromParent();
		World->MarkPendingKill();
		CollectGarbage();
	}
	// A widget of Size at Position (left, top) in the viewport, tracing into Trace.
	UTracingWidget* Place(const TCHAR* Name, const FVector2D& Size, int32 ZOrder = 0)
	{
		// Made with NewObject so that the name is known exactly: the traces and the paint record
		// are compared by it.
		UTracingWidget* Widget = NewObject<UTracingWidget>(World, UTracingWidget::StaticClass(), FName(Name));
		// NewObject does not do this by itself, and AddTo needs the tree and the root that it sets
		// up.
		Widget->Initialize();
		Widget->Trace = &Trace;
		Widget->SetDesiredSizeOverride(Size);
		Widget->SetViewportAlignment(HAlign_Left, VAlign_Top);
		// Widgets share the top left corner and overlap, so ZOrder decides which one the pointer
		// finds first.
		Widget->AddToViewport(ZOrder);
		return Widget;
	}
	template <typename T>
	static T* AddTo(UUserWidget* Widget, const FVector2D& Size, const TCHAR* Name)
	{
		// Made in the user widget's own tree, which is why the paint record calls it
		// "Shown.Frame".
		T* Child = Widget->WidgetTree->ConstructWidget<T>(T::StaticClass(), FName(Name));
		Child->SetDesiredSizeOverride(Size);
		// The slot keeps its default alignment, which leaves the child at the top left in its own
		// size.
		Cast<UOverlay>(Widget->GetRootWidget())->AddChildToOverlay(Child);
		return Child;
	}
	FWidgetWindow& Viewport() { return *FWidgetWindow::ForViewport(World); }

	UWorld* World = nullptr;
	FString Trace;
};
}

TEST_F(WidgetWindowTest, TheTopmostHitTestableWidgetTakesTheEventAndItBubblesUntilHandled)
{
	UTracingWidget* Low = Place(TEXT("Low"), FVector2D(200.0f, 200.0f));
	UTracingWidget* High = Place(TEXT("High"), FVector2D(100.0f, 100.0f), 1);
	UButton* Button = AddTo<UButton>(High, FVector2D(50.0f, 50.0f), TEXT("Button"));
	// Added after the button and larger than it, so it lies on top and would take every hit in
	// High if it were hit-testable.
	UImage* Glass = AddTo<UImage>(High, FVector2D(100.0f, 100.0f), TEXT("Glass"));
	Glass->SetVisibility(ESlateVisibility::HitTestInvisible);
	Button->OnClicked.AddDynamic(High, &UTracingWidget::Clicked);
	// Hits are tested against laid-out geometry, so this comes before the first GetWidgetAt.
	Viewport().LayOut();

	struct FCase
	{
		const char* Name;
		FVector2D Point;
		UWidget* Hit;
	} Cases[] = {
		{"the button under hit-test-invisible glass", {25.0f, 25.0f}, Button},
		{"the higher widget beside its button", {75.0f, 75.0f}, High},
		{"the lower widget where the higher is not", {150.0f, 150.0f}, Low},
		{"nothing", {300.0f, 300.0f}, nullptr},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(Viewport().GetWidgetAt(Case.Point), Case.Hit) << Case.Name;

	// The button handles its press and release: nothing bubbles to its user widget.
	Viewport().Click(FVector2D(25.0f, 25.0f));
	EXPECT_EQ(High->Clicks, 1);
	// Pressed, then released elsewhere: no click.
	Viewport().MouseButtonDown(FVector2D(25.0f, 25.0f));
	// The pointer leaves the button while it is pressed and is released over High, which ends the
	// press.
	Viewport().MouseMove(FVector2D(75.0f, 75.0f));
	Viewport().MouseButtonUp(FVector2D(75.0f, 75.0f));
	// A release over the button without a new press before it must not count as a click either.
	Viewport().MouseButtonUp(FVector2D(25.0f, 25.0f));
	EXPECT_EQ(High->Clicks, 1);
	// A right press passes the button by: unhandled by High too, it goes no further than the path.
	Trace.Reset();
	// The path runs from the button up to High. Low also lies under the point but is no parent of
	// either, so the trace stays without it.
	EXPECT_FALSE(Viewport().MouseButtonDown(FVector2D(25.0f, 25.0f), EKeys::RightMouseButton).IsEventHandled());
	EXPECT_EQ(Trace, FString(TEXT("High:md ")));
	// A disabled button passes everything on.
	Button->SetIsEnabled(false);
	Trace.Reset();
	// Now High answers as handled, so the reply shows that the event reached it through the
	// disabled button.
	High->bHandle = true;
	EXPECT_TRUE(Viewport().MouseButtonUp(FVector2D(25.0f, 25.0f)).IsEventHandled());
	EXPECT_EQ(Trace, FString(TEXT("High:mu ")));
	EXPECT_EQ(High->Clicks, 1);
	// Collapsed, the higher widget leaves its place to the lower one.
	High->SetVisibility(ESlateVisibility::Collapsed);
	// Needed for the collapse to take effect in the hit test below.
	Viewport().LayOut();
	EXPECT_EQ(Viewport().GetWidgetAt(FVector2D(25.0f, 25.0f)), Low);
}

TEST_F(WidgetWindowTest, ThePointerEntersRootFirstLeavesLeafFirstAndTouchesFallBackToTheMouse)
{
	UTracingWidget* Outer = Place(TEXT("Outer"), FVector2D(200.0f, 200.0f));
	// Placed inside Outer's tree rather than in the viewport, so one point can lie in both and
	// events have a path to bubble along.
	UTracingWidget* Inner = Outer->WidgetTree->ConstructWidget<UTracingWidget>(UTracingWidget::StaticClass(), TEXT("Inner"));
	Inner->Trace = &Trace;
	Inner->SetDesiredSizeOverride(FVector2D(50.0f, 50.0f));
	Cast<UOverlay>(Outer->GetRootWidget())->AddChildToOverlay(Inner);
	Viewport().MouseMove(FVector2D(10.0f, 10.0f));
	// Entering goes from the root inwards, then the move bubbles from the leaf outwards. Both
	// widgets leave it unhandled, so both see it.
	EXPECT_EQ(Trace, FString(TEXT("Outer:enter Inner:enter Inner:mv Outer:mv ")));
	EXPECT_TRUE(Inner->IsHovered() && Outer->IsHovered());
	Trace.Reset();
	Viewport().MouseMove(FVector2D(100.0f, 100.0f));
	// (100, 100) is outside Inner but still inside Outer, which was entered before and gets no
	// second enter.
	EXPECT_EQ(Trace, FString(TEXT("Inner:leave Outer:mv ")));
	EXPECT_FALSE(Inner->IsHovered());
	Trace.Reset();
	Viewport().MouseMove(FVector2D(500.0f, 500.0f));
	// Nothing lies under (500, 500), so the leave is not followed by a move.
	EXPECT_EQ(Trace, FString(TEXT("Outer:leave ")));

	struct FCase
	{
		const char* Name;
		bool bHandleTouch;
		// A finger does not hover: its touch enters the widget first and its release leaves it
		// again, so both traces begin with enter and end with leave.
		const TCHAR* Expected;
	} Cases[] = {
		{"unhandled touches fall back", false, TEXT("Inner:enter Inner:ts Inner:md(touch) Inner:te Inner:mu Inner:leave ")},
		{"handled touches do not", true, TEXT("Inner:enter Inner:ts Inner:te Inner:leave ")},
	};
	// Both go, so that the new widget alone receives the touches at (10, 10).
	Outer->RemoveFromParent();
	Inner->RemoveFromParent();
	UTracingWidget* Alone = Place(TEXT("Inner"), FVector2D(50.0f, 50.0f));
	for (const FCase& Case : Cases)
	{
		Trace.Reset();
		Alone->bHandleTouch = Case.bHandleTouch;
		// Stays on in both cases, so a missing "md" can only come from the touch having been
		// handled.
		Alone->bHandle = true;
		Viewport().TouchStarted(FVector2D(10.0f, 10.0f));
		Viewport().TouchEnded(FVector2D(10.0f, 10.0f));
		EXPECT_EQ(Trace, FString(Case.Expected)) << Case.Name;
	}
}

TEST_F(WidgetWindowTest, FramesTickConstructedPaintedWidgetsWithTheirLayoutAndRecordThePaint)
{
	UTracingWidget* Shown = Place(TEXT("Shown"), FVector2D(300.0f, 100.0f));
	UTracingWidget* Hidden = Place(TEXT("Hidden"), FVector2D(10.0f, 10.0f));
	Hidden->SetVisibility(ESlateVisibility::Collapsed);
	// Neither initialised nor added to the viewport: a widget that merely exists must not tick.
	UTracingWidget* Unplaced = NewObject<UTracingWidget>(World, UTracingWidget::StaticClass(), TEXT("Unplaced"));
	UBorder* Frame = AddTo<UBorder>(Shown, FVector2D(300.0f, 100.0f), TEXT("Frame"));
	Frame->SetBrushColor(FLinearColor(0.0f, 0.0f, 1.0f, 0.5f));
	UTextBlock* Label = Shown->WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Label"));
	Label->SetText(FText::FromString(TEXT("Fly View")));
	// The padding leaves the label 300 - 20 = 280 by 100 - 20 = 80, starting at (10, 10).
	Frame->SetContent(Label)->SetPadding(FMargin(10.0f));
	// A single frame of the world has to lay out, tick and paint; LayOut is not called here.
	World->Tick(0.25f);
	// Exactly one entry, and already the full size: the tick came once and after the layout.
	EXPECT_EQ(Shown->TickedSizes, TArray<FVector2D>({FVector2D(300.0f, 100.0f)}));
	EXPECT_TRUE(Hidden->TickedSizes.Num() == 0);
	EXPECT_TRUE(Unplaced->TickedSizes.Num() == 0);
	EXPECT_EQ(Viewport().GetPaintRecord().Frame, World->GetFrameNumber());
	// The frame comes before its label, as it is painted beneath it. The user widget itself, its
	// root overlay and the collapsed widget add no lines.
	EXPECT_EQ(Viewport().GetPaintRecord().Dump(),
		FString(TEXT("  3 box  Shown.Frame (0.0, 0.0) 300.0x100.0 - tint (0.00, 0.00, 1.00, 0.50)\n"
					 "  4 text Shown.Label (10.0, 10.0) 280.0x80.0 \"Fly View\" tint (1.00, 1.00, 1.00, 1.00)\n")));
}

TEST_F(WidgetWindowTest, AButtonPaintsTheBrushOfItsState)
{
	UTracingWidget* Widget = Place(TEXT("Screen"), FVector2D(100.0f, 100.0f));
	UButton* Button = AddTo<UButton>(Widget, FVector2D(50.0f, 50.0f), TEXT("Button"));
	FButtonStyle Style;
	// Each brush gets a texture named after its state, so the painted resource's name tells which
	// brush was chosen.
	FSlateBrush Brushes[4];
	const TCHAR* Names[] = {TEXT("Normal"), TEXT("Hovered"), TEXT("Pressed"), TEXT("Disabled")};
	for (int32 Index = 0; Index < 4; ++Index)
		Brushes[Index].SetResourceObject(NewObject<UTexture2D>(Widget, UTexture2D::StaticClass(), FName(Names[Index])));
	Button->SetStyle(Style.SetNormal(Brushes[0]).SetHovered(Brushes[1]).SetPressed(Brushes[2]).SetDisabled(Brushes[3]));
	// Lays out first, because a change of state shows only in a new paint. If the button painted
	// nothing, the empty string fails the comparison.
	auto Painted = [this] {
		Viewport().LayOut();
		for (const FSlateDrawElement& Element : Viewport().GetPaintRecord().Elements)
			if (Element.Widget == TEXT("Screen.Button")) return Element.Resource;
		return FString();
	};
	EXPECT_EQ(Painted(), FString(TEXT("Normal")));
	Viewport().MouseMove(FVector2D(10.0f, 10.0f));
	EXPECT_EQ(Painted(), FString(TEXT("Hovered")));
	Viewport().MouseButtonDown(FVector2D(10.0f, 10.0f));
	EXPECT_EQ(Painted(), FString(TEXT("Pressed")));
	// The press ends here, but the pointer stays over the button. Disabled must therefore win over
	// hovered in the next check.
	Viewport().MouseButtonUp(FVector2D(10.0f, 10.0f));
	Widget->SetIsEnabled(false);
	EXPECT_EQ(Painted(), FString(TEXT("Disabled"))) << "a disabled parent disables the button";
}

TEST_F(WidgetWindowTest, BlueprintEventsRaisedOnWidgetsAreRecordedWithTheirArguments)
{
	UTracingWidget* Widget = Place(TEXT("Screen"), FVector2D(10.0f, 10.0f));
	Widget->RaiseSomething();
	const FRaisedWidgetEvent* Raised = FWidgetRecord::Get().FindLast(Widget, TEXT("ShowSomething"));
	ASSERT_NE(Raised, nullptr);
	EXPECT_EQ(Raised->WidgetName, FString(TEXT("Screen")));
	// Arguments are kept as text in the order they were passed; the float comes out as "0.5",
	// without trailing zeros.
	EXPECT_EQ(Raised->Arguments, TArray<FString>({TEXT("true"), TEXT("Hello"), TEXT("0.5")}));
	// A name that was never raised gives null, not some other event of the same widget.
	EXPECT_EQ(FWidgetRecord::Get().FindLast(Widget, TEXT("ShowOther")), nullptr);

	// A long run keeps the newest events only.
	for (int32 Index = 0; Index < 2 * FWidgetRecord::Capacity; ++Index) Widget->RaiseSomething();
	// With the one above, 2 * Capacity + 1 events were raised, so the older ones had to go for the
	// count to stop at Capacity.
	EXPECT_EQ(FWidgetRecord::Get().Events.Num(), FWidgetRecord::Capacity);
	EXPECT_NE(FWidgetRecord::Get().FindLast(Widget, TEXT("ShowSomething")), nullptr);
}
