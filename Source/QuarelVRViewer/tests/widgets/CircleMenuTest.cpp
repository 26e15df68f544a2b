/*
 * Checks the circular menu by its geometry, its animations and its painted pixels. MakeMenu builds
 * a menu from a list of button specs, puts it in the viewport and lays it out; tests then show the
 * ring, move the pointer with HoverAt, send input and let time pass with FWidgetInput::Tick.
 * Hovering decides what a click goes to, so a test moves the pointer before it presses with the
 * mouse. Later tests compare the window's paint record, rasterised into a buffer, with the element
 * rectangles and with the hit test. The menus use common animation clocks, so each one made by the
 * fixture is run to its end in TearDown.
 */
#include "Blueprint/WidgetInput.h"
#include "Blueprint/WidgetWindow.h"
#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "GameFramework/GameViewportClient.h"
#include "GUI/QuarelCircleMenuWidget.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "Textures/Texture2D.h"
#include "GUI/QuarelDesktopCharacterWidget.h"
#include "QuarelHUD.h"
#include "ScreenPixels.h"
#include "ViewerLevelFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The layout centres the 600 by 600 menu in the 1920 by 1080 viewport:
// centre (960, 540), ring radius 300, logo radius 60.
const FVector2D MenuCentre(960.0f, 540.0f);
// Limits in the tests are fractions of this: the ring spans 0.37 to 0.95 of it, which is 111 to
// 285 px.
constexpr float RingRadius = 300.0f;

// The angle runs clockwise from straight up. Screen y grows downwards, hence the minus before the
// cosine: Polar(MenuCentre, 180, 90) is (1140, 540), to the right of the centre.
FVector2D Polar(const FVector2D& From, float Length, float DegreesFromUp)
{
	const float Radians = DegreesFromUp * 3.14159265f / 180.0f;
	return From + FVector2D(Length * std::sin(Radians), -Length * std::cos(Radians));
}

// Direction has y up, while Offset has y down and is a fraction of the menu's 600 px, so an Offset
// of (0, -0.1) lifts the apex by 60 px. A ConeAngle of 0.13 puts the cone's edge between 29 and 30
// degrees from Direction, in line with 1 - cos(29.5 degrees), which is about 0.13.
struct FButtonSpec
{
	FVector2D Direction;
	float ConeAngle;
	FVector2D Offset;
	bool bToggle;
};
}

class CircleMenuTest : public ViewerLevelTest
{
protected:
	void SetUp() override { OpenLevel(); }
	void TearDown() override
	{
		// The animation clocks are shared by every menu: let whatever runs end.
		for (UQuarelCircleMenuWidget* Each : Menus) FWidgetInput::Tick(Each, 5.0f);
		ViewerLevelTest::TearDown();
	}

	// A menu of the given buttons, created, constructed and laid out.
	UQuarelCircleMenuWidget* MakeMenu(const TArray<FButtonSpec>& Specs, bool bLogoAsButton = false)
	{
		// The designed layout is loaded because the tests find its parts by name.
		UClass* Class = StaticLoadClass(UQuarelCircleMenuWidget::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelCircleMenuUI"));
		UQuarelCircleMenuWidget* Menu = CreateWidget<UQuarelCircleMenuWidget>(Controller(), Class);
		for (int32 Index = 0; Index < Specs.Num(); ++Index)
		{
			// The returned record is shared with the menu, so the fields set below reach it. They
			// are filled in before AddToViewport, which constructs the sectors and icons from the
			// records.
			TSharedPtr<FCircleMenuButton> Button = Menu->CreateCircleButton(Index, FString::Printf(TEXT("button %d"), Index), Specs[Index].bToggle);
			Button->Direction = Specs[Index].Direction;
			Button->ConeAngle = Specs[Index].ConeAngle;
			Button->Offset = Specs[Index].Offset;
			// Two separate textures for each button, so that a test can tell by pointer which of
			// the two is shown.
			Button->Icon = NewObject<UTexture2D>(Menu);
			Button->ToggledIcon = NewObject<UTexture2D>(Menu);
		}
		Menu->SetLogoAsButton(bLogoAsButton);
		// Clicks only pile up in the fixture, over all menus of a test, so a test with several
		// cases resets the list itself. Binding again replaces this handler.
		Menu->OnButtonClicked.BindLambda([this](int32 Index) { Clicks.Add(Index); });
		Menu->OnLogoClicked.BindLambda([this] { ++LogoClicks; });
		Menu->AddToViewport();
		// Hits are tested by geometry, and a menu has none until it was laid out.
		FWidgetWindow::ForViewport(World())->LayOut();
		// Remembered so that TearDown can let its animations end.
		Menus.Add(Menu);
		return Menu;
	}
	// Tells the ring's phase: HitTestInvisible while it is shown or moving, Collapsed once it is
	// hidden.
	static ESlateVisibility Ring(UQuarelCircleMenuWidget* Menu) { return Menu->GetWidgetFromName(TEXT("CircleOverlayBorder"))->GetVisibility(); }
	// Empty while no sector is hovered.
	static FString CentreText(UQuarelCircleMenuWidget* Menu)
	{
		return Cast<UTextBlock>(Menu->GetWidgetFromName(TEXT("CircleText")))->GetText().ToString();
	}
	// The index of the hovered sector after a move of the viewport's pointer
	// to P; -1 for none, -2 for the logo.
	int32 HoverAt(UQuarelCircleMenuWidget* Menu, const FVector2D& P)
	{
		// The move goes through the viewport's window, so the menu must be reachable by its hit
		// test as well as find the right sector.
		FWidgetWindow::ForViewport(World())->MouseMove(P);
		const UWidget* Hovered = Menu->GetHoveredWidget();
		if (!Hovered) return -1;
		if (Hovered == Menu->GetWidgetFromName(TEXT("CircleLogoBorder"))) return -2;
		// A hovered widget that is neither the logo nor a sector falls through to -3, a value no
		// test expects.
		for (const TSharedPtr<FCircleMenuButton>& Button : Menu->GetButtons())
			if (Button->SectorBorder == Hovered) return Button->Index;
		return -3;
	}

	TArray<UQuarelCircleMenuWidget*> Menus;
	TArray<int32> Clicks;
	int32 LogoClicks = 0;
};

TEST_F(CircleMenuTest, HoverTakesTheRingBoundsAsInsideAndTheConeFromTheApexWithYUp)
{
	// Button 0 points up from an apex 60 px above the centre (Offset is y down).
	UQuarelCircleMenuWidget* Menu =
		MakeMenu({{FVector2D(0.0f, 1.0f), 0.13f, FVector2D(0.0f, -0.1f), false}, {FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false}});
	// Shown without the animation, since sectors cannot be hovered while the ring is still moving.
	Menu->ShowButtons(true, false);
	const FVector2D Apex = MenuCentre + FVector2D(0.0f, -60.0f);
	struct FCase
	{
		const char* Name;
		FVector2D Pointer;
		int32 Hovered;
	};
	// The ring's edges are tried at 285 px inside and 286.5 outside, and at 111 inside and 109.5
	// outside. The case at 30 degrees proves the apex: that point lies 75 px right of and about
	// 190 px above the centre, only some 21.6 degrees off as seen from there, so a cone measured
	// from the centre would wrongly take it.
	const FCase Cases[] = {
		{"0.95 R", MenuCentre + FVector2D(0.95f * RingRadius, 0.0f), 1},
		{"0.37 R", MenuCentre + FVector2D(0.37f * RingRadius, 0.0f), 1},
		{"just outside", MenuCentre + FVector2D(0.955f * RingRadius, 0.0f), -1},
		{"just inside the hole", MenuCentre + FVector2D(0.365f * RingRadius, 0.0f), -1},
		{"29 degrees off, seen from the apex", Polar(Apex, 150.0f, 29.0f), 0},
		{"30 degrees off", Polar(Apex, 150.0f, 30.0f), -1},
		{"29 degrees the other way", Polar(Apex, 150.0f, -29.0f), 0},
		{"down, where a flipped y would look", MenuCentre + FVector2D(0.0f, 180.0f), -1},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(HoverAt(Menu, Case.Pointer), Case.Hovered) << Case.Name;
		// The text in the middle follows the hover at every step, and is empty again when nothing
		// is hit.
		EXPECT_EQ(CentreText(Menu), Case.Hovered >= 0 ? FString::Printf(TEXT("button %d"), Case.Hovered) : FString()) << Case.Name;
	}

	// The hovered sector is lit and outlined; the next move clears it.
	HoverAt(Menu, MenuCentre + FVector2D(180.0f, 0.0f));
	UMaterialInstanceDynamic* Material = Menu->GetButtons()[1]->SectorMaterial;
	EXPECT_NEAR(Material->K2_GetScalarParameterValue(TEXT("Alpha")), 0.7f, 1e-6f);
	EXPECT_NEAR(Material->K2_GetScalarParameterValue(TEXT("Border")), 1.0f, 1e-6f);
	// The centre lies in the ring's hole and the logo is not a button here, so this move leaves
	// nothing hovered.
	HoverAt(Menu, MenuCentre);
	EXPECT_NEAR(Material->K2_GetScalarParameterValue(TEXT("Alpha")), 0.45f, 1e-6f);
	EXPECT_NEAR(Material->K2_GetScalarParameterValue(TEXT("Border")), 0.0f, 1e-6f);

	// Only the logo counts while the ring is hidden.
	const FVector2D Half = MenuCentre + FVector2D(0.5f * RingRadius, 0.0f);
	// 150 px from the centre is on the ring but well outside the logo, so the answer depends only
	// on whether the ring is shown.
	EXPECT_TRUE(Menu->IsValidHit(Half));
	Menu->ShowButtons(false, false);
	EXPECT_FALSE(Menu->IsValidHit(Half));
}

TEST_F(CircleMenuTest, OverlappingConesGoToTheLowerIndex)
{
	// Up, and 20 degrees to the right of up: both cones hold 10 degrees.
	const float Sin20 = std::sin(20.0f * 3.14159265f / 180.0f), Cos20 = std::cos(20.0f * 3.14159265f / 180.0f);
	// Both orders are tried, so that the winner is shown to depend on the index and not on the
	// direction.
	for (const bool bSwapped : {false, true})
	{
		const FButtonSpec Up{FVector2D(0.0f, 1.0f), 0.13f, FVector2D(0.0f, 0.0f), false};
		const FButtonSpec Tilted{FVector2D(Sin20, Cos20), 0.13f, FVector2D(0.0f, 0.0f), false};
		UQuarelCircleMenuWidget* Menu = bSwapped ? MakeMenu({Tilted, Up}) : MakeMenu({Up, Tilted});
		Menu->ShowButtons(true, false);
		// With edges near 29.5 degrees, Up covers about -29.5 to 29.5 and Tilted about -9.5 to
		// 49.5. Both hold 10 degrees, where index 0 wins.
		EXPECT_EQ(HoverAt(Menu, Polar(MenuCentre, 180.0f, 10.0f)), 0) << "swapped " << bSwapped;
		// Only Tilted holds 40 degrees, so the answer is its index, which is 0 when swapped and 1
		// otherwise.
		EXPECT_EQ(HoverAt(Menu, Polar(MenuCentre, 180.0f, 40.0f)), bSwapped ? 0 : 1) << "swapped " << bSwapped;
	}
}

TEST_F(CircleMenuTest, TheLogoHoversAndClicksWhileTheRingAnimates)
{
	UQuarelCircleMenuWidget* Menu = MakeMenu({{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false}}, true);
	// No time passes in this test, so the ring is still at the start of its animation for every
	// check.
	Menu->ShowButtons(true, true);
	EXPECT_EQ(HoverAt(Menu, MenuCentre + FVector2D(180.0f, 0.0f)), -1) << "no sector while showing";
	// 57 px is just within the logo's radius of 60; the 63 px used at the end is just beyond it
	// and still far from the ring, which starts at 111.
	EXPECT_EQ(HoverAt(Menu, MenuCentre + FVector2D(57.0f, 0.0f)), -2);
	// No press is sent first: the release alone makes the click, on whatever is hovered.
	FWidgetInput::MouseButtonUp(Menu, MenuCentre + FVector2D(57.0f, 0.0f));
	EXPECT_EQ(LogoClicks, 1);
	EXPECT_TRUE(Clicks.Num() == 0);
	EXPECT_EQ(HoverAt(Menu, MenuCentre + FVector2D(63.0f, 0.0f)), -1) << "outside the logo, inside the hole";
}

TEST_F(CircleMenuTest, ButtonAndTouchRules)
{
	UQuarelCircleMenuWidget* Menu = MakeMenu({{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false}});
	Menu->ShowButtons(true, false);
	const FVector2D OnButton = MenuCentre + FVector2D(180.0f, 0.0f);
	struct FCase
	{
		const char* Name;
		FKey Button;
		bool bDownHandled;
		bool bUpHandled;
		bool bClicks;
	};
	// The right button is handled, so it does not go on to what lies behind the menu, yet it
	// clicks nothing. The middle button is left to others.
	const FCase Cases[] = {
		{"middle", EKeys::MiddleMouseButton, false, false, false},
		{"right", EKeys::RightMouseButton, true, true, false},
		{"left", EKeys::LeftMouseButton, true, true, true},
	};
	for (const FCase& Case : Cases)
	{
		Clicks.Reset();
		// Hovered again for each case, since a click is given to the hovered sector.
		HoverAt(Menu, OnButton);
		EXPECT_EQ(FWidgetInput::MouseButtonDown(Menu, OnButton, Case.Button).IsEventHandled(), Case.bDownHandled) << Case.Name;
		EXPECT_EQ(FWidgetInput::MouseButtonUp(Menu, OnButton, Case.Button).IsEventHandled(), Case.bUpHandled) << Case.Name;
		EXPECT_EQ(Clicks.Num(), Case.bClicks ? 1 : 0) << Case.Name;
		// Lets the clicked sector's animation, about a quarter of a second long, finish before the
		// next case.
		FWidgetInput::Tick(Menu, 1.0f);
	}
	// A touch comes with no mouse button and still clicks.
	Clicks.Reset();
	FWidgetInput::TouchPress(Menu, OnButton);
	FWidgetInput::TouchRelease(Menu, OnButton);
	EXPECT_EQ(Clicks, TArray<int32>({0}));
	FWidgetInput::Tick(Menu, 1.0f);
	// Nothing hovered: handled, no click.
	Clicks.Reset();
	// The pointer goes into the hole first, as the sector was still under it after the touch.
	HoverAt(Menu, MenuCentre);
	EXPECT_TRUE(FWidgetInput::MouseButtonUp(Menu, MenuCentre).IsEventHandled());
	EXPECT_TRUE(Clicks.Num() == 0);
}

TEST_F(CircleMenuTest, AToggleFlipsBeforeTheHandlerAndTheClickedSectorDipsTo08)
{
	UQuarelCircleMenuWidget* Menu = MakeMenu({{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), true}});
	Menu->ShowButtons(true, false);
	// A reference to the menu's own record, so the checks below see each change without fetching
	// it again.
	const FCircleMenuButton& Button = *Menu->GetButtons()[0];
	bool bOnInHandler = false;
	// Replaces the fixture's handler and asks for the button's state from inside the click. A flip
	// made after the handler would leave bOnInHandler false.
	Menu->OnButtonClicked.BindLambda([&](int32) { bOnInHandler = Menu->IsButtonActive(0); });
	const FVector2D OnButton = MenuCentre + FVector2D(180.0f, 0.0f);
	HoverAt(Menu, OnButton);
	FWidgetInput::MouseButtonUp(Menu, OnButton);
	EXPECT_TRUE(bOnInHandler);
	EXPECT_EQ(Button.IconImage->GetBrush().GetResourceObject(), Button.ToggledIcon);
	// A lit toggle takes the highlight colour, which has no red and a green of 0.675116, and has
	// the alpha of a hovered sector.
	const FLinearColor Colour = Button.SectorMaterial->K2_GetVectorParameterValue(TEXT("Color"));
	EXPECT_NEAR(Colour.G, 0.675116f, 1e-6f);
	EXPECT_NEAR(Colour.R, 0.0f, 1e-6f);
	EXPECT_NEAR(Button.SectorMaterial->K2_GetScalarParameterValue(TEXT("Alpha")), 0.7f, 1e-6f);

	// The dip lasts 0.25 s, so 0.125 s is its lowest point, at a scale of 0.8. The next tick
	// brings the total to 0.255 s, just past the end, where the scale is 1 again.
	FWidgetInput::Tick(Menu, 0.125f);
	EXPECT_NEAR(Button.SectorBorder->GetRenderTransform().Scale.X, 0.8f, 1e-5f);
	FWidgetInput::Tick(Menu, 0.13f);
	EXPECT_NEAR(Button.SectorBorder->GetRenderTransform().Scale.X, 1.0f, 1e-6f);

	// Hovering a lit toggle outlines it in white.
	HoverAt(Menu, OnButton);
	// Red is enough to tell the two apart: it is 1 in white and 0 in the highlight colour that
	// fills the lit sector.
	EXPECT_NEAR(Button.SectorMaterial->K2_GetVectorParameterValue(TEXT("BorderColor")).R, 1.0f, 1e-6f);
	EXPECT_NEAR(Button.IconImage->GetBrush().TintColor.GetSpecifiedColor().R, 1.0f, 1e-6f);
}

TEST_F(CircleMenuTest, TheRingTakesPointOneSecondPerExtraButtonPlusPointFour)
{
	const FButtonSpec Right{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false};
	struct FCase
	{
		int32 Buttons;
		float Duration;
	};
	// 0.1 s for each button after the first plus 0.4 s: four buttons give 0.3 + 0.4 = 0.7 s and
	// one gives 0.4 s. The formula is not clamped for an empty menu, so no buttons give -0.1 + 0.4
	// = 0.3 s.
	for (const FCase& Case : {FCase{4, 0.7f}, FCase{1, 0.4f}, FCase{0, 0.3f}})
	{
		TArray<FButtonSpec> Specs;
		for (int32 I = 0; I < Case.Buttons; ++I) Specs.Add(Right);
		UQuarelCircleMenuWidget* Menu = MakeMenu(Specs);
		// Shown at once first, so the hide starts from a fully open ring and runs for its whole
		// length.
		Menu->ShowButtons(true, false);
		Menu->ShowButtons(false, true);
		// Stops 0.05 s before the expected end, and the tick after it goes 0.05 s beyond, which
		// pins the duration from both sides.
		FWidgetInput::Tick(Menu, Case.Duration - 0.05f);
		EXPECT_EQ(Ring(Menu), ESlateVisibility::HitTestInvisible) << Case.Buttons << " buttons";
		FWidgetInput::Tick(Menu, 0.1f);
		EXPECT_EQ(Ring(Menu), ESlateVisibility::Collapsed) << Case.Buttons << " buttons";
	}
	// Showing: the sectors cannot be hovered until the animation is over.
	UQuarelCircleMenuWidget* Menu = MakeMenu({Right, Right, Right, Right});
	Menu->ShowButtons(true, true);
	// 0.65 s is still within the 0.7 s of four buttons; the next tick takes it to 0.75 s.
	FWidgetInput::Tick(Menu, 0.65f);
	EXPECT_EQ(HoverAt(Menu, MenuCentre + FVector2D(180.0f, 0.0f)), -1);
	FWidgetInput::Tick(Menu, 0.1f);
	// All four sectors lie on top of each other, so the lowest index is the one hovered.
	EXPECT_EQ(HoverAt(Menu, MenuCentre + FVector2D(180.0f, 0.0f)), 0);
}

TEST_F(CircleMenuTest, HidingMidShowReversesFromTheCurrentScales)
{
	const FButtonSpec Right{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false};
	UQuarelCircleMenuWidget* Menu = MakeMenu({Right, Right, Right, Right});
	Menu->ShowButtons(true, true);
	FWidgetInput::Tick(Menu, 0.3f);
	TArray<float> Before;
	// The scales halfway through the show, to be matched by the first moment of the hide.
	for (const TSharedPtr<FCircleMenuButton>& Button : Menu->GetButtons()) Before.Add(Button->SectorBorder->GetRenderTransform().Scale.X);
	// 0.3 s into 0.7 s of showing, the hide starts 0.4 s into its own 0.7 s.
	Menu->ShowButtons(false, true);
	// A very short tick makes the hide set its own scales, with almost no movement of its own.
	FWidgetInput::Tick(Menu, 0.001f);
	for (int32 I = 0; I < 4; ++I)
		EXPECT_NEAR(Menu->GetButtons()[I]->SectorBorder->GetRenderTransform().Scale.X, Before[I], 0.05f) << "sector " << I << " jumps";
	// The hide has now reached 0.4 + 0.001 + 0.25 = 0.651 s of its 0.7, so the ring is still
	// there; the next 0.1 s ends it. A hide that began at zero would then stand at only 0.351 s
	// and the ring would still be shown.
	FWidgetInput::Tick(Menu, 0.25f);
	EXPECT_EQ(Ring(Menu), ESlateVisibility::HitTestInvisible);
	FWidgetInput::Tick(Menu, 0.1f);
	EXPECT_EQ(Ring(Menu), ESlateVisibility::Collapsed);
}

TEST_F(CircleMenuTest, TogglesOnlyExistingToggleButtons)
{
	UClass* Class = StaticLoadClass(UQuarelCircleMenuWidget::StaticClass(), nullptr, TEXT("/Game/QuarelGUI/QuarelCircleMenuUI"));
	// Made without MakeMenu and not yet on screen, so that the toggles are set on bare records
	// before any sector exists.
	UQuarelCircleMenuWidget* Menu = CreateWidget<UQuarelCircleMenuWidget>(Controller(), Class);
	Menu->CreateCircleButton(0, TEXT("Fly View"), true);
	// Index 2 without an index 1 leaves an empty entry between them, so the array has three
	// entries for two buttons.
	Menu->CreateCircleButton(2, TEXT("Help"), false);
	struct FCase
	{
		int32 Index;
		bool bActive;
	};
	// 1 is a hole, 2 does not toggle, -1 and 3 hold nothing.
	const FCase Cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}, {3, false}};
	for (const FCase& Case : Cases)
	{
		// Every index is asked to turn on, and only the existing toggle button does; the others
		// have to be ignored without a fault.
		Menu->SetToggleButton(Case.Index, true);
		EXPECT_EQ(Menu->IsButtonActive(Case.Index), Case.bActive) << "index " << Case.Index;
	}
	// Still 3 after the call with index 3: setting a toggle never makes the array grow.
	EXPECT_EQ(Menu->GetButtons().Num(), 3);
	EXPECT_EQ(Menu->GetButtons()[0]->Index, 0);
	EXPECT_EQ(Menu->GetButtons()[0]->Label, FString(TEXT("Fly View")));

	// Constructed with the hole: the recorded toggle is applied, the hole skipped.
	Menu->GetButtons()[0]->ToggledIcon = NewObject<UTexture2D>(Menu);
	// Only now is the menu constructed. The toggle set earlier has to show in the icon, and the
	// ring must start collapsed.
	Menu->AddToViewport();
	EXPECT_EQ(Menu->GetButtons()[0]->IconImage->GetBrush().GetResourceObject(), Menu->GetButtons()[0]->ToggledIcon);
	EXPECT_EQ(Ring(Menu), ESlateVisibility::Collapsed);

	// A new record at an index replaces the one there, toggled off.
	Menu->CreateCircleButton(0, TEXT("Fly View"), true);
	EXPECT_FALSE(Menu->IsButtonActive(0));
	// A negative index creates no record and returns null.
	EXPECT_EQ(Menu->CreateCircleButton(-1, TEXT("none"), true), nullptr);
}

TEST_F(CircleMenuTest, TheLayoutPlacesTheMenuItsRingAndItsLogoBeforeTheRingWasEverShown)
{
	UQuarelCircleMenuWidget* Menu = MakeMenu({{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false}});
	UWidget* Ring = Menu->GetWidgetFromName(TEXT("CircleOverlayBorder"));
	UWidget* Sectors = Menu->GetWidgetFromName(TEXT("CircleButtonsOverlay"));
	UWidget* Logo = Menu->GetWidgetFromName(TEXT("CircleLogoBorder"));
	EXPECT_EQ(Sectors->GetParent(), Ring);
	// (1920 - 600) / 2 = 660 and (1080 - 600) / 2 = 240. The logo's corner is the centre less its
	// radius: (960 - 60, 540 - 60) = (900, 480).
	EXPECT_EQ(Menu->GetCachedGeometry().GetAbsolutePosition(), FVector2D(660.0f, 240.0f));
	EXPECT_EQ(Logo->GetCachedGeometry().GetAbsolutePosition(), FVector2D(900.0f, 480.0f));
	EXPECT_EQ(Logo->GetCachedGeometry().GetAbsoluteSize(), FVector2D(120.0f, 120.0f));
	// The collapsed ring's sectors still have their place, so the logo disc can be tested.
	EXPECT_EQ(Ring->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Sectors->GetCachedGeometry().GetAbsoluteSize(), FVector2D(600.0f, 600.0f));
	// 90 px is beyond the 60 px logo but still counts, while 120 px does not: with the ring
	// collapsed, the disc that takes hits ends somewhere between the two.
	EXPECT_TRUE(Menu->IsValidHit(MenuCentre + FVector2D(0.3f * RingRadius, 0.0f)));
	EXPECT_FALSE(Menu->IsValidHit(MenuCentre + FVector2D(0.4f * RingRadius, 0.0f)));
	EXPECT_EQ(FWidgetWindow::ForViewport(World())->GetWidgetAt(MenuCentre + FVector2D(0.4f * RingRadius, 0.0f)), Menu)
		<< "the parts take no hits: the menu tests by geometry";
}

namespace
{
// The pixels a paint record changes in a viewport-sized picture that starts as zeros.
struct FPixelBounds
{
	// Bounds are inclusive. The start values lie outside any picture, so the first Add replaces
	// all four, and an X1 of -1 means that nothing was added.
	int32 X0 = 1 << 30, Y0 = 1 << 30, X1 = -1, Y1 = -1;
	bool operator==(const FPixelBounds& O) const { return X0 == O.X0 && Y0 == O.Y0 && X1 == O.X1 && Y1 == O.Y1; }
	void Add(int32 X, int32 Y)
	{
		X0 = std::min(X0, X);
		Y0 = std::min(Y0, Y);
		X1 = std::max(X1, X);
		Y1 = std::max(Y1, Y);
	}
};

// Draws the list into a transparent buffer and takes in each pixel with any channel changed.
// Looking at alpha as well lets opaque black count as drawn.
FPixelBounds DrawnBounds(const FSlateWindowElementList& List, int32 Width, int32 Height)
{
	std::vector<uint8> Rgba(static_cast<size_t>(Width) * Height * 4, 0);
	FSlatePaintRasterizer::Draw(List, Rgba.data(), Width, Height, Width * 4);
	FPixelBounds Bounds;
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			const uint8* P = &Rgba[(static_cast<size_t>(Y) * Width + X) * 4];
			if (P[0] || P[1] || P[2] || P[3]) Bounds.Add(X, Y);
		}
	}
	return Bounds;
}

// The pixels whose centres lie in the element's rectangle and clip.
FPixelBounds RecordBounds(const FSlateDrawElement& E, int32 Width, int32 Height)
{
	// Pixel i has its centre at i + 0.5, so ceil(Edge - 0.5) is the first pixel whose centre is at
	// or past the edge: 10.5 gives 10 and 10.6 gives 11. Used on the far edge it gives the first
	// pixel outside, hence the - 1 below.
	const auto First = [](float Edge, int32 Limit) { return std::clamp(static_cast<int32>(std::ceil(Edge - 0.5f)), 0, Limit); };
	FPixelBounds Bounds;
	const int32 X0 = First(std::max(E.Position.X, E.ClipMin.X), Width), X1 = First(std::min(E.Position.X + E.Size.X, E.ClipMax.X), Width);
	const int32 Y0 = First(std::max(E.Position.Y, E.ClipMin.Y), Height), Y1 = First(std::min(E.Position.Y + E.Size.Y, E.ClipMax.Y), Height);
	// A rectangle that is clipped away or lies between pixel centres stays empty, and so compares
	// equal to a drawing that changed nothing.
	if (X0 < X1 && Y0 < Y1)
	{
		Bounds.Add(X0, Y0);
		Bounds.Add(X1 - 1, Y1 - 1);
	}
	return Bounds;
}
}

TEST_F(CircleMenuTest, ItsPixelsAreWhereItsPaintRecordPutsThem)
{
	UQuarelCircleMenuWidget* Menu =
		MakeMenu({{FVector2D(0.0f, 1.0f), 0.13f, FVector2D(0.0f, 0.0f), false}, {FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), true}});
	Menu->ShowButtons(true, false);
	HoverAt(Menu, MenuCentre + FVector2D(180.0f, 0.0f));
	ASSERT_EQ(CentreText(Menu), FString(TEXT("button 1")));
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World());
	// Laid out again after the hover, so that the record taken next holds the hovered look and the
	// label.
	Window->LayOut();
	const FSlateWindowElementList& Record = Window->GetPaintRecord();
	const int32 Width = 1920, Height = 1080;
	// Each element alone: a box covers its rectangle exactly (a sector, drawn
	// by its material, stays inside it), a text stays inside its box.
	TArray<FString> SectorNames;
	for (const TSharedPtr<FCircleMenuButton>& Button : Menu->GetButtons()) SectorNames.Add(Button->SectorBorder->GetPaintName());
	int32 Boxes = 0, Sectors = 0, Texts = 0;
	FPixelBounds All;
	for (const FSlateDrawElement& Element : Record.Elements)
	{
		// A list of one element keeps its pixels apart from those of whatever lies over or under
		// it.
		FSlateWindowElementList One;
		One.Elements.Add(Element);
		const FPixelBounds Drawn = DrawnBounds(One, Width, Height);
		const FPixelBounds Expected = RecordBounds(Element, Width, Height);
		// An element that changes no pixel is not counted, so the totals at the end are of what
		// can be seen.
		if (Drawn.X1 < 0) continue;
		if (SectorNames.Contains(Element.Widget))
		{
			++Sectors;
			EXPECT_GE(Drawn.X0, Expected.X0) << *Element.Widget;
			EXPECT_GE(Drawn.Y0, Expected.Y0) << *Element.Widget;
			EXPECT_LE(Drawn.X1, Expected.X1) << *Element.Widget;
			EXPECT_LE(Drawn.Y1, Expected.Y1) << *Element.Widget;
		}
		else if (Element.Kind == ESlateDrawElementKind::Box)
		{
			++Boxes;
			// A plain box has to fill its rectangle to the pixel; sectors and letters are only
			// held within theirs.
			EXPECT_TRUE(Drawn == Expected) << *Element.Widget;
		}
		else
		{
			++Texts;
			EXPECT_GE(Drawn.X0, Expected.X0) << *Element.Text;
			EXPECT_GE(Drawn.Y0, Expected.Y0) << *Element.Text;
			EXPECT_LE(Drawn.X1, Expected.X1) << *Element.Text;
			EXPECT_LE(Drawn.Y1, Expected.Y1) << *Element.Text;
			EXPECT_GT(Drawn.X1 - Drawn.X0, 40) << "the whole label: " << *Element.Text;
		}
		// Two opposite corners are enough to stretch the union over the element's whole extent.
		All.Add(Drawn.X0, Drawn.Y0);
		All.Add(Drawn.X1, Drawn.Y1);
	}
	EXPECT_EQ(Sectors, 2);
	EXPECT_EQ(Boxes, 3) << "the icons and the label's backing: the logo gives way to the hovered button's name";
	EXPECT_EQ(Texts, 1) << "the hovered button's name";
	// Together: the menu's 600 by 600 square about the viewport's centre holds it all.
	EXPECT_TRUE(DrawnBounds(Record, Width, Height) == All);
	EXPECT_GE(All.X0, 660);
	EXPECT_GE(All.Y0, 240);
	// 660 + 600 - 1 = 1259 and 240 + 600 - 1 = 839 are the last column and row of the menu's
	// square.
	EXPECT_LE(All.X1, 1259);
	EXPECT_LE(All.Y1, 839);
}

namespace
{
// A colour as the painter leaves it over zeros (straight alpha "over").
std::vector<uint8> OverZeros(const FColor& C)
{
	// Adding 127 before dividing by 255 rounds to the nearest value: 20 at alpha 170 gives (3400 +
	// 127) / 255 = 13. The alpha itself is kept, as there is nothing under it.
	const auto Times = [&C](uint32 V) { return static_cast<uint8>((V * C.A + 127) / 255); };
	return {Times(C.R), Times(C.G), Times(C.B), C.A};
}

// The record's elements of one widget drawn alone over zeros.
std::vector<uint8> DrawnAlone(const FSlateWindowElementList& Record, const FString& Widget, int32 Width, int32 Height)
{
	// Elements are matched by the widget's paint name, and their order in the record is kept.
	FSlateWindowElementList Own;
	for (const FSlateDrawElement& Element : Record.Elements)
		if (Element.Widget == Widget) Own.Elements.Add(Element);
	std::vector<uint8> Rgba(static_cast<size_t>(Width) * Height * 4, 0);
	FSlatePaintRasterizer::Draw(Own, Rgba.data(), Width, Height, Width * 4);
	return Rgba;
}

std::vector<uint8> At(const std::vector<uint8>& Rgba, int32 Width, const FVector2D& P)
{
	// Takes the pixel that contains P, so a point at a pixel's centre cannot slip into its
	// neighbour. P must lie inside the picture, as nothing is clamped.
	const size_t Index = (static_cast<size_t>(std::floor(P.Y)) * Width + static_cast<size_t>(std::floor(P.X))) * 4;
	return {Rgba.begin() + Index, Rgba.begin() + Index + 4};
}
}

TEST_F(CircleMenuTest, EachSectorIsPaintedWhereTheHitTestGivesItsButtonAndTheHoveredOneIsOutlined)
{
	// Up from an apex 30 px above the centre, right from the centre, down-left.
	UQuarelCircleMenuWidget* Menu = MakeMenu({{FVector2D(0.0f, 1.0f), 0.13f, FVector2D(0.0f, -0.05f), false},
		{FVector2D(1.0f, 0.0f), 0.13f, FVector2D(0.0f, 0.0f), false}, {FVector2D(-0.6f, -0.8f), 0.2f, FVector2D(0.0f, 0.0f), false}});
	Menu->ShowButtons(true, false);
	// The right-hand sector is hovered before painting, so one picture holds both the hovered look
	// and the look at rest.
	ASSERT_EQ(HoverAt(Menu, MenuCentre + FVector2D(180.0f, 0.0f)), 1);
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World());
	Window->LayOut();
	const int32 Width = 1920, Height = 1080;
	// One buffer for each sector, copied now. The sweep further down moves the hover about, and
	// these pictures do not change with it.
	std::vector<std::vector<uint8>> Drawn;
	for (const TSharedPtr<FCircleMenuButton>& Button : Menu->GetButtons())
		Drawn.push_back(DrawnAlone(Window->GetPaintRecord(), Button->SectorBorder->GetPaintName(), Width, Height));

	const std::vector<uint8> Clear{0, 0, 0, 0};
	const std::vector<uint8> Normal = OverZeros(FLinearColor(1.0f, 1.0f, 1.0f, 0.45f).ToFColor(true));
	const std::vector<uint8> Hovered = OverZeros(FLinearColor(1.0f, 1.0f, 1.0f, 0.7f).ToFColor(true));
	const std::vector<uint8> Outline = OverZeros(FLinearColor(0.0f, 0.675116f, 1.0f, 1.0f).ToFColor(true));
	// The sector look's dark rim at rest (BrushMaterialLooks.h).
	const std::vector<uint8> Rim = OverZeros(FColor(20, 22, 26, 170));
	// Expected refers to one of the colours above, which outlive the table.
	struct FCase
	{
		const char* Name;
		int32 Sector;
		FVector2D Pixel;
		const std::vector<uint8>& Expected;
	};
	// The 0.5 puts a point at a pixel's centre. With edges at 285 and 111 px, 0.945 R is 283.5 px,
	// inside the rim, and 279 px is already past it; 284 and 112.5 px are on the hovered outline.
	// Its side is tried at 29 degrees from its direction, within half a degree or so of the edge.
	// The down-left direction (-0.6, -0.8) is 36.87 degrees beyond straight down.
	const FCase Cases[] = {
		{"the up sector's centre", 0, MenuCentre + FVector2D(0.5f, -0.66f * RingRadius), Normal},
		{"near its outer edge, not hovered: the dark rim, no outline", 0, MenuCentre + FVector2D(0.5f, -0.945f * RingRadius), Rim},
		{"past the rim", 0, MenuCentre + FVector2D(0.5f, -0.93f * RingRadius), Normal},
		{"between the ring and the centre", 0, MenuCentre + FVector2D(0.5f, -0.3f * RingRadius), Clear},
		{"outside the ring", 0, MenuCentre + FVector2D(0.5f, -0.96f * RingRadius), Clear},
		{"beside the cone", 0, Polar(MenuCentre, 0.66f * RingRadius, 40.0f), Clear},
		{"the hovered sector's centre", 1, MenuCentre + FVector2D(0.66f * RingRadius, 0.5f), Hovered},
		{"its outer arc", 1, MenuCentre + FVector2D(0.95f * RingRadius - 1.0f, 0.5f), Outline},
		{"its inner arc", 1, MenuCentre + FVector2D(0.37f * RingRadius + 1.5f, 0.5f), Outline},
		{"its side", 1, Polar(MenuCentre, 0.66f * RingRadius, 90.0f - 29.0f), Outline},
		{"the down-left sector's centre", 2, Polar(MenuCentre, 0.66f * RingRadius, 180.0f + 36.87f), Normal},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(At(Drawn[Case.Sector], Width, Case.Pixel), Case.Expected) << Case.Name;

	// Across the whole menu, a sector covers exactly the pixels whose centres
	// the hit test gives to its button.
	int32 Covered = 0;
	// Steps of 9 px give 67 by 67 points over the menu's square, enough to meet the edges at many
	// angles without trying every pixel.
	for (int32 Y = 245; Y < 840; Y += 9)
	{
		for (int32 X = 665; X < 1260; X += 9)
		{
			const FVector2D Centre(static_cast<float>(X) + 0.5f, static_cast<float>(Y) + 0.5f);
			const int32 Hit = HoverAt(Menu, Centre);
			for (int32 Sector = 0; Sector < 3; ++Sector)
			{
				const bool bPainted = At(Drawn[Sector], Width, Centre)[3] != 0;
				// A miss gives -1, which equals no sector, so there all three have to be
				// unpainted. Comparing both ways catches paint without a hit and a hit without
				// paint.
				EXPECT_EQ(bPainted, Hit == Sector) << "sector " << Sector << " at " << X << ", " << Y;
				Covered += bPainted;
			}
		}
	}
	// Without this the sweep would also pass if nothing were painted and nothing were ever hit.
	EXPECT_GT(Covered, 300);
}

// Takes over MakeMenu, HoverAt and the teardown, and adds a viewport size as its parameter. The
// tests written for CircleMenuTest are not run again for it.
class GeneralMenuPictureTest : public CircleMenuTest, public ::testing::WithParamInterface<FViewportCase>
{
};

// The general menu of desktop mode as a person sees it over a white floor:
// every sector stands apart from the floor, every icon is a glyph (light and
// dark pixels in its rectangle, not a flat square), and the hovered button's
// name sits on its dark backing in the middle of the menu.
TEST_P(GeneralMenuPictureTest, IconsAreGlyphsAndTheHoveredLabelSitsInTheCentreOverAWhiteFloor)
{
	GEngine->GameViewport->SetViewportSize(GetParam().Size);
	Controller()->SetNavigationType(ENavigationMode::eDesktop, FVector::ZeroVector, FQuat::Identity);
	UQuarelCircleMenuWidget* Menu = HUD()->GetGeneralCircleMenu();
	ASSERT_TRUE(Menu);
	// The HUD made this menu and not MakeMenu, so it is added by hand for TearDown to end its
	// animations too.
	Menus.Add(Menu);
	HUD()->GetDesktopWidget()->ShowCircleMenu(true);
	// The ring's show animation runs its course.
	FWidgetInput::Tick(Menu, 5.0f);
	FWidgetWindow::ForViewport(World())->LayOut();

	const UWidget* Overlay = Menu->GetWidgetFromName(TEXT("CircleButtonsOverlay"));
	const FVector2D Centre = WidgetCentre(*Overlay);
	// Half the laid-out width, 300 in a 600 px menu. All distances below are fractions of it, so
	// they hold at every viewport size.
	const float Radius = Overlay->GetCachedGeometry().GetAbsoluteSize().X * 0.5f;
	EXPECT_NEAR(Centre.X, GetParam().Size.X * 0.5f, 1.0f);
	EXPECT_NEAR(Centre.Y, GetParam().Size.Y * 0.5f, 1.0f);

	// The walking view's sector, straight up, hovered.
	const TSharedPtr<FCircleMenuButton> Walk = Menu->GetButtons()[1];
	// 0.7 of the radius is well inside the ring's 0.37 to 0.95. The hover comes before the
	// picture, which has to show the label.
	ASSERT_EQ(HoverAt(Menu, Centre + FVector2D(0.0f, -0.7f * Radius)), 1);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);

	for (const TSharedPtr<FCircleMenuButton>& Button : Menu->GetButtons())
	{
		// The menu's list can have empty entries where no button was created.
		if (!Button.IsValid()) continue;
		const FRectPixels Icon = FRectPixels::Of(Picture, *Button->IconImage);
		EXPECT_GT(Icon.All, 2000) << *Button->Label;
		// At least 5 percent light and 2 percent dark pixels make a glyph with a rim, while the
		// limit of one half on dark ones rules out a filled square.
		EXPECT_GT(Icon.Light, Icon.All / 20) << *Button->Label << ": the glyph";
		EXPECT_GT(Icon.Dark, Icon.All / 50) << *Button->Label << ": its rim";
		EXPECT_LT(Icon.Dark, Icon.All / 2) << *Button->Label << ": not a dark square";
		// The icon sits in its sector, 230 layout pixels out along its direction.
		const FVector2D Expected = Centre + FVector2D(Button->Direction.X, -Button->Direction.Y) * (230.0f / 300.0f * Radius);
		EXPECT_NEAR(WidgetCentre(*Button->IconImage).X, Expected.X, 1.0f) << *Button->Label;
		EXPECT_NEAR(WidgetCentre(*Button->IconImage).Y, Expected.Y, 1.0f) << *Button->Label;
		// Its sector's outer edge is drawn dark on the white floor (the hovered
		// one is outlined instead).
		if (Button == Walk) continue;
		const FVector2D Out(Button->Direction.X, -Button->Direction.Y);
		int32 Darkest = 255;
		// Walks outwards over the last part of the sector and keeps the darkest value, so the rim
		// need not fall on one exact pixel at each size. The limit is a little over 0.95 so that
		// summed float steps do not drop the last sample.
		for (float R = 0.93f; R <= 0.951f; R += 0.002f) Darkest = std::min(Darkest, Picture.Brightness(Centre + Out * (R * Radius)));
		EXPECT_LE(Darkest, 150) << *Button->Label << ": the sector's rim";
	}

	const UWidget* Backing = Menu->GetWidgetFromName(TEXT("CircleTextBacking"));
	ASSERT_TRUE(Backing);
	EXPECT_EQ(CentreText(Menu), Walk->Label);
	EXPECT_NE(Backing->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_NEAR(WidgetCentre(*Backing).X, Centre.X, 1.0f);
	EXPECT_NEAR(WidgetCentre(*Backing).Y, Centre.Y, 1.0f);
	const FRectPixels Label = FRectPixels::Of(Picture, *Backing);
	EXPECT_GT(Label.Dark, Label.All / 2) << "the backing";
	EXPECT_GT(Label.Light, 30) << "the label's letters";
	// The hole's radius is 0.37 of the ring's, so its diameter is 0.74 of it, or 222 px at a
	// radius of 300.
	EXPECT_LT(Backing->GetCachedGeometry().GetAbsoluteSize().X, 0.74f * Radius) << "inside the ring's hole";

	// Nothing hovered: the logo is back and the label with its backing gone.
	HoverAt(Menu, Centre);
	EXPECT_EQ(Backing->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(CentreText(Menu), FString());
}

INSTANTIATE_TEST_SUITE_P(Viewports, GeneralMenuPictureTest, ScreenSizes(), ScreenSizeName);

// A logo that is a button lights up in the highlight colour while the
// pointer rests on it, and is white again once it leaves.
TEST_F(CircleMenuTest, AHoveredLogoButtonIsTintedWithTheHighlight)
{
	UQuarelCircleMenuWidget* Menu = MakeMenu({{FVector2D(0.0f, 1.0f), 0.13f, FVector2D(0.0f, 0.0f), false}}, true);
	Menu->ShowButtons(true, false);
	const UWidget* Logo = Menu->GetWidgetFromName(TEXT("CircleLogoBorder"));
	ASSERT_TRUE(Logo);
	// The glyph's brightest pixels: how blue they are against red.
	const auto Blueness = [&] {
		const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::Black);
		const FGeometry& G = Logo->GetCachedGeometry();
		// Starts below zero, so that even a black first pixel is taken and Blue is always set from
		// a real one.
		int32 Best = -1, Blue = 0;
		for (int32 Y = static_cast<int32>(G.GetAbsolutePosition().Y); Y < static_cast<int32>(G.GetAbsolutePosition().Y + G.GetAbsoluteSize().Y); ++Y)
		{
			for (int32 X = static_cast<int32>(G.GetAbsolutePosition().X); X < static_cast<int32>(G.GetAbsolutePosition().X + G.GetAbsoluteSize().X);
				 ++X)
			{
				const uint8* P = &Picture.Rgba[(static_cast<size_t>(Y) * Picture.Width + X) * 4];
				// Only a strictly brighter pixel takes over, so of equally bright ones the first
				// in reading order decides.
				if (P[0] + P[1] + P[2] <= Best) continue;
				Best = P[0] + P[1] + P[2];
				// White has as much blue as red and gives about 0. The highlight has full blue and
				// no red, so a tinted glyph comes out far above the 150 asked for below.
				Blue = P[2] - P[0];
			}
		}
		return Blue;
	};
	EXPECT_LT(std::abs(Blueness()), 10) << "white at rest";
	// -2 is the logo, which can be hovered here because the menu was made with the logo as a
	// button.
	ASSERT_EQ(HoverAt(Menu, MenuCentre), -2);
	EXPECT_GT(Blueness(), 150) << "the highlight";
	HoverAt(Menu, MenuCentre + FVector2D(0.0f, -0.66f * RingRadius));
	EXPECT_LT(std::abs(Blueness()), 10) << "white again";
}
