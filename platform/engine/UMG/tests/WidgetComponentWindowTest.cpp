// A widget component's widget lives in a window of the draw size: the
// interaction pointer hits the widget under its local point there, and the
// world's frames tick and paint it.
#include "../../Engine/tests/WorldFixture.h"

#include "Blueprint/WidgetWindow.h"
#include "Components/Button.h"
#include "Components/WidgetComponent.h"
#include "Components/WidgetInteractionComponent.h"

namespace
{
// Logs the clicks on its two buttons in order and counts its own ticks. Build fills the overlay at
// the root, so it needs a created widget and is called once, before the widget goes into the
// panel.
class UTwoButtonPanel : public UUserWidget
{
	GENERATED_BODY(UTwoButtonPanel, UUserWidget)

public:
	UButton* Left = nullptr;
	UButton* Right = nullptr;
	FString Clicks;
	int32 Ticks = 0;

	UFUNCTION()
	void LeftClicked() { Clicks += TEXT("left "); }
	UFUNCTION()
	void RightClicked() { Clicks += TEXT("right "); }

	// Two 100 x 100 buttons side by side.
	void Build()
	{
		Left = WidgetTree->ConstructWidget<UButton>(UButton::StaticClass(), TEXT("Left"));
		Right = WidgetTree->ConstructWidget<UButton>(UButton::StaticClass(), TEXT("Right"));
		for (UButton* Button : {Left, Right})
		{
			Button->SetDesiredSizeOverride(FVector2D(100.0f, 100.0f));
			UOverlaySlot* Slot = Cast<UOverlay>(GetRootWidget())->AddChildToOverlay(Button);
			// In a panel 200 wide the left button covers x 0 to 100 and the right one 100 to 200,
			// so they meet without overlapping.
			Slot->SetHorizontalAlignment(Button == Left ? HAlign_Left : HAlign_Right);
		}
		// Dynamic delegates bind by function name, which is why both handlers are declared as
		// UFUNCTION.
		Left->OnClicked.AddDynamic(this, &UTwoButtonPanel::LeftClicked);
		Right->OnClicked.AddDynamic(this, &UTwoButtonPanel::RightClicked);
	}

protected:
	void NativeTick(const FGeometry&, float) override { ++Ticks; }
};
DEFINE_UCLASS(UTwoButtonPanel)
DEFINE_UFUNCTION(UTwoButtonPanel, LeftClicked)
DEFINE_UFUNCTION(UTwoButtonPanel, RightClicked)

class WidgetComponentWindowTest : public WorldTest
{
};
}

TEST_F(WidgetComponentWindowTest, ThePointerClicksTheButtonUnderItsLocalPointAndFramesTickTheWidget)
{
	// A 200 x 100 panel at x = 100 facing the origin (yaw 180): widget x runs along +Y from y = -100.
	AActor* Actor = Spawn<AActor>();
	UWidgetComponent* Panel = NewObject<UWidgetComponent>(Actor, TEXT("Panel"));
	Actor->SetRootComponent(Panel);
	Panel->RegisterComponent();
	Panel->SetWorldLocationAndRotation(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
	Panel->SetDrawSize(FVector2D(200.0f, 100.0f));
	UTwoButtonPanel* Widget = CreateWidget<UTwoButtonPanel>(World);
	Widget->Build();
	Panel->SetWidget(Widget);
	// Being set on the component is enough to construct the widget; it is never added to a
	// viewport.
	EXPECT_TRUE(Widget->IsConstructed());

	UWidgetInteractionComponent* Pointer = NewObject<UWidgetInteractionComponent>(Spawn<AActor>(), TEXT("Pointer"));
	Pointer->InteractionSource = EWidgetInteractionSource::Custom;
	Pointer->InteractionDistance = 10000.0f;
	// y = 50 is widget x 150, on the right button, and y = -50 is widget x 50, on the left one.
	// Starting on the right makes the expected click order differ from the build order.
	for (const float Y : {50.0f, -50.0f})
	{
		FHitResult Hit;
		World->LineTraceSingleByChannel(Hit, FVector(0.0f, Y, 0.0f), FVector(1000.0f, Y, 0.0f), ECC_Visibility);
		Pointer->SetCustomHitResult(Hit);
		Pointer->PressPointerKey(EKeys::LeftMouseButton);
		Pointer->ReleasePointerKey(EKeys::LeftMouseButton);
	}
	EXPECT_EQ(Widget->Clicks, FString(TEXT("right left ")));
	// The pointer has not moved since its last hit, so the left button stays hovered after the
	// release.
	EXPECT_TRUE(Widget->Left->IsHovered());
	EXPECT_FALSE(Widget->Right->IsHovered());

	World->Tick(0.1f);
	// Exactly one tick: the hits and clicks before this frame must not have ticked the widget.
	EXPECT_EQ(Widget->Ticks, 1);
	FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget);
	// One element for each button, in the order they were added, so the second is the right button
	// at x = 100. This is an ASSERT because the next line indexes the list.
	ASSERT_EQ(Window->GetPaintRecord().Elements.Num(), 2);
	EXPECT_EQ(Window->GetPaintRecord().Elements[1].Position, FVector2D(100.0f, 0.0f));
}
