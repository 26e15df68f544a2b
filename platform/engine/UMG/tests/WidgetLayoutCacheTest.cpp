// A window keeps its last layout while nothing that layout reads changes.
// After a change of any kind its next pass matches a window that lays the
// same widgets out for the first time: every widget's geometry, the paint
// record and the widget under each point.
#include "Blueprint/WidgetWindow.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace
{
// Counts its paints and the reads of its layout inputs: a window that keeps
// its layout paints nothing again, and reads nothing while told of no change.
class UCountingImage : public UImage
{
	GENERATED_BODY(UCountingImage, UImage)

public:
	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override
	{
		++Paints;
		UImage::Paint(MyGeometry, OutElements, Layer);
	}
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override
	{
		++Reads;
		UImage::AddLayoutInputs(Inputs);
	}
	// Mutable because the overrides that count are const.
	mutable int32 Paints = 0;
	mutable int32 Reads = 0;
};
DEFINE_UCLASS(UCountingImage)

// Public: the cases of a table change it from outside.
class WidgetLayoutCacheTest : public ::testing::Test
{
public:
	// The table test also calls this between its cases, so everything is built anew here. Entries,
	// Texts and All are only appended to and must be empty on entry.
	void SetUp() override
	{
		World = NewObject<UWorld>(GetTransientPackage(), TEXT("CacheWorld"));
		Widget = CreateWidget<UUserWidget>(World);
		UOverlay* Root = Cast<UOverlay>(Widget->GetRootWidget());
		Box = Make<UScrollBox>(TEXT("Box"));
		UOverlaySlot* BoxSlot = Root->AddChildToOverlay(Box);
		BoxSlot->SetHorizontalAlignment(HAlign_Fill);
		BoxSlot->SetVerticalAlignment(VAlign_Fill);
		// In the 400 by 300 window this leaves the box 300 - 40 - 10 = 250 high against 5 x 60 =
		// 300 of entries, so the scroll case has somewhere to scroll.
		BoxSlot->SetPadding(FMargin(10.0f, 40.0f, 10.0f, 10.0f));
		for (int32 Index = 0; Index < 5; ++Index)
		{
			UButton* Entry = Make<UButton>(*FString::Printf(TEXT("Entry%d"), Index));
			// Taller together than the box: it scrolls.
			Entry->SetDesiredSizeOverride(FVector2D(0.0f, 60.0f));
			// Each button state gets a tint of its own, so that hovering, pressing or disabling an
			// entry shows in the paint record.
			FButtonStyle Style;
			for (FSlateBrush* Brush : {&Style.Normal, &Style.Hovered, &Style.Pressed, &Style.Disabled})
				Brush->TintColor = FSlateColor(FLinearColor(0.1f * static_cast<float>(Brush - &Style.Normal), 0.5f, 0.5f, 1.0f));
			Entry->SetStyle(Style);
			UTextBlock* Text = Make<UTextBlock>(*FString::Printf(TEXT("Text%d"), Index));
			Text->SetText(FText::FromString(FString::Printf(TEXT("Entry %d"), Index)));
			Entry->AddChild(Text);
			Box->AddChild(Entry);
			Entries.Add(Entry);
			Texts.Add(Text);
		}
		Picture = Make<UCountingImage>(TEXT("Picture"));
		FSlateBrush Brush;
		Brush.ImageSize = FVector2D(50.0f, 20.0f);
		// The paint record carries the name of a brush's resource, so the texture is given one
		// that a case can change.
		Brush.SetResourceObject(NewObject<UTexture2D>(Widget, UTexture2D::StaticClass(), FName(TEXT("Icon"))));
		Picture->SetBrush(Brush);
		Root->AddChildToOverlay(Picture);
		Window = FWidgetWindow::ForWidget(Widget);
		Window->SetSize(FVector2D(400.0f, 300.0f));
	}
	void TearDown() override
	{
		World->MarkPendingKill();
		CollectGarbage();
	}
	template <typename T>
	T* Make(const TCHAR* Name)
	{
		T* Made = Widget->WidgetTree->ConstructWidget<T>(T::StaticClass(), FName(Name));
		// Result walks this list, so a widget made any other way, such as the root overlay, has no
		// geometry line there.
		All.Add(Made);
		return Made;
	}

	// What a pass of Laid leaves, floats exact: each widget's geometry, the
	// paint record and the widget under points 5 apart.
	std::string Result(const FWidgetWindow& Laid) const
	{
		std::ostringstream Out;
		Out << std::hexfloat;
		// Geometry is read from the widgets, not from Laid, so it belongs to whichever window laid
		// them out last. Call this straight after Laid's own pass, before another window lays out
		// the same widgets.
		for (const UWidget* Each : All)
		{
			const FGeometry& G = Each->GetCachedGeometry();
			Out << TCHAR_TO_UTF8(*Each->GetName()) << ' ' << G.GetAbsolutePosition().X << ' ' << G.GetAbsolutePosition().Y << ' '
				<< G.GetAbsoluteSize().X << ' ' << G.GetAbsoluteSize().Y << ' ' << G.GetLocalSize().X << ' ' << G.GetLocalSize().Y << ' '
				<< G.GetLayoutScale() << ' ' << Each->GetDesiredSize().X << ' ' << Each->GetDesiredSize().Y << '\n';
		}
		for (const FSlateDrawElement& E : Laid.GetPaintRecord().Elements)
		{
			Out << static_cast<int>(E.Kind) << ' ' << E.Layer << ' ' << TCHAR_TO_UTF8(*E.Widget) << ' ' << E.Position.X << ' ' << E.Position.Y << ' '
				<< E.Size.X << ' ' << E.Size.Y << ' ' << TCHAR_TO_UTF8(*E.Resource) << ' ' << E.Tint.R << ' ' << E.Tint.G << ' ' << E.Tint.B << ' '
				<< E.Tint.A << ' ' << TCHAR_TO_UTF8(*E.Text) << '\n';
		}
		// The grid has 81 by 61 points and includes the far edges. It stays this size when a case
		// shrinks the window, so points outside the window are compared too.
		for (float Y = 0.0f; Y <= 300.0f; Y += 5.0f)
		{
			for (float X = 0.0f; X <= 400.0f; X += 5.0f)
			{
				const UWidget* Hit = Laid.GetWidgetAt(FVector2D(X, Y));
				Out << (Hit ? TCHAR_TO_UTF8(*Hit->GetName()) : "-") << ' ';
			}
		}
		return Out.str();
	}

	UWorld* World = nullptr;
	UUserWidget* Widget = nullptr;
	UScrollBox* Box = nullptr;
	UCountingImage* Picture = nullptr;
	TArray<UButton*> Entries;
	TArray<UTextBlock*> Texts;
	TArray<UWidget*> All;
	FWidgetWindow* Window = nullptr;
};
}

TEST_F(WidgetLayoutCacheTest, NothingChangesWithoutAChangeAndNothingIsPaintedAgain)
{
	Window->LayOut();
	const std::string First = Result(*Window);
	const int32 Paints = Picture->Paints;
	// Setting what is already set is no change.
	Texts[0]->SetText(Texts[0]->GetText());
	// The setters run but leave the values as they were, so neither the pass nor the tick below
	// may paint again.
	Entries[0]->SetVisibility(Entries[0]->GetVisibility());
	Window->LayOut();
	Window->Tick(0.1f);
	EXPECT_EQ(Result(*Window), First);
	EXPECT_EQ(Picture->Paints, Paints);
}

TEST_F(WidgetLayoutCacheTest, UntoldOfAChangeAWindowReadsNoWidgetAndAChangeUndoneRepaintsNothing)
{
	Window->LayOut();
	const std::string First = Result(*Window);
	const int32 Paints = Picture->Paints, Reads = Picture->Reads;
	// A tick may lay out as well, so idle frames are held to the same rule as a direct pass.
	for (int32 Frame = 0; Frame < 5; ++Frame) Window->Tick(0.1f);
	Texts[0]->SetText(Texts[0]->GetText());
	Picture->SetColorAndOpacity(Picture->GetColorAndOpacity());
	Window->LayOut();
	EXPECT_EQ(Picture->Reads, Reads) << "nothing changed, nothing read";
	// Changed and changed back: read again, and found the same.
	const FMargin Padding = Entries[1]->Slot->GetPadding();
	// Both calls count as changes, so the next pass has to read the inputs again; it then finds
	// them equal to those of the kept layout.
	Entries[1]->Slot->SetPadding(FMargin(3.0f));
	Entries[1]->Slot->SetPadding(Padding);
	Window->LayOut();
	// One read for two changes: they are gathered up by the next pass instead of each causing a
	// read.
	EXPECT_EQ(Picture->Reads, Reads + 1);
	EXPECT_EQ(Picture->Paints, Paints);
	EXPECT_EQ(Result(*Window), First);
	// -0 is not 0 to a layout pass.
	Entries[1]->Slot->SetPadding(FMargin(-0.0f, 0.0f, 0.0f, 0.0f));
	// In C++ -0.0f == 0.0f is true, so a plain comparison in the setter or the window would miss
	// this change. The further read shows that the window was told of it.
	Window->LayOut();
	EXPECT_EQ(Picture->Reads, Reads + 2);
}

TEST_F(WidgetLayoutCacheTest, EveryKindOfChangeIsSeenAndLaidOutAsAFreshWindowWould)
{
	struct FCase
	{
		const char* Name;
		// The fixture is passed in because SetUp replaces its widgets for each case, so a change
		// must look them up when it runs, not when the table is built.
		std::function<void(WidgetLayoutCacheTest&)> Change;
		// False where the change is undone by the pass itself.
		bool bVisible = true;
	};
	const FCase Cases[] = {
		{"slot padding", [](WidgetLayoutCacheTest& T) { T.Entries[2]->Slot->SetPadding(FMargin(0.0f, 5.0f, 0.0f, 0.0f)); }},
		{"slot alignment", [](WidgetLayoutCacheTest& T) { T.Picture->Slot->SetHorizontalAlignment(HAlign_Right); }},
		{"visibility", [](WidgetLayoutCacheTest& T) { T.Entries[1]->SetVisibility(ESlateVisibility::Collapsed); }},
		{"text", [](WidgetLayoutCacheTest& T) { T.Texts[3]->SetText(FText::FromString(TEXT("A much longer entry"))); }},
		{"font size", [](WidgetLayoutCacheTest& T) { T.Texts[0]->SetFont(FSlateFontInfo{40}); }},
		{"brush size",
			[](WidgetLayoutCacheTest& T) {
				// Starting from the present brush keeps its texture and tint, so that the size is
				// the one thing that changes.
				FSlateBrush Brush = T.Picture->GetBrush();
				Brush.ImageSize = FVector2D(80.0f, 30.0f);
				T.Picture->SetBrush(Brush);
			}},
		{"brush tint", [](WidgetLayoutCacheTest& T) { T.Picture->SetBrushTintColor(FSlateColor(FLinearColor(0.0f, 1.0f, 0.0f, 1.0f))); }},
		{"tint", [](WidgetLayoutCacheTest& T) { T.Picture->SetColorAndOpacity(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)); }},
		{"button style", [](WidgetLayoutCacheTest& T) { T.Entries[4]->SetStyle(FButtonStyle()); }},
		{"button pressed",
			[](WidgetLayoutCacheTest& T) {
				// The point is one unit inside the entry's corner, taken from the geometry of the
				// pass before the change. The button is never released, so the pressed look lasts
				// into the compared pass.
				T.Window->MouseButtonDown(T.Entries[0]->GetCachedGeometry().GetAbsolutePosition() + FVector2D(1.0f, 1.0f));
			}},
		{"render transform", [](WidgetLayoutCacheTest& T) { T.Entries[0]->SetRenderTranslation(FVector2D(7.0f, 3.0f)); }},
		{"scroll offset", [](WidgetLayoutCacheTest& T) { T.Box->SetScrollOffset(30.0f); }},
		{"window size", [](WidgetLayoutCacheTest& T) { T.Window->SetSize(FVector2D(300.0f, 200.0f)); }},
		{"child added",
			[](WidgetLayoutCacheTest& T) {
				// Make puts the new widget into All, so its geometry is compared with the fresh
				// window's as well.
				UTextBlock* Added = T.Make<UTextBlock>(TEXT("Added"));
				Added->SetText(FText::FromString(TEXT("Added")));
				T.Box->AddChild(Added);
			}},
		{"child removed", [](WidgetLayoutCacheTest& T) { T.Box->RemoveChildAt(1); }},
		{"child destroyed in its slot", [](WidgetLayoutCacheTest& T) { T.Entries[0]->MarkPendingKill(); }},
		{"disabled", [](WidgetLayoutCacheTest& T) { T.Entries[2]->SetIsEnabled(false); }},
		{"hovered",
			[](WidgetLayoutCacheTest& T) { T.Window->MouseMove(T.Entries[0]->GetCachedGeometry().GetAbsolutePosition() + FVector2D(1.0f, 1.0f)); }},
		{"element renamed", [](WidgetLayoutCacheTest& T) { T.Picture->Rename(TEXT("Renamed")); }},
		{"brush resource renamed", [](WidgetLayoutCacheTest& T) { T.Picture->GetBrush().GetResourceObject()->Rename(TEXT("OtherIcon")); }},
		{"brush resource destroyed", [](WidgetLayoutCacheTest& T) { T.Picture->GetBrush().GetResourceObject()->MarkPendingKill(); }},
		{"geometry set from outside",
			[](WidgetLayoutCacheTest& T) { T.Entries[3]->SetCachedGeometry(FGeometry(FVector2D(1.0f, 1.0f), FVector2D(0.0f, 0.0f))); }, false},
	};
	for (const FCase& Case : Cases)
	{
		// The test framework has already run SetUp once, so each round first takes down the world
		// before it. The last world is left to the framework's own TearDown.
		TearDown();
		// The lists still point to widgets of the collected world, and Result would read them.
		Entries.Reset();
		Texts.Reset();
		All.Reset();
		SetUp();
		// This pass gives the window a layout to keep. Without it the pass after the change would
		// be a first one and could not show a change being missed.
		Window->LayOut();
		const std::string Before = Result(*Window);
		Case.Change(*this);
		Window->LayOut();
		const std::string Cached = Result(*Window);
		// This window has no earlier layout to fall back on, so its result is the reference.
		// Cached had to be taken first, since the pass below writes the geometry of the same
		// widgets.
		FWidgetWindow Fresh(Widget, false);
		// Taken from the window, not from the constants in SetUp, because one case changes the
		// size.
		Fresh.SetSize(Window->GetSize());
		Fresh.LayOut();
		EXPECT_EQ(Cached, Result(Fresh)) << Case.Name;
		// Guards against a case whose change does nothing, which would match the fresh window
		// without proving anything. For the geometry set from outside it is the reverse: the pass
		// must put the old geometry back, and a missed change would leave the 1 by 1 geometry in
		// the result.
		EXPECT_EQ(Cached != Before, Case.bVisible) << Case.Name;
	}
}

TEST_F(WidgetLayoutCacheTest, AWidgetAddedToTheViewportIsLaidOut)
{
	FWidgetWindow& Viewport = *FWidgetWindow::ForViewport(World);
	UUserWidget* First = CreateWidget<UUserWidget>(World);
	First->AddToViewport();
	// Laid out with the first widget alone, so that the second one has to undo a layout the window
	// already keeps.
	Viewport.LayOut();
	UUserWidget* Second = CreateWidget<UUserWidget>(World);
	Second->SetDesiredSizeOverride(FVector2D(100.0f, 50.0f));
	Second->SetViewportAlignment(HAlign_Right, VAlign_Bottom);
	Second->AddToViewport(1);
	Viewport.LayOut();
	// The viewport is 1920 by 1080 here: 1920 - 100 = 1820 and 1080 - 50 = 1030 for the bottom
	// right corner.
	EXPECT_EQ(Second->GetCachedGeometry().GetAbsolutePosition(), FVector2D(1820.0f, 1030.0f));
	// The point lies in both widgets, and the one added with the higher order is found.
	EXPECT_EQ(Viewport.GetWidgetAt(FVector2D(1900.0f, 1070.0f)), Second);
	Second->RemoveFromParent();
	Viewport.LayOut();
	// Removing a widget has to be noticed like adding one; with the old layout kept, the removed
	// widget would still be found here.
	EXPECT_EQ(Viewport.GetWidgetAt(FVector2D(1900.0f, 1070.0f)), First);
	First->RemoveFromParent();
}
