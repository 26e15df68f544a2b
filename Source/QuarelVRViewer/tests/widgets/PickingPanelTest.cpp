/*
 * Drives an options panel, filled with two lists of entries, through showing, clicking, closing
 * and drawing. SetUp builds the widgets from asset classes and binds every entry to one shared
 * counter, but leaves the panel off the viewport, so each test decides how to show it. Clicks go
 * in either through the viewport's hit testing, which needs a laid-out window, or straight to a
 * button's delegate. A parameterised subclass repeats the drawing check for each viewport size and
 * judges the pixels.
 */
#include "Blueprint/WidgetWindow.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "GUI/QuarelItem.h"
#include "GUI/QuarelList.h"
#include "GUI/QuarelOptions.h"
#include "QuarelVRPawn.h"
#include "StandInHeadMountedDisplay.h"
#include "GameFramework/GameViewportClient.h"
#include "ScreenPixels.h"
#include "ViewerLevelFixture.h"

namespace
{
// Counts the clicks each entry reports.
class UClickCounter : public UObject
{
	GENERATED_BODY(UClickCounter, UObject)

public:
	// AddDynamic binds by function name, so the handler has to be a reflected UFUNCTION.
	UFUNCTION()
	void Clicked(UQuarelItem* Item) { ++Clicks.FindOrAdd(Item); }
	// An entry that was never clicked has no key here; FindRef then reads 0 for it.
	TMap<UQuarelItem*, int32> Clicks;
};
DEFINE_UCLASS(UClickCounter)
DEFINE_UFUNCTION(UClickCounter, Clicked)

template <typename T>
T* MakePanelWidget(UWorld* World, const TCHAR* Path)
{
	UClass* Class = StaticLoadClass(T::StaticClass(), nullptr, Path);
	return Cast<T>(UUserWidget::CreateWidgetOfClass(Class, nullptr, World, nullptr));
}
}

// A panel of two groups: "Light" with "Night" and "Day", "Doors" with "Open".
class PickingPanelTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		OpenLevel();
		// The counter has to exist before the loop below, which binds every entry to it.
		Counter = NewObject<UClickCounter>(GetTransientPackage(), UClickCounter::StaticClass());
		Panel = MakePanelWidget<UQuarelOptions>(World(), TEXT("/Game/QuarelGUI/QuarelOptionsUI"));
		ASSERT_NE(Panel, nullptr);
		// The literals decay to const TCHAR*, so names of different lengths share one type and the
		// loop can deduce a single initializer list.
		for (const auto& [Group, Entries] :
			{std::pair{TEXT("Light"), std::vector{TEXT("Night"), TEXT("Day")}}, std::pair{TEXT("Doors"), std::vector{TEXT("Open")}}})
		{
			auto* List = MakePanelWidget<UQuarelItemList>(World(), TEXT("/Game/QuarelGUI/QuarelListUI"));
			List->ListName = Group;
			for (const TCHAR* Entry : Entries)
			{
				auto* Item = MakePanelWidget<UQuarelItem>(World(), TEXT("/Game/QuarelGUI/QuarelItemUI"));
				Item->ItemText = Entry;
				// Bound once per entry, while a test may construct the panel several times; a
				// count of 1 per click then shows that reconstruction adds no second binding.
				Item->OnObjectClicked.AddDynamic(Counter, &UClickCounter::Clicked);
				List->AddItem(Item);
				// Creation order is kept: 0 is "Night", 1 is "Day", 2 is "Open".
				Items.Add(Item);
			}
			Panel->AddList(List);
		}
	}

	// Fires the delegate without any layout or hit testing, so it also reaches a button of a
	// hidden panel.
	void Click(UButton* Button) { Button->OnClicked.Broadcast(); }
	// A left press and release in the middle of the button, through the viewport's hit testing.
	void PointerClick(UButton* Button)
	{
		FWidgetWindow* Viewport = FWidgetWindow::ForViewport(World());
		// Cached geometry is only as fresh as the last layout, so the window is laid out before
		// the click point is computed.
		Viewport->LayOut();
		const FGeometry& Geometry = Button->GetCachedGeometry();
		Viewport->Click(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5f));
	}

	// The panel's groups and entries as placed, "Light: Night Day | Doors: Open".
	FString Placed() const
	{
		FString Text;
		// Follows the child order, so a swapped, missing or doubled child changes the string.
		for (UWidget* Child : Panel->GroupsListBox->GetAllChildren())
		{
			auto* List = Cast<UQuarelItemList>(Child);
			if (!Text.IsEmpty()) Text += TEXT(" | ");
			Text += List->GetNameText()->GetText().ToString() + TEXT(":");
			for (UWidget* Entry : List->GetObjectsElements()->GetAllChildren())
			{
				Text += TEXT(" ") + Cast<UQuarelItem>(Entry)->GetTextBlock()->GetText().ToString();
			}
		}
		return Text;
	}

	UClickCounter* Counter = nullptr;
	UQuarelOptions* Panel = nullptr;
	TArray<UQuarelItem*> Items;
};

TEST_F(PickingPanelTest, EachConstructionPlacesTheSameChildrenOnceAndAClickReachesEachHandlerOnce)
{
	ASSERT_NE(Panel->GroupsListBox, nullptr);
	EXPECT_EQ(Panel->GroupsListBox->GetChildrenCount(), 0) << "children are placed at construction";
	for (int32 Shown = 1; Shown <= 3; ++Shown)
	{
		Panel->ShowWidget();
		EXPECT_EQ(Placed(), FString(TEXT("Light: Night Day | Doors: Open"))) << "construction " << Shown;
		EXPECT_TRUE(Panel->IsAnimationPlaying(Panel->AnimationForScroll)) << "opening animation, construction " << Shown;
		// Emptied in each round, so the expected count stays 1 instead of growing to 2 and 3.
		Counter->Clicks.Empty();
		for (UQuarelItem* Item : Items) PointerClick(Item->GetObjectButton());
		for (UQuarelItem* Item : Items) EXPECT_EQ(Counter->Clicks.FindRef(Item), 1) << Item->ItemText << ", construction " << Shown;
		EXPECT_TRUE(Panel->IsInViewport()) << "an entry's click leaves the panel open";
		// Hidden again so that the next ShowWidget has to construct the panel anew.
		Panel->HideWidget();
	}
}

TEST_F(PickingPanelTest, EntryShowsItsTextAndMakesItsImageVisible)
{
	// Text and visibility are both changed before showing, so construction has to carry the empty
	// text to the text block and make the hidden image visible.
	Items[0]->ItemText = FString();
	Items[0]->GetItemImage()->SetVisibility(ESlateVisibility::Hidden);
	Panel->ShowWidget();
	EXPECT_TRUE(Items[0]->GetTextBlock()->GetText().IsEmpty());
	EXPECT_EQ(Items[0]->GetItemImage()->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Items[0]->GetItemImage()->GetBrush().GetResourceObject(), nullptr);
}

TEST_F(PickingPanelTest, EveryClosingButtonHidesThePanelWhenTheClosingAnimationEnds)
{
	// Pointers to members, resolved against Panel at the click, let one loop cover the three
	// buttons.
	const std::pair<const char*, UButton * UQuarelOptions::*> Buttons[] = {
		{"OK", &UQuarelOptions::OkButton},
		{"Cancel", &UQuarelOptions::CancelButton},
		{"Show all", &UQuarelOptions::ShowAllButton},
	};
	for (const auto& [Name, Button] : Buttons)
	{
		Panel->ShowWidget();
		PointerClick(Panel->*Button);
		Tick(10); // 0.17 s of the 0.25 s closing animation
		EXPECT_TRUE(Panel->IsInViewport()) << Name;
		EXPECT_TRUE(Panel->IsAnimationPlaying(Panel->ReverseAnimationForScroll)) << Name;
		// Twenty ticks in all make about 0.33 s, past the end of the 0.25 s animation.
		Tick(10);
		EXPECT_FALSE(Panel->IsInViewport()) << Name;
	}
	// A pointer cannot hit a button that is off screen, so the delegate is fired directly; a
	// binding left over would start the closing animation again.
	Click(Panel->OkButton);
	Tick(20);
	EXPECT_FALSE(Panel->IsInViewport()) << "a hidden panel's buttons are unbound";
	EXPECT_FALSE(Panel->IsAnimationPlaying(Panel->ReverseAnimationForScroll));
}

TEST_F(PickingPanelTest, ClosingInHeadMountedVREmptiesThePawnsPanel)
{
	auto Headset = FStandInHeadMountedDisplay::Install(3, 2);
	Headset->EnableStereo(true);
	Controller()->SetNavigationType(ENavigationMode::eVR, FVector::ZeroVector, FQuat::Identity);
	auto* Pawn = Cast<AQuarelVRPawn>(Controller()->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	Panel->ShowWidget();
	ASSERT_EQ(Pawn->GetUserWidget(), Panel);
	// Called directly, so the test need not tick through the closing animation.
	Panel->AnimEnding();
	EXPECT_EQ(Pawn->GetUserWidget(), nullptr);
}

TEST_F(PickingPanelTest, APanelWithoutItsLayoutHidesAtOnce)
{
	// Made from the native class instead of the asset, so there is no designed layout to supply
	// the list box or the animations. Hiding therefore cannot wait for an animation's end and has
	// to happen within OkButtonAction.
	auto* Bare = CreateWidget<UQuarelOptions>(World(), UQuarelOptions::StaticClass());
	Bare->AddList(nullptr);
	Bare->ShowWidget();
	ASSERT_TRUE(Bare->IsInViewport());
	Bare->OkButtonAction();
	EXPECT_FALSE(Bare->IsInViewport());
}

class PickingPanelPictureTest : public PickingPanelTest, public ::testing::WithParamInterface<FViewportCase>
{
protected:
	void SetUp() override
	{
		PickingPanelTest::SetUp();
		GEngine->GameViewport->SetViewportSize(GetParam().Size);
	}
};

// Over a mid-grey view: the panel's ground is dark, every entry and button
// shows its name in light letters on its own darker box inside the panel.
TEST_P(PickingPanelPictureTest, EveryEntryAndButtonShowsItsNameOnADarkGround)
{
	Panel->AddToViewport(0);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor(128, 128, 128));
	const UWidget* Ground = Panel->GetWidgetFromName(TEXT("OptionsBackground"));
	ASSERT_TRUE(Ground);
	const FRectPixels OnGround = FRectPixels::Of(Picture, *Ground);
	EXPECT_GT(OnGround.Dark, OnGround.All / 2);
	const FGeometry& G = Ground->GetCachedGeometry();
	TArray<const UWidget*> Named;
	for (UQuarelItem* Item : Items) Named.Add(Item->GetObjectButton());
	for (const TCHAR* Button : {TEXT("OkButton"), TEXT("CancelButton"), TEXT("ShowAllButton")}) Named.Add(Panel->GetWidgetFromName(Button));
	for (const UWidget* Widget : Named)
	{
		ASSERT_TRUE(Widget);
		const FGeometry& W = Widget->GetCachedGeometry();
		const std::string Name = TCHAR_TO_UTF8(*Widget->GetName());
		// Left and right edges are compared with the ground's own, so a widget wider than the
		// panel fails at either side.
		EXPECT_GE(W.GetAbsolutePosition().X, G.GetAbsolutePosition().X) << Name;
		EXPECT_LE(W.GetAbsolutePosition().X + W.GetAbsoluteSize().X, G.GetAbsolutePosition().X + G.GetAbsoluteSize().X) << Name;
		const FRectPixels Pixels = FRectPixels::Of(Picture, *Widget);
		EXPECT_GT(Pixels.Light, 20) << Name << ": its name";
		// Letters and box share this rectangle, so a third is enough: of 3000 pixels, more than
		// 1000 must be dark.
		EXPECT_GT(Pixels.Dark, Pixels.All / 3) << Name << ": on a dark box";
	}
}

INSTANTIATE_TEST_SUITE_P(Viewports, PickingPanelPictureTest, ScreenSizes(), ScreenSizeName);
