// Panels and their slots, and headless input with the touch-to-mouse fallback.
#include "Blueprint/WidgetInput.h"
#include "Components/Button.h"
#include "Components/Overlay.h"
#include "Components/UniformGridPanel.h"
#include "Engine/UserInterfaceSettings.h"

#include <gtest/gtest.h>

namespace
{
// Records the handlers reached; touch handlers answer as told.
class URecordingWidget : public UUserWidget
{
	GENERATED_BODY(URecordingWidget, UUserWidget)

public:
	// One short code per handler reached, in order, each with a trailing space: ts and te for
	// touch start and end, md and mu for mouse down and up, me and ml for enter and leave.
	FString Calls;
	// False by default, so touches are refused and the mouse fallback runs.
	bool bHandleTouch = false;

protected:
	FReply NativeOnTouchStarted(const FGeometry&, const FPointerEvent&) override { return Record(TEXT("ts "), bHandleTouch); }
	FReply NativeOnTouchEnded(const FGeometry&, const FPointerEvent&) override { return Record(TEXT("te "), bHandleTouch); }
	FReply NativeOnMouseButtonDown(const FGeometry&, const FPointerEvent&) override { return Record(TEXT("md "), true); }
	FReply NativeOnMouseButtonUp(const FGeometry&, const FPointerEvent&) override { return Record(TEXT("mu "), true); }
	void NativeOnMouseEnter(const FGeometry&, const FPointerEvent&) override { Calls += TEXT("me "); }
	void NativeOnMouseLeave(const FPointerEvent&) override { Calls += TEXT("ml "); }

private:
	// Writes the call down before answering, so a refused touch is in the record too.
	FReply Record(const TCHAR* Call, bool bHandled)
	{
		Calls += Call;
		return bHandled ? FReply::Handled() : FReply::Unhandled();
	}
};
DEFINE_UCLASS(URecordingWidget)

TEST(UMGPanels, ChildrenMoveBetweenPanelsAndLeaveBySlot)
{
	UUniformGridPanel* Grid = NewObject<UUniformGridPanel>();
	UOverlay* Overlay = NewObject<UOverlay>();
	UButton* A = NewObject<UButton>();
	UButton* B = NewObject<UButton>();
	// The numbers are the row, then the column.
	UUniformGridSlot* Slot = Grid->AddChildToUniformGrid(A, 2, 1);
	ASSERT_TRUE(Slot);
	EXPECT_EQ(Slot->GetRow(), 2);
	EXPECT_EQ(Slot->GetColumn(), 1);
	// The general AddChild has to make a grid slot as well, which the cast further down checks.
	Grid->AddChild(B);
	EXPECT_EQ(A->GetParent(), Grid);
	// No removal from Grid is needed first: joining a second panel takes A out of the first, and B
	// moves up to index 0.
	ASSERT_TRUE(Overlay->AddChildToOverlay(A));
	EXPECT_EQ(A->GetParent(), Overlay);
	ASSERT_EQ(Grid->GetChildrenCount(), 1);
	EXPECT_EQ(Grid->GetChildAt(0), B);
	EXPECT_TRUE(Cast<UUniformGridSlot>(Grid->GetSlots()[0]));
	// A has already left, so there is nothing to remove and the answer is false.
	EXPECT_FALSE(Grid->RemoveChild(A));
	EXPECT_TRUE(Grid->RemoveChild(B));
	EXPECT_EQ(B->GetParent(), nullptr);
	// Clearing also resets the parent of the children it lets go.
	Overlay->ClearChildren();
	EXPECT_EQ(Overlay->GetChildrenCount(), 0);
	EXPECT_EQ(A->GetParent(), nullptr);
}

TEST(UMGInput, TouchFallsBackToMouseUnlessHandled)
{
	URecordingWidget* Widget = NewObject<URecordingWidget>();
	FWidgetInput::TouchPress(Widget, FVector2D(1.0f, 2.0f));
	FWidgetInput::TouchRelease(Widget, FVector2D(1.0f, 2.0f));
	EXPECT_TRUE(Widget->Calls.Equals(TEXT("ts md te mu ")));
	// Both checks compare the whole record, so the second half must start from an empty one.
	Widget->Calls.Empty();
	Widget->bHandleTouch = true;
	FWidgetInput::TouchPress(Widget, FVector2D(1.0f, 2.0f));
	FWidgetInput::TouchRelease(Widget, FVector2D(1.0f, 2.0f));
	EXPECT_TRUE(Widget->Calls.Equals(TEXT("ts te ")));
}

TEST(UMGInput, ADisabledPanelStopsInputToItsChildren)
{
	UUniformGridPanel* Grid = NewObject<UUniformGridPanel>();
	URecordingWidget* Widget = NewObject<URecordingWidget>();
	Grid->AddChild(Widget);
	// Only the panel is disabled; the widget's own setting is untouched, yet neither its handlers
	// nor its hover state may react.
	Grid->SetIsEnabled(false);
	FWidgetInput::TouchPress(Widget, FVector2D(0.0f, 0.0f));
	FWidgetInput::MouseEnter(Widget, FVector2D(0.0f, 0.0f));
	EXPECT_TRUE(Widget->Calls.IsEmpty());
	EXPECT_FALSE(Widget->IsHovered());
	Grid->SetIsEnabled(true);
	// The enter sent while disabled is not made up for later. It has to be sent again, and the
	// record ends with a single "me".
	FWidgetInput::MouseEnter(Widget, FVector2D(0.0f, 0.0f));
	EXPECT_TRUE(Widget->IsHovered());
	FWidgetInput::MouseLeave(Widget);
	EXPECT_FALSE(Widget->IsHovered());
	EXPECT_TRUE(Widget->Calls.Equals(TEXT("me ml ")));
}

TEST(UMGSettings, DPIScaleFollowsTheShorterSide)
{
	// Each expected scale is the shorter side over 1080: 2160 gives 2.0 and 540 gives 0.5. These
	// values are exact in a float, so they can be compared with equality.
	const UUserInterfaceSettings* Settings = GetDefault<UUserInterfaceSettings>();
	EXPECT_EQ(Settings->GetDPIScaleBasedOnSize(FIntPoint(1920, 1080)), 1.0f);
	EXPECT_EQ(Settings->GetDPIScaleBasedOnSize(FIntPoint(3840, 2160)), 2.0f);
	EXPECT_EQ(Settings->GetDPIScaleBasedOnSize(FIntPoint(960, 540)), 0.5f);
}
}
