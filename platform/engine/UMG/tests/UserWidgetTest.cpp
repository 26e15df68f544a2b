/*
 * Follows a user widget from creation through showing and removal to the end of its world. The
 * fixture makes a new world for each test, because widgets are created for a world and the list of
 * shown ones is kept per world. Some widgets come from a blueprint class loaded from the content;
 * others are of a counting subclass, whose counters tell when showing and removing run the
 * construct and destruct hooks.
 */
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// Counts its constructions, as a screen that builds itself when shown would.
class UCountingWidget : public UUserWidget
{
	GENERATED_BODY(UCountingWidget, UUserWidget)

public:
	// Counts showings, not creations: it goes up when the widget enters the viewport.
	int32 Constructed = 0;
	int32 Destructed = 0;

protected:
	void NativeConstruct() override { ++Constructed; }
	void NativeDestruct() override { ++Destructed; }
};
DEFINE_UCLASS(UCountingWidget)

const TCHAR* const Tutorial = TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelMobShowRoomTurorial");

class UserWidgetTest : public ::testing::Test
{
protected:
	void SetUp() override { World = NewObject<UWorld>(GetTransientPackage(), TEXT("WidgetWorld")); }
	void TearDown() override
	{
		World->MarkPendingKill();
		CollectGarbage();
	}
	UWorld* World = nullptr;
};
}

TEST_F(UserWidgetTest, BlueprintLayoutElementsAreMadeWithTheWidgetAndFoundByName)
{
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr, Tutorial);
	ASSERT_NE(Class, nullptr);
	UUserWidget* Widget = CreateWidget<UUserWidget>(World, Class);
	ASSERT_NE(Widget, nullptr);
	UButton* Close = Cast<UButton>(Widget->GetWidgetFromName(TEXT("CloseTutorialGUI")));
	ASSERT_NE(Close, nullptr);
	EXPECT_EQ(Close->GetOwningUserWidget(), Widget);
	EXPECT_EQ(Widget->GetWidgetFromName(TEXT("NoSuchElement")), nullptr);
	// Each instance has its own elements.
	UUserWidget* Second = CreateWidget<UUserWidget>(World, Class);
	EXPECT_NE(Second->GetWidgetFromName(TEXT("CloseTutorialGUI")), Close);
}

TEST_F(UserWidgetTest, CreateRefusesMissingAndUnrelatedClasses)
{
	EXPECT_EQ(CreateWidget<UUserWidget>(World, nullptr), nullptr);
	EXPECT_EQ(CreateWidget<UUserWidget>(World, UButton::StaticClass()), nullptr);
	// A user widget class, but not one of the counting type asked for, so the result could not be
	// returned as that type.
	EXPECT_EQ(CreateWidget<UCountingWidget>(World, UUserWidget::StaticClass()), nullptr);
	// The cast says which kind of owner is meant, as a bare nullptr has no type of its own.
	EXPECT_EQ(CreateWidget<UUserWidget>(static_cast<UWorld*>(nullptr), UUserWidget::StaticClass()), nullptr);
}

TEST_F(UserWidgetTest, ViewportKeepsWidgetsByZOrderAndConstructsThemOnEachShowing)
{
	UCountingWidget* Back = CreateWidget<UCountingWidget>(World);
	UCountingWidget* Front = CreateWidget<UCountingWidget>(World);
	UCountingWidget* Middle = CreateWidget<UCountingWidget>(World);
	// Shown in an order that differs from the expected one: the lower Z order comes first, and
	// Back stays before Middle at 0 because it came earlier.
	Front->AddToViewport(5);
	Back->AddToViewport(0);
	Middle->AddToViewport(0);
	Back->AddToViewport(9); // already shown: no change
	EXPECT_EQ(StandIn::GetViewportWidgets(World), (TArray<UUserWidget*>{Back, Middle, Front}));
	EXPECT_EQ(Back->Constructed, 1);

	Back->RemoveFromParent();
	// A second removal changes nothing, so the destruct count stays at 1.
	Back->RemoveFromParent();
	EXPECT_FALSE(Back->IsInViewport());
	EXPECT_EQ(Back->Destructed, 1);
	// Showing it again constructs it a second time and places it behind Middle in the list, as the
	// latest arrival at Z order 0.
	Back->AddToViewport(0);
	EXPECT_EQ(Back->Constructed, 2);
	EXPECT_EQ(StandIn::GetViewportWidgets(World), (TArray<UUserWidget*>{Middle, Back, Front}));
}

TEST_F(UserWidgetTest, WidgetsEndWithTheirWorld)
{
	UUserWidget* Widget = CreateWidget<UUserWidget>(World);
	Widget->AddToViewport(0);
	UWorld* Other = NewObject<UWorld>(GetTransientPackage(), TEXT("OtherWorld"));
	EXPECT_TRUE(StandIn::GetViewportWidgets(Other).Num() == 0);
	// The list must be empty as soon as the world is marked, before any garbage collection.
	World->MarkPendingKill();
	EXPECT_TRUE(StandIn::GetViewportWidgets(World).Num() == 0);
	Other->MarkPendingKill();
	// TearDown marks whatever World points to, so it is given a live one in place of the one ended
	// here.
	World = NewObject<UWorld>(GetTransientPackage(), TEXT("WidgetWorld"));
}

TEST_F(UserWidgetTest, CreateWidgetOfClassMakesTheBlueprintForTheWorldAndRefusesOtherClasses)
{
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr, Tutorial);
	ASSERT_NE(Class, nullptr);
	UUserWidget* Widget = UUserWidget::CreateWidgetOfClass(Class, nullptr, World, nullptr);
	ASSERT_NE(Widget, nullptr);
	EXPECT_TRUE(Widget->IsA(Class));
	EXPECT_EQ(Widget->GetWorld(), World);
	// Creating a widget does not show it; that takes AddToViewport.
	EXPECT_FALSE(Widget->IsInViewport());
	EXPECT_EQ(UUserWidget::CreateWidgetOfClass(nullptr, nullptr, World, nullptr), nullptr);
	EXPECT_EQ(UUserWidget::CreateWidgetOfClass(UButton::StaticClass(), nullptr, World, nullptr), nullptr);
	// A good class is refused too when no owner is given at all.
	EXPECT_EQ(UUserWidget::CreateWidgetOfClass(Class, nullptr, nullptr, nullptr), nullptr);
}
