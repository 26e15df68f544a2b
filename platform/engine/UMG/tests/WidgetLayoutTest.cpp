// The layout pass: desired sizes, slots' alignment and padding, render
// transforms, the panels' own rules, trees from the content manifest and
// the DPI scale of the viewport.
#include "Blueprint/WidgetBinding.h"
#include "Blueprint/WidgetWindow.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Content/ContentManifest.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Engine/UserInterfaceSettings.h"
#include "Fonts/SlateFont.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "World/World.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{
// Members bound by name: one of the right class, one of another.
class UBoundPanel : public UUserWidget
{
	GENERATED_BODY(UBoundPanel, UUserWidget)

public:
	// Public, so the test reads it directly; the layout has a button of this name, which binding
	// puts here.
	UButton* Ok = nullptr;
	// Animations bind by name like widgets do: this one comes from the manifest's "animations"
	// list, not from "widgets".
	UWidgetAnimation* Opening = nullptr;
	UBorder* GetTitle() const { return Title; }

protected:
	// The layout's "Title" is a text block: the member stays empty.
	UBorder* Title = nullptr;
};
DEFINE_UCLASS(UBoundPanel)
DEFINE_WIDGET_BINDING(UBoundPanel, Ok)
DEFINE_WIDGET_BINDING(UBoundPanel, Opening)
DEFINE_WIDGET_BINDING(UBoundPanel, Title)

// A blueprint of UBoundPanel from a manifest of its own.
UClass* BoundPanelBlueprint()
{
	// Static, so the manifest is read on the first call and stays alive for the asset that later
	// calls look up in it.
	static FContentManifest Manifest;
	// Declared after Manifest, so the load runs on a constructed object. The size [300, 200] and
	// the right and bottom alignment put the widget's corner at (1620, 880) in a 1920 x 1080
	// viewport.
	static const bool bLoaded = Manifest.LoadFromString(R"({"assets": {"/Game/Test/BoundPanel.BoundPanel": {
		"class": "WidgetBlueprint", "parentClass": "BoundPanel", "size": [300, 200], "alignment": ["Right", "Bottom"],
		"widgets": [
			{"name": "Frame", "class": "Border", "alignment": ["Fill", "Fill"], "padding": 10},
			{"name": "Ok", "class": "Button", "parent": "Frame", "size": [80, 40], "alignment": ["Right", "Bottom"]},
			{"name": "OkText", "class": "TextBlock", "parent": "Ok", "text": "OK"},
			{"name": "Second", "class": "Image", "parent": "Frame"},
			{"name": "Title", "class": "TextBlock", "parent": "NoSuchPanel", "alignment": ["Center", "Top"], "visibility": "HitTestInvisible"},
			{"name": "Loop", "class": "Overlay", "parent": "Loop"},
			{"name": "InText", "class": "Image", "parent": "OkText"}
		],
		"animations": [{"name": "Opening", "length": 0.5}]}}})");
	// A manifest that fails to load or lacks the asset ends as a null class, which the caller
	// asserts on before making a widget of it.
	const FContentAsset* Asset = bLoaded ? Manifest.FindAsset(TEXT("/Game/Test/BoundPanel.BoundPanel")) : nullptr;
	return Asset ? UClass::GetGeneratedClass(*Asset, UBoundPanel::StaticClass()) : nullptr;
}

// Gives each test a world of its own. Positions and sizes come from cached geometry, so a test
// changes widgets, calls LayOut and then reads At and Extent.
class WidgetLayoutTest : public ::testing::Test
{
protected:
	void SetUp() override { World = NewObject<UWorld>(GetTransientPackage(), TEXT("LayoutWorld")); }
	void TearDown() override
	{
		// Widgets leave the viewport while the world is still valid. The world is marked next, and
		// the collection comes last because it acts on that mark.
		for (UUserWidget* Widget : StandIn::GetViewportWidgets(World)) Widget->RemoveFromParent();
		World->MarkPendingKill();
		CollectGarbage();
	}
	// A 400 x 300 widget in the middle of the 1920 x 1080 viewport: its corner is at (760, 390).
	UUserWidget* CentredWidget()
	{
		UUserWidget* Widget = CreateWidget<UUserWidget>(World);
		// The override fixes the size whatever the children want. Centring then gives (1920 - 400)
		// / 2 = 760 and (1080 - 300) / 2 = 390.
		Widget->SetDesiredSizeOverride(FVector2D(400.0f, 300.0f));
		Widget->SetViewportAlignment(HAlign_Center, VAlign_Center);
		Widget->AddToViewport();
		return Widget;
	}
	// Null if the root is of another class. Most callers use the result unchecked, so they depend
	// on a plain user widget having an overlay as its root.
	static UOverlay* Root(UUserWidget* Widget) { return Cast<UOverlay>(Widget->GetRootWidget()); }
	void LayOut() { FWidgetWindow::ForViewport(World)->LayOut(); }
	// Absolute values of the last pass, render transforms included. Without a LayOut after a
	// change these are the old numbers.
	static FVector2D At(const UWidget* Widget) { return Widget->GetCachedGeometry().GetAbsolutePosition(); }
	static FVector2D Extent(const UWidget* Widget) { return Widget->GetCachedGeometry().GetAbsoluteSize(); }

	UWorld* World = nullptr;
};
}

TEST_F(WidgetLayoutTest, SlotsAlignAndPadChildrenAndRenderTransformsApplyAboutTheMiddle)
{
	UUserWidget* Widget = CentredWidget();
	struct FCase
	{
		const char* Name;
		EHorizontalAlignment H;
		EVerticalAlignment V;
		FMargin Padding;
		FVector2D Position;
		FVector2D Size;
	};
	// All four share one overlay, whose children do not push each other aside. Right bottom: 760 +
	// 400 - 20 - 100 = 1040 and 390 + 300 - 50 = 640. Fill takes left 1, top 2, right 3 and bottom
	// 4 off the widget: corner (761, 392), size 400 - 4 = 396 by 300 - 6 = 294.
	const FCase Cases[] = {
		{"left top, padded", HAlign_Left, VAlign_Top, FMargin(10.0f), {770.0f, 400.0f}, {100.0f, 50.0f}},
		{"centre", HAlign_Center, VAlign_Center, FMargin(), {910.0f, 515.0f}, {100.0f, 50.0f}},
		{"right bottom", HAlign_Right, VAlign_Bottom, FMargin(0.0f, 0.0f, 20.0f, 0.0f), {1040.0f, 640.0f}, {100.0f, 50.0f}},
		{"fill, padded", HAlign_Fill, VAlign_Fill, FMargin(1.0f, 2.0f, 3.0f, 4.0f), {761.0f, 392.0f}, {396.0f, 294.0f}},
	};
	TArray<UImage*> Images;
	for (const FCase& Case : Cases)
	{
		UImage* Image = Widget->WidgetTree->ConstructWidget<UImage>();
		FSlateBrush Brush;
		// The brush's size becomes the image's desired size. The aligned cases keep it, the fill
		// case stretches past it.
		Brush.ImageSize = FVector2D(100.0f, 50.0f);
		Image->SetBrush(Brush);
		UOverlaySlot* Slot = Root(Widget)->AddChildToOverlay(Image);
		Slot->SetHorizontalAlignment(Case.H);
		Slot->SetVerticalAlignment(Case.V);
		Slot->SetPadding(Case.Padding);
		// Kept in the order of Cases, so one index finds both an image and what is expected of it.
		Images.Add(Image);
	}
	LayOut();
	// The children's numbers all start from this corner, so it is checked before them.
	EXPECT_EQ(At(Widget), FVector2D(760.0f, 390.0f));
	for (int32 Index = 0; Index < Images.Num(); ++Index)
	{
		EXPECT_EQ(At(Images[Index]), Cases[Index].Position) << Cases[Index].Name;
		EXPECT_EQ(Extent(Images[Index]), Cases[Index].Size) << Cases[Index].Name;
	}

	// Half size about its middle, then 10 px to the right: the middle moves by 10.
	Images[1]->SetRenderScale(FVector2D(0.5f, 0.5f));
	Images[1]->SetRenderTranslation(FVector2D(10.0f, 0.0f));
	LayOut();
	// The image's middle was (960, 540). At half size it is 50 x 25, so its corner is (935,
	// 527.5), and the translation is added unscaled: 935 + 10 = 945.
	EXPECT_EQ(At(Images[1]), FVector2D(945.0f, 527.5f));
	EXPECT_EQ(Extent(Images[1]), FVector2D(50.0f, 25.0f));
	EXPECT_EQ(Images[1]->GetDesiredSize(), FVector2D(100.0f, 50.0f)) << "render transforms do not change the layout";
}

TEST_F(WidgetLayoutTest, ScrollBoxesStackAndClipAndGridsShareOutEqualCells)
{
	UUserWidget* Widget = CentredWidget();
	UScrollBox* Box = Widget->WidgetTree->ConstructWidget<UScrollBox>();
	UUniformGridPanel* Grid = Widget->WidgetTree->ConstructWidget<UUniformGridPanel>();
	// Filling both ways makes the box 400 x 300, smaller than its content, so that there is
	// something to scroll. Box->Slot in the next statement exists because the child has been added
	// here.
	Root(Widget)->AddChildToOverlay(Box)->SetHorizontalAlignment(HAlign_Fill);
	Cast<UOverlaySlot>(Box->Slot)->SetVerticalAlignment(VAlign_Fill);
	TArray<UTextBlock*> Lines;
	for (const TCHAR* Text : {TEXT("one"), TEXT("two"), TEXT("three"), TEXT("four"), TEXT("five"), TEXT("six"), TEXT("seven"), TEXT("eight"),
			 TEXT("nine"), TEXT("ten"), TEXT("eleven"), TEXT("twelve"), TEXT("thirteen"), TEXT("fourteen")})
	{
		UTextBlock* Line = Widget->WidgetTree->ConstructWidget<UTextBlock>();
		Line->SetText(FText::FromString(Text));
		Box->AddChild(Line);
		Lines.Add(Line);
	}
	// One line's height, so the second line should land exactly on the box's top edge.
	Box->SetScrollOffset(28.0f);
	LayOut();
	// Text is as tall as the font's lines: 28 px at size 24, so 14 lines of 28 px in 300.
	EXPECT_EQ(Box->GetDesiredSize().Y, 14.0f * 28.0f);
	EXPECT_EQ(At(Lines[1]), FVector2D(760.0f, 390.0f)) << "scrolled by one line";
	EXPECT_EQ(Extent(Lines[1]), FVector2D(400.0f, 28.0f)) << "as wide as the box";
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World);
	int32 Painted = 0;
	for (const FSlateDrawElement& Element : Window->GetPaintRecord().Elements) Painted += Element.Kind == ESlateDrawElementKind::Text;
	EXPECT_EQ(Painted, 11) << "the first line is scrolled out wholly, lines from the 13th start below the box";
	// Half a line scrolled out: it is hit only inside the box.
	Box->SetScrollOffset(14.0f);
	LayOut();
	// The first line now spans y 376 to 404 and the box begins at 390. So 395 lies in both, while
	// 385 lies in the line but outside the box and must hit nothing.
	EXPECT_EQ(Window->GetWidgetAt(FVector2D(800.0f, 395.0f)), Lines[0]);
	EXPECT_EQ(Window->GetWidgetAt(FVector2D(800.0f, 385.0f)), nullptr);
	// Far beyond the end: the content is 392 px and the box 300, so the largest useful offset is
	// 92. The last line then starts at 390 + 13 * 28 - 92 = 662.
	Box->SetScrollOffset(1000.0f);
	LayOut();
	EXPECT_EQ(At(Lines[13]), FVector2D(760.0f, 662.0f)) << "the offset stops at the end";

	// The grid gets the overlay to itself, filled to the same 400 x 300.
	Root(Widget)->RemoveChild(Box);
	Root(Widget)->AddChildToOverlay(Grid)->SetHorizontalAlignment(HAlign_Fill);
	Cast<UOverlaySlot>(Grid->Slot)->SetVerticalAlignment(VAlign_Fill);
	UImage* Corner = Widget->WidgetTree->ConstructWidget<UImage>();
	UImage* Filled = Widget->WidgetTree->ConstructWidget<UImage>();
	// Row first, then column: row 1 and column 2 make a grid of two rows and three columns
	// although four cells stay empty. This slot keeps its default alignment, the one below is set
	// to fill.
	Grid->AddChildToUniformGrid(Corner, 1, 2);
	UUniformGridSlot* FillSlot = Grid->AddChildToUniformGrid(Filled, 0, 0);
	FillSlot->SetHorizontalAlignment(HAlign_Fill);
	FillSlot->SetVerticalAlignment(VAlign_Fill);
	// The padding lies inside each cell. An image without a brush of its own wants 32 px here, so
	// a cell wants 32 + 2 * 5 = 42.
	Grid->SetSlotPadding(FMargin(5.0f));
	LayOut();
	EXPECT_EQ(Grid->GetDesiredSize(), FVector2D(3.0f * 42.0f, 2.0f * 42.0f)) << "three columns, two rows of the largest child";
	// The grid is given more than it wants and splits it evenly: columns of 400 / 3 = 133.33 and
	// rows of 150. Column 2 starts at 1026.67, plus 5 of padding. Thirds are not exact in floats,
	// hence the tolerance.
	EXPECT_NEAR(At(Corner).X, 760.0f + 2.0f * 400.0f / 3.0f + 5.0f, 1e-3f);
	EXPECT_NEAR(At(Corner).Y, 390.0f + 150.0f + 5.0f, 1e-3f);
	EXPECT_EQ(Extent(Corner), FVector2D(32.0f, 32.0f));
	// A filling child takes the cell less the padding on both sides: 133.33 - 10 wide and 150 - 10
	// high.
	EXPECT_NEAR(Extent(Filled).X, 400.0f / 3.0f - 10.0f, 1e-3f);
	EXPECT_NEAR(Extent(Filled).Y, 140.0f, 1e-3f);
}

TEST_F(WidgetLayoutTest, BlueprintParentsBuildTheTreeAndMembersBindByName)
{
	UClass* Class = BoundPanelBlueprint();
	ASSERT_NE(Class, nullptr);
	UBoundPanel* Panel = CreateWidget<UBoundPanel>(World, Class);
	ASSERT_NE(Panel, nullptr);
	UBorder* Frame = Cast<UBorder>(Panel->GetWidgetFromName(TEXT("Frame")));
	// Both pointers are used below, so a failed lookup or binding has to stop the test here.
	ASSERT_TRUE(Frame && Panel->Ok);
	// The member and the border's content must be the same object: binding finds the widget that
	// the tree already holds.
	EXPECT_EQ(Frame->GetContent(), Panel->Ok);
	EXPECT_EQ(Panel->Opening, Panel->GetAnimationFromName(TEXT("Opening")));
	EXPECT_EQ(Panel->GetTitle(), nullptr) << "a text block does not bind to a border member";
	// What cannot go where it asks sits at the top: a second child of a
	// border, a missing parent, itself as parent, a text block as parent.
	for (const TCHAR* Name : {TEXT("Second"), TEXT("Title"), TEXT("Loop"), TEXT("InText")})
		EXPECT_EQ(Panel->GetWidgetFromName(Name)->GetLayoutParent(), Panel->GetRootWidget()) << Name;
	// Being moved to the top costs an element nothing else: its visibility from the manifest still
	// applies.
	EXPECT_EQ(Panel->GetWidgetFromName(TEXT("Title"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Cast<UTextBlock>(Panel->GetWidgetFromName(TEXT("OkText")))->GetText().ToString(), FString(TEXT("OK")));

	// No size or alignment is set in code, so the placement checked below comes from the
	// blueprint.
	Panel->AddToViewport();
	LayOut();
	EXPECT_EQ(At(Panel), FVector2D(1620.0f, 880.0f)) << "300 x 200 at the bottom right";
	// The padding of 10 belongs to the frame's own slot. The frame spans (1630, 890) to (1910,
	// 1070), and the button in its bottom right corner starts at 1910 - 80 = 1830 and 1070 - 40 =
	// 1030.
	EXPECT_EQ(At(Frame), FVector2D(1630.0f, 890.0f));
	EXPECT_EQ(At(Panel->Ok), FVector2D(1830.0f, 1030.0f)) << "80 x 40 in the frame's bottom right";
	// Not filled, so it keeps the manifest's size. Its text then lies at 1830 + (80 - 35) / 2 =
	// 1852.5 and 1030 + (40 - 28) / 2 = 1036.
	EXPECT_EQ(Extent(Panel->Ok), FVector2D(80.0f, 40.0f));
	// The button centres its text: "OK" at 24 px is 35 x 28 in DejaVu Sans.
	EXPECT_EQ(At(Panel->GetWidgetFromName(TEXT("OkText"))), FVector2D(1852.5f, 1036.0f));
}

// Far deeper than any real layout: the pass keeps its own stack, so the
// deepest element is laid out like the first.
TEST_F(WidgetLayoutTest, AChainOfAHundredThousandNestedPanelsIsLaidOutToItsEnd)
{
	UUserWidget* Widget = CentredWidget();
	// Steps down one panel per turn, so after the loop it is the deepest one, and that is what the
	// checks look at.
	UPanelWidget* Parent = Root(Widget);
	ASSERT_NE(Parent, nullptr);
	for (int32 Depth = 0; Depth < 100000; ++Depth)
	{
		UOverlay* Next = Widget->WidgetTree->ConstructWidget<UOverlay>();
		UPanelSlot* Slot = Parent->AddChild(Next);
		ASSERT_NE(Slot, nullptr);
		// Filling without padding hands the same rectangle down unchanged. The last panel must
		// therefore match the outermost, and an error at any level would show up there.
		Slot->SetHorizontalAlignment(HAlign_Fill);
		Slot->SetVerticalAlignment(VAlign_Fill);
		Parent = Next;
	}
	LayOut();
	EXPECT_EQ(At(Parent), FVector2D(760.0f, 390.0f));
	EXPECT_EQ(Extent(Parent), FVector2D(400.0f, 300.0f));
}

TEST_F(WidgetLayoutTest, TheDPIScaleFollowsTheCurveOfTheShorterSide)
{
	// The class's default settings are enough: the scale depends on the size passed in, and no
	// world or window takes part.
	const UUserInterfaceSettings* Settings = GetDefault<UUserInterfaceSettings>();
	struct FCase
	{
		FIntPoint Size;
		// Relative to a shorter side of 1080: 720 / 1080 = 0.6666667, and for 600 x 900 the width
		// counts, 600 / 1080 = 0.5555556. An empty viewport gives 0, and 20000 stops at 8 instead
		// of reaching 18.5.
		float Scale;
	} Cases[] = {
		{{1920, 1080}, 1.0f}, {{3840, 2160}, 2.0f}, {{1280, 720}, 0.6666667f}, {{600, 900}, 0.5555556f}, {{0, 0}, 0.0f}, {{20000, 20000}, 8.0f}};
	for (const FCase& Case : Cases)
		EXPECT_NEAR(Settings->GetDPIScaleBasedOnSize(Case.Size), Case.Scale, 1e-6f) << Case.Size.X << " x " << Case.Size.Y;
}

namespace
{
// The columns a paint record covers in a 1920 x 1080 picture: [first, last].
std::pair<int32, int32> DrawnColumns(const FSlateWindowElementList& Record)
{
	// Starts fully transparent, so a pixel with any alpha afterwards is one that was drawn.
	std::vector<uint8> Rgba(size_t(1920) * 1080 * 4, 0);
	FSlatePaintRasterizer::Draw(Record, Rgba.data(), 1920, 1080, 1920 * 4);
	// Starting values outside the picture: the first drawn pixel replaces both, and a blank
	// picture returns {1920, -1}.
	int32 First = 1920, Last = -1;
	for (int32 Y = 0; Y < 1080; ++Y)
	{
		for (int32 X = 0; X < 1920; ++X)
		{
			// Byte 3 of a pixel is its alpha. Colour is not looked at, so black text would count
			// as well.
			if (!Rgba[(size_t(Y) * 1920 + X) * 4 + 3]) continue;
			First = std::min(First, X);
			Last = std::max(Last, X);
		}
	}
	return {First, Last};
}
}

TEST_F(WidgetLayoutTest, TextsAreDrawnWholeAtEveryScaleAndCentredWhenJustifiedSo)
{
	// Without the font there is nothing to measure, so the test stops and names the file it
	// wanted.
	ASSERT_TRUE(FSlateFont::Get().IsLoaded()) << FSlateFont::DefaultFontFile;
	UUserWidget* Widget = CentredWidget();
	UTextBlock* Text = Widget->WidgetTree->ConstructWidget<UTextBlock>();
	Text->SetText(FText::FromString(TEXT("Pump")));
	UOverlaySlot* Slot = Root(Widget)->AddChildToOverlay(Text);
	// The text's box is the full 400 px wide, far wider than the word, so left and centred text
	// start at clearly different columns.
	Slot->SetHorizontalAlignment(HAlign_Fill);
	Slot->SetVerticalAlignment(VAlign_Top);
	// Scales at which the glyphs' rounded advances outgrow the scaled layout width.
	for (const float Scale : {1.0f, 2.0f / 3.0f, 0.55f, 1.37f})
	{
		for (const ETextJustify::Type Justify : {ETextJustify::Left, ETextJustify::Center})
		{
			Text->SetJustification(Justify);
			Text->SetRenderScale(FVector2D(Scale, Scale));
			// The record and the cached geometry both date from this pass, so they can be compared
			// with each other.
			LayOut();
			const FSlateWindowElementList& Record = FWidgetWindow::ForViewport(World)->GetPaintRecord();
			// A lone text element, so Elements[0] below is certainly the word.
			ASSERT_EQ(Record.Elements.Num(), 1);
			// The same line in a box that cannot cut it.
			FSlateWindowElementList Uncut = Record;
			// Only the copy is widened, the window's own record stays as painted. A column found
			// in Whole but not in Drawn was cut off by the box.
			Uncut.Elements[0].Size.X = 1000.0f;
			const std::pair<int32, int32> Drawn = DrawnColumns(Record), Whole = DrawnColumns(Uncut);
			EXPECT_EQ(Drawn, Whole) << "scale " << Scale << ": the whole word";
			// Scaling is about the middle, so the left edge moves while the middle stays at 960.
			// At 0.55 the box is 220 wide and starts at 850.
			const float BoxLeft = At(Text).X, BoxMiddle = BoxLeft + Extent(Text).X * 0.5f;
			// The last column is inclusive, hence the + 1: columns 940 to 979 have their middle at
			// 960. Three pixels allow for rounding and the blank space beside the glyphs.
			if (Justify == ETextJustify::Center)
				EXPECT_NEAR((Drawn.first + Drawn.second + 1) * 0.5f, BoxMiddle, 3.0f) << "scale " << Scale << ": centred";
			else
				EXPECT_NEAR(Drawn.first, BoxLeft, 3.0f) << "scale " << Scale << ": from the left";
		}
	}
}
