// Widgets on planes in the world, and the virtual pointer that a trace drives.
#include "../../Engine/tests/WorldFixture.h"

#include "Blueprint/UserWidget.h"
#include "Components/WidgetComponent.h"
#include "Components/WidgetInteractionComponent.h"

namespace
{
// Logs the pointer events it gets as short words in order of arrival, so that a test can compare
// the whole sequence as one string.
class UPointerLogWidget : public UUserWidget
{
	GENERATED_BODY(UPointerLogWidget, UUserWidget)

public:
	FString Calls;
	// Lies off the panel, so a position that no move has set cannot pass for a hit.
	FVector2D LastPosition = FVector2D(-1.0f, -1.0f);

protected:
	FReply NativeOnMouseMove(const FGeometry&, const FPointerEvent& Event) override
	{
		LastPosition = Event.GetScreenSpacePosition();
		Calls += TEXT("mv ");
		return FReply::Handled();
	}
	FReply NativeOnMouseButtonDown(const FGeometry&, const FPointerEvent&) override { return Add(TEXT("md ")); }
	FReply NativeOnMouseButtonUp(const FGeometry&, const FPointerEvent&) override { return Add(TEXT("mu ")); }
	void NativeOnMouseEnter(const FGeometry&, const FPointerEvent&) override { Calls += TEXT("me "); }
	void NativeOnMouseLeave(const FPointerEvent&) override { Calls += TEXT("ml "); }

private:
	FReply Add(const TCHAR* Call)
	{
		Calls += Call;
		return FReply::Handled();
	}
};
DEFINE_UCLASS(UPointerLogWidget)

class WidgetComponentTest : public WorldTest
{
public:
	void SetUp() override
	{
		WorldTest::SetUp();
		// A 200 by 100 panel at x = 100, facing back along -X, turned by yaw 180.
		AActor* Actor = Spawn<AActor>();
		Panel = NewObject<UWidgetComponent>(Actor, TEXT("Panel"));
		Actor->SetRootComponent(Panel);
		Panel->RegisterComponent();
		Panel->SetWorldLocationAndRotation(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
		Panel->SetDrawSize(FVector2D(200.0f, 100.0f));
		Widget = NewObject<UPointerLogWidget>();
		Panel->SetWidget(Widget);

		// The pointer sits on an actor of its own and takes its hits from SetCustomHitResult, so a
		// test steers it by the trace it hands over.
		Pointer = NewObject<UWidgetInteractionComponent>(Spawn<AActor>(), TEXT("Pointer"));
		Pointer->InteractionSource = EWidgetInteractionSource::Custom;
		Pointer->InteractionDistance = 10000.0f;
	}

protected:
	FHitResult TraceAt(float Y, float Z)
	{
		// The ray runs parallel to X and crosses the panel's plane at x = 100, so a hit keeps the
		// given Y and Z.
		FHitResult Hit;
		World->LineTraceSingleByChannel(Hit, FVector(0.0f, Y, Z), FVector(1000.0f, Y, Z), ECC_Visibility);
		return Hit;
	}

	UWidgetComponent* Panel = nullptr;
	UPointerLogWidget* Widget = nullptr;
	UWidgetInteractionComponent* Pointer = nullptr;
};

TEST_F(WidgetComponentTest, TracesMeetThePlaneWithinItsDrawSize)
{
	const FHitResult Hit = TraceAt(50.0f, 20.0f);
	ASSERT_TRUE(Hit.bBlockingHit);
	EXPECT_EQ(Hit.GetComponent(), Panel);
	EXPECT_NEAR(Hit.Location.X, 100.0f, 0.02f);
	// Half the draw size is 100 by 50, so these two rays pass just one unit outside the edge.
	EXPECT_FALSE(TraceAt(101.0f, 0.0f).bBlockingHit);
	EXPECT_FALSE(TraceAt(0.0f, 51.0f).bBlockingHit);

	// Seen from the viewer (looking along +X) widget x grows to the right (+Y), y downwards.
	FVector2D Local;
	// The panel's top left corner is at y = -100, z = 50, so the hit at y = 50, z = 20 becomes x =
	// 50 + 100 = 150 and y = 50 - 20 = 30.
	Panel->GetLocalHitLocation(Hit.Location, Local);
	EXPECT_NEAR(Local.X, 150.0f, 1e-3f);
	EXPECT_NEAR(Local.Y, 30.0f, 1e-3f);
	EXPECT_EQ(Widget->GetCachedGeometry().GetLocalSize(), FVector2D(200.0f, 100.0f));
}

TEST_F(WidgetComponentTest, PointerFollowsCustomHitsAndClicksTheHoveredWidget)
{
	// Half a unit in from the top left corner on both axes, hence the local point (0.5, 0.5).
	Pointer->SetCustomHitResult(TraceAt(-99.5f, 49.5f));
	EXPECT_EQ(Pointer->GetHoveredWidgetComponent(), Panel);
	EXPECT_NEAR(Widget->LastPosition.X, 0.5f, 1e-3f);
	EXPECT_NEAR(Widget->LastPosition.Y, 0.5f, 1e-3f);
	EXPECT_TRUE(Widget->IsHovered());
	EXPECT_TRUE(Pointer->PressPointerKey(EKeys::LeftMouseButton));
	EXPECT_TRUE(Pointer->ReleasePointerKey(EKeys::LeftMouseButton));

	// The panel ends at z = 50, so this trace misses, and handing over a miss has to end the
	// hover.
	Pointer->SetCustomHitResult(TraceAt(0.0f, 200.0f));
	EXPECT_EQ(Pointer->GetHoveredWidgetComponent(), nullptr);
	EXPECT_FALSE(Widget->IsHovered());
	EXPECT_FALSE(Pointer->PressPointerKey(EKeys::LeftMouseButton));
	// Enter comes before the first move, and the press made after the leave adds no second "md".
	EXPECT_EQ(Widget->Calls, TEXT("me mv md mu ml "));
	// A press that reaches no widget is still recorded by the pointer itself.
	EXPECT_EQ(Pointer->GetEventRecord().Last(), TEXT("press LeftMouseButton (none)"));
}

TEST_F(WidgetComponentTest, HitsBeyondTheDistanceOrFromOtherSourcesAreIgnored)
{
	// The trace meets the panel 100 from its start, twice this limit.
	Pointer->InteractionDistance = 50.0f;
	Pointer->SetCustomHitResult(TraceAt(0.0f, 0.0f));
	EXPECT_EQ(Pointer->GetHoveredWidgetComponent(), nullptr);

	// The distance is restored first, so that only the source can be the reason for ignoring the
	// next hit.
	Pointer->InteractionDistance = 10000.0f;
	Pointer->InteractionSource = EWidgetInteractionSource::World;
	Pointer->SetCustomHitResult(TraceAt(0.0f, 0.0f));
	EXPECT_EQ(Pointer->GetHoveredWidgetComponent(), nullptr);
	EXPECT_EQ(Widget->Calls, TEXT(""));
}
}
