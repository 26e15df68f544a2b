// What a widget blueprint's layout and events may say beyond placement: a
// border that catches the pointer, a button's image, colours and click
// handler, a texture's pixels from the content's own images, and the event
// actions that show, hide, tint and call.
#include "Blueprint/WidgetWindow.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Content/ContentManifest.h"
#include "Textures/Texture2D.h"
#include "UObject/FunctionCall.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Parent class of the test blueprint. The layout below refers to it as KeysPanel and to its
// function as Clicked, both as plain strings, so renaming either here means changing the JSON as
// well. Button clicks and the Done event share the one counter.
class UKeysPanel : public UUserWidget
{
	GENERATED_BODY(UKeysPanel, UUserWidget)

public:
	int32 Clicks = 0;
	UFUNCTION()
	void Clicked() { ++Clicks; }
};
DEFINE_UCLASS(UKeysPanel)
DEFINE_UFUNCTION(UKeysPanel, Clicked)

UClass* KeysPanelBlueprint()
{
	// Static, so the layout is parsed once and the asset found in it stays in place for each test
	// that asks for the class.
	static FContentManifest Manifest;
	static const bool bLoaded = Manifest.LoadFromString(R"({"assets": {"/Game/Test/KeysPanel.KeysPanel": {
		"class": "WidgetBlueprint", "parentClass": "KeysPanel", "size": [400, 200], "alignment": ["Left", "Top"],
		"widgets": [
			{"name": "Panel", "class": "Border", "alignment": ["Fill", "Fill"], "brushColor": [0, 0, 0, 1], "brushTint": [1, 1, 1, 0.5],
			 "catchesPointer": true},
			{"name": "Plain", "class": "Border", "size": [50, 50], "alignment": ["Right", "Bottom"]},
			{"name": "Go", "class": "Button", "size": [100, 50], "alignment": ["Left", "Top"], "brushColor": [0.1, 0.2, 0.3, 1],
			 "hoverColor": [0.5, 0.5, 0.5, 1], "brushImage": "/Game/QuarelGUI/ButtonsForOptionGUI/FlyButtonOFF", "onClicked": "Clicked"},
			{"name": "Extra", "class": "Border", "visibility": "Collapsed"}
		],
		"events": {
			"Show": [{"widget": "Extra", "shownFrom": 0}, {"widget": "Plain", "hiddenFrom": 0}],
			"Tint": [{"widget": "Panel", "tintFrom": 0}],
			"Done": [{"call": "Clicked"}]
		}}}})");
	// A layout that fails to load gives a null class here instead of a crash; no panel is then
	// made, and the assertion in SetUp reports it.
	const FContentAsset* Asset = bLoaded ? Manifest.FindAsset(TEXT("/Game/Test/KeysPanel.KeysPanel")) : nullptr;
	return Asset ? UClass::GetGeneratedClass(*Asset, UKeysPanel::StaticClass()) : nullptr;
}

// Shows the blueprint in the viewport of a new world. The panel covers 400 by 200 pixels from the
// top left; Go takes its first 100 by 50 and Plain its last 50 by 50.
class ContentLayoutKeysTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = NewObject<UWorld>(GetTransientPackage(), TEXT("KeysWorld"));
		Panel = Cast<UKeysPanel>(CreateWidget<UUserWidget>(World, KeysPanelBlueprint()));
		// When this fails, gtest skips the test's body but still runs TearDown, which therefore
		// does not touch Panel.
		ASSERT_TRUE(Panel);
		Panel->AddToViewport();
		// The elements need their places before a test sends pointer positions.
		FWidgetWindow::ForViewport(World)->LayOut();
	}
	void TearDown() override
	{
		for (UUserWidget* Widget : StandIn::GetViewportWidgets(World)) Widget->RemoveFromParent();
		World->MarkPendingKill();
		CollectGarbage();
	}
	// Null when the name is unknown or the element is of another class. The tests use the result
	// unchecked, so the names must match the layout.
	template <typename T>
	T* Element(const TCHAR* Name) const
	{
		return Cast<T>(Panel->GetWidgetFromName(Name));
	}

	UWorld* World = nullptr;
	UKeysPanel* Panel = nullptr;
};
}

TEST_F(ContentLayoutKeysTest, ACatchingBorderKeepsPressesAndAButtonCallsItsOwnersFunction)
{
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World);
	// (300, 100) lies on Panel alone: Go ends at X 100 and Plain starts at X 350.
	EXPECT_TRUE(Window->MouseButtonDown(FVector2D(300.0f, 100.0f)).IsEventHandled()) << "on the catching border";
	EXPECT_TRUE(Window->MouseButtonUp(FVector2D(300.0f, 100.0f)).IsEventHandled());
	EXPECT_FALSE(Window->MouseMove(FVector2D(310.0f, 100.0f)).IsEventHandled()) << "moves go on behind it";
	EXPECT_FALSE(Window->MouseButtonDown(FVector2D(600.0f, 100.0f)).IsEventHandled()) << "beside the panel";
	// Ends the press made beside the panel before the click below begins a new one.
	Window->MouseButtonUp(FVector2D(600.0f, 100.0f));
	EXPECT_EQ(Panel->Clicks, 0);
	// The middle of Go.
	Window->Click(FVector2D(50.0f, 25.0f));
	EXPECT_EQ(Panel->Clicks, 1) << "the button's click reaches the function the layout names";
}

TEST_F(ContentLayoutKeysTest, TheButtonShowsItsImageInItsColoursAndTheBorderItsTint)
{
	const FButtonStyle& Style = Element<UButton>(TEXT("Go"))->GetStyle();
	const UTexture2D* Icon = Cast<UTexture2D>(Style.Normal.GetResourceObject());
	ASSERT_TRUE(Icon);
	EXPECT_EQ(Style.Pressed.GetResourceObject(), Icon);
	// The texel loop below counts on this size.
	EXPECT_EQ(Style.Normal.ImageSize, FVector2D(128.0f, 128.0f));
	EXPECT_EQ(Style.Normal.TintColor.GetSpecifiedColor(), FLinearColor(0.1f, 0.2f, 0.3f, 1.0f));
	EXPECT_EQ(Style.Disabled.TintColor.GetSpecifiedColor(), FLinearColor(0.1f, 0.2f, 0.3f, 1.0f));
	// The layout's brushColor tints the normal and disabled looks, while hoverColor replaces it
	// for the hovered one.
	EXPECT_EQ(Style.Hovered.TintColor.GetSpecifiedColor(), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	// The content image's own pixels: a clear ground, a light glyph and its dark rim.
	const FByteBulkData& Level = Icon->PlatformData->Mips[0].BulkData;
	// The lock is held until the Unlock after the loop, and Texels is for use only between the
	// two.
	const auto* Texels = static_cast<const uint8*>(Level.LockReadOnly());
	ASSERT_TRUE(Texels);
	std::set<int> Kinds;
	for (int32 At = 0; At < 128 * 128; ++At)
	{
		const uint8* T = Texels + At * 4;
		// Sorts by alpha (byte 3) and green (byte 1): 0 is fully clear, 1 opaque and light, 2
		// fairly opaque and dark, 3 the rest. Alpha 255 with green 255 gives 1, alpha 150 with
		// green 30 gives 2, and alpha 150 with green 100 gives 3, which the check below ignores.
		Kinds.insert(T[3] == 0 ? 0 : T[3] > 200 && T[1] > 200 ? 1 : T[3] > 100 && T[1] < 60 ? 2 : 3);
	}
	Level.Unlock();
	EXPECT_TRUE(Kinds.count(0) && Kinds.count(1) && Kinds.count(2)) << "clear, glyph and rim texels";
	EXPECT_EQ(Element<UBorder>(TEXT("Panel"))->GetBrush().TintColor.GetSpecifiedColor(), FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
}

TEST_F(ContentLayoutKeysTest, EventsShowHideTintAndCall)
{
	// The 0 in shownFrom and hiddenFrom is the index of the event's argument, so this one true
	// shows Extra and hides Plain.
	ProcessEventByName(Panel, TEXT("Show"), true);
	EXPECT_EQ(Element<UBorder>(TEXT("Extra"))->GetVisibility(), ESlateVisibility::Visible) << "shown, and the pointer's target";
	EXPECT_EQ(Element<UBorder>(TEXT("Plain"))->GetVisibility(), ESlateVisibility::Collapsed);
	ProcessEventByName(Panel, TEXT("Show"), false);
	EXPECT_EQ(Element<UBorder>(TEXT("Extra"))->GetVisibility(), ESlateVisibility::Collapsed);
	// Coming back from hidden makes Plain HitTestInvisible, drawn but passed over by the pointer,
	// where shownFrom made Extra Visible.
	EXPECT_EQ(Element<UBorder>(TEXT("Plain"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	ProcessEventByName(Panel, TEXT("Tint"), FLinearColor(0.0f, 0.675f, 1.0f, 1.0f));
	EXPECT_EQ(Element<UBorder>(TEXT("Panel"))->GetBrush().TintColor.GetSpecifiedColor(), FLinearColor(0.0f, 0.675f, 1.0f, 1.0f));
	ProcessEventByName(Panel, TEXT("Done"));
	EXPECT_EQ(Panel->Clicks, 1);
}
