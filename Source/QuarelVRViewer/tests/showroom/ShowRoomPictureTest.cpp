// The showroom screen as a person sees it: the tiles in their grid cells,
// each with its preview and its whole name, the three mode buttons with their
// captions, and the package popup in the middle with its close button.
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "ScreenPixels.h"
#include "ShowRoomScreenFixture.h"

namespace
{
// A widget's rectangle in absolute coordinates. Its comparisons allow half a pixel, so that
// rounding in the layout does not fail a test.
struct FRect
{
	FVector2D Min, Max;
	// Reads the cached geometry, so the window must have been laid out since the widget was last
	// added, shown or moved.
	static FRect Of(const UWidget& Widget)
	{
		const FGeometry& G = Widget.GetCachedGeometry();
		return {G.GetAbsolutePosition(), G.GetAbsolutePosition() + G.GetAbsoluteSize()};
	}
	bool Holds(const FRect& O) const
	{
		return O.Min.X >= Min.X - 0.5f && O.Min.Y >= Min.Y - 0.5f && O.Max.X <= Max.X + 0.5f && O.Max.Y <= Max.Y + 0.5f;
	}
	// Rectangles that merely touch do not meet: with one ending at x = 100 and the next starting
	// at 99.7, 99.7 < 99.5 is false.
	bool Meets(const FRect& O) const { return O.Min.X < Max.X - 0.5f && Min.X < O.Max.X - 0.5f && O.Min.Y < Max.Y - 0.5f && Min.Y < O.Max.Y - 0.5f; }
};
}

class ShowRoomPictureTest : public ShowRoomScreenFixture, public ::testing::WithParamInterface<FViewportCase>
{
protected:
	// The order matters. The viewport gets its size after the level has opened, so FillData must
	// run again to arrange the grid for it, and LayOut comes last so that FRect::Of sees the final
	// positions. Without previews the tiles stay as they are before decoding.
	UQuarelShowRoomWidget* Open(bool bWithPreviews = true)
	{
		WriteShowRoom({"p1", "p2", "p3"});
		UQuarelShowRoomWidget* Browser = OpenShowRoom();
		GEngine->GameViewport->SetViewportSize(GetParam().Size);
		Browser->FillData();
		// Finishes the decoding here, so the picture does not depend on how far the background has
		// come.
		if (bWithPreviews) Browser->FinishPreviews();
		FWidgetWindow::ForViewport(World())->LayOut();
		return Browser;
	}
	FRect Screen() const { return {FVector2D(0.0f, 0.0f), GetParam().Size}; }
};

TEST_P(ShowRoomPictureTest, TilesSitInTheirCellsWithTheirPreviewAndWholeName)
{
	UQuarelShowRoomWidget* Browser = Open();
	ASSERT_TRUE(Browser);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::Black);
	const FRect Box = FRect::Of(*Browser->ModelsBox);
	ASSERT_TRUE(Screen().Holds(Box));
	int32 Columns = 0;
	// The grid tells no column count, so it is taken from the highest column in use, plus one.
	for (UPanelSlot* Slot : Browser->ModelsContainer->GetSlots()) Columns = std::max(Columns, Cast<UUniformGridSlot>(Slot)->GetColumn() + 1);
	// This shortcut holds for the sizes tested here and is not the general rule:
	// ColumnsFollowTheDPIScaleOfTheViewport expects 3 columns at scale 0.5, 2 at 1.0 and 3 again
	// at 1.3.
	EXPECT_EQ(Columns, GetParam().Size.Y < 1000.0f ? 3 : 2) << "the DPI scale's columns";
	// Columns share the box's width evenly, which gives the expected left edge of a tile: column 1
	// of 2 starts at half the width.
	const float CellWidth = (Box.Max.X - Box.Min.X) / static_cast<float>(Columns);
	TArray<FRect> Cells;
	for (UPanelSlot* Slot : Browser->ModelsContainer->GetSlots())
	{
		const UUniformGridSlot* Cell = Cast<UUniformGridSlot>(Slot);
		const FRect Tile = FRect::Of(*Slot->Content);
		const std::string Where = "cell (" + std::to_string(Cell->GetColumn()) + "," + std::to_string(Cell->GetRow()) + ")";
		EXPECT_TRUE(Box.Holds(Tile)) << Where << ": inside the scroll box, not cut off";
		// Lower bounds in proportion to the screen, so a tile squeezed to almost nothing fails
		// although it lies inside the box.
		EXPECT_GT(Tile.Max.X - Tile.Min.X, GetParam().Size.X / 8.0f) << Where;
		EXPECT_GT(Tile.Max.Y - Tile.Min.Y, GetParam().Size.Y / 6.0f) << Where;
		// Compares with the tiles already seen, so a pair is checked once and a tile is not
		// compared with itself.
		for (const FRect& Other : Cells) EXPECT_FALSE(Tile.Meets(Other)) << Where << ": tiles do not overlap";
		// Each at the start of its column.
		EXPECT_NEAR(Tile.Min.X, Box.Min.X + CellWidth * static_cast<float>(Cell->GetColumn()), 1.0f) << Where;
		Cells.Add(Tile);

		const UQuarelShowRoomWidgetElement* Package = Cast<UQuarelShowRoomWidgetElement>(Slot->Content);
		// The plus tile is no package element. It has passed the position checks and counts in
		// Cells, but has no preview or name to look at.
		if (!Package) continue;
		// The preview (flat grey 128) fills the picture's part of the tile.
		const FRect Image = FRect::Of(*Package->ModelImage);
		EXPECT_TRUE(Tile.Holds(Image)) << Where;
		// WritePng fills the file with 128, so the centre of the picture must show that; the
		// margin of 6 allows for scaling and drawing.
		EXPECT_NEAR(Picture.Brightness((Image.Min + Image.Max) * 0.5f), 128, 6) << Where << ": the preview's pixels";
		EXPECT_GT((Image.Max.Y - Image.Min.Y), (Tile.Max.Y - Tile.Min.Y) * 0.5f) << Where;
		// The name below it, light on dark, whole inside the tile.
		const FRect Name = FRect::Of(*Package->ModelName);
		EXPECT_TRUE(Tile.Holds(Name)) << Where;
		EXPECT_GE(Name.Min.Y, Image.Max.Y - 0.5f) << Where << ": below the preview";
		const FRectPixels Letters = FRectPixels::Of(Picture, Name.Min, Name.Max);
		// Counting light pixels shows that letters were drawn at all, whatever their shape.
		EXPECT_GT(Letters.Light, 20) << Where;
		EXPECT_GT(Letters.Dark, Letters.All / 3) << Where << ": on the tile's dark ground";
	}
	// The plus tile and the three packages that Open writes.
	EXPECT_EQ(Cells.Num(), 4);
}

TEST_P(ShowRoomPictureTest, ATileWhosePreviewIsOnItsWayShowsItsGroundNotAWhiteBox)
{
	// Opened without finishing the previews, so the tile is painted while it has no texture yet.
	UQuarelShowRoomWidget* Browser = Open(false);
	ASSERT_TRUE(Browser);
	const UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("p1"));
	ASSERT_TRUE(First);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::Black);
	const FRect Image = FRect::Of(*First->ModelImage);
	// The bound lies well below the preview's 128, so neither a white box nor an early preview
	// would pass.
	EXPECT_LE(Picture.Brightness((Image.Min + Image.Max) * 0.5f), 80);
	Browser->FinishPreviews();
	// A new picture is needed, as the first one holds the pixels from before. The image's
	// rectangle is kept from then.
	const FScreenPicture Shown = FScreenPicture::OfViewport(World(), FColor::Black);
	EXPECT_NEAR(Shown.Brightness((Image.Min + Image.Max) * 0.5f), 128, 6) << "then the preview";
}

TEST_P(ShowRoomPictureTest, ModeButtonsShowTheirCaptionsInARowBelowTheTiles)
{
	UQuarelShowRoomWidget* Browser = Open();
	ASSERT_TRUE(Browser);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::Black);
	const FRect Box = FRect::Of(*Browser->ModelsBox);
	// Listed in the order expected on screen, left to right; Captions runs parallel to it, index
	// by index.
	const UButton* Buttons[] = {Browser->ARModeButton, Browser->Mobile3DModeButton, Browser->MobileVRModeButton};
	const UTextBlock* Captions[] = {Browser->ARModeButtonText, Browser->Mobile3DModeButtonText, Browser->MobileVRModeButtonText};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const FRect Button = FRect::Of(*Buttons[Index]);
		EXPECT_TRUE(Screen().Holds(Button)) << Index;
		EXPECT_GE(Button.Min.Y, Box.Max.Y - 0.5f) << Index << ": below the tiles";
		// The first button has no neighbour on its left to compare with.
		if (Index > 0)
		{
			EXPECT_GT(Button.Min.X, FRect::Of(*Buttons[Index - 1]).Max.X) << Index << ": left to right, apart";
		}
		const FRect Caption = FRect::Of(*Captions[Index]);
		EXPECT_TRUE(Button.Holds(Caption)) << Index;
		EXPECT_NEAR((Caption.Min.X + Caption.Max.X) * 0.5f, (Button.Min.X + Button.Max.X) * 0.5f, 1.0f) << Index << ": centred";
		EXPECT_FALSE(Captions[Index]->GetText().IsEmpty()) << Index;
		// Grey or orange letters on the bar's light ground.
		const FRectPixels Letters = FRectPixels::Of(Picture, Caption.Min, Caption.Max);
		// Whatever is not light counts as a letter here, because a caption is grey or orange
		// depending on which mode is active.
		EXPECT_GT(Letters.All - Letters.Light, 20) << Index << ": letters";
		EXPECT_GT(Letters.Light, Letters.All / 3) << Index << ": the light bar behind them";
	}
}

TEST_P(ShowRoomPictureTest, TheHeldTilesPopupSitsInTheMiddleAndItsCloseButtonClosesIt)
{
	UQuarelShowRoomWidget* Browser = Open();
	ASSERT_TRUE(Browser);
	UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("p1"));
	ASSERT_TRUE(First);
	// Calls the hold handler directly, so no touch and no waiting time are involved.
	First->OnHold();
	UQuarelShowRoomHoverWidget* Popup = Browser->GetHoverWidget();
	ASSERT_TRUE(Popup && Popup->IsInViewport());
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World());
	// The popup was added after Open had laid out the window, so its geometry needs another pass
	// before it is read.
	Window->LayOut();
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);
	const FRect Panel = FRect::Of(*Popup->GetWidgetFromName(TEXT("PopupPanel")));
	EXPECT_NEAR((Panel.Min.X + Panel.Max.X) * 0.5f, GetParam().Size.X * 0.5f, 1.0f);
	EXPECT_NEAR((Panel.Min.Y + Panel.Max.Y) * 0.5f, GetParam().Size.Y * 0.5f, 1.0f);
	EXPECT_TRUE(Screen().Holds(Panel));
	// Widgets are looked up by their names in the popup's content; renaming one there fails here.
	// Button_144 is the close button.
	for (const TCHAR* Child : {TEXT("SceneTexture"), TEXT("Title"), TEXT("Publisher"), TEXT("Date"), TEXT("Button_144"), TEXT("DeleteButtonUI")})
	{
		const UWidget* Widget = Popup->GetWidgetFromName(Child);
		ASSERT_TRUE(Widget) << *FString(Child);
		EXPECT_TRUE(Panel.Holds(FRect::Of(*Widget))) << *FString(Child);
	}
	const FRect Title = FRect::Of(*Popup->GetWidgetFromName(TEXT("Title")));
	EXPECT_GT(FRectPixels::Of(Picture, Title.Min, Title.Max).Light, 20) << "the title's letters";
	const FRect Preview = FRect::Of(*Popup->GetWidgetFromName(TEXT("SceneTexture")));
	EXPECT_NEAR(Picture.Brightness((Preview.Min + Preview.Max) * 0.5f), 128, 6) << "the preview";
	EXPECT_FALSE(Popup->GetWidgetFromName(TEXT("Button_144"))->GetCachedGeometry().GetAbsoluteSize().X <= 0.0f);
	// An overlap would let a press meant for closing delete the package.
	EXPECT_FALSE(FRect::Of(*Popup->GetWidgetFromName(TEXT("Button_144"))).Meets(FRect::Of(*Popup->GetWidgetFromName(TEXT("DeleteButtonUI")))));

	// A press on the panel is the popup's; the close button closes it.
	const FRect Close = FRect::Of(*Popup->GetWidgetFromName(TEXT("Button_144")));
	// The press has to be reported as handled by the popup; it must neither reach what lies
	// beneath nor close the popup.
	EXPECT_TRUE(Window->MouseButtonDown(Title.Min + FVector2D(1.0f, 1.0f)).IsEventHandled());
	Window->MouseButtonUp(Title.Min + FVector2D(1.0f, 1.0f));
	EXPECT_TRUE(Popup->IsInViewport());
	// Goes through the window at a screen position rather than to the button itself, so anything
	// lying over the button would make this fail.
	Window->Click((Close.Min + Close.Max) * 0.5f);
	EXPECT_FALSE(Popup->IsInViewport());
	// Holding a tile disables the container while the popup is open, so closing must enable it
	// again.
	EXPECT_TRUE(Browser->ModelsContainer->GetIsEnabled()) << "the tiles take input again";
}

TEST_P(ShowRoomPictureTest, OpeningAPackageSaysSoInTheMiddleOfTheScreen)
{
	UQuarelShowRoomWidget* Browser = Open();
	ASSERT_TRUE(Browser);
	UQuarelShowRoomWidgetElement* First = Tile(Browser, TEXT("p1"));
	ASSERT_TRUE(First);
	// Press and release together are the click that opens the package; the progress widget is
	// expected at once, before any frame has run.
	FWidgetInput::MouseButtonDown(First, FVector2D(0.0f, 0.0f));
	FWidgetInput::MouseButtonUp(First, FVector2D(0.0f, 0.0f));
	ASSERT_TRUE(Browser->ProgressBarWidget->IsInViewport());
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);
	const UWidget* Panel = Browser->ProgressBarWidget->GetWidgetFromName(TEXT("ProgressPanel"));
	const UWidget* Text = Browser->ProgressBarWidget->GetWidgetFromName(TEXT("ProgressText"));
	ASSERT_TRUE(Panel && Text);
	EXPECT_NEAR(WidgetCentre(*Panel).X, GetParam().Size.X * 0.5f, 1.0f);
	EXPECT_NEAR(WidgetCentre(*Panel).Y, GetParam().Size.Y * 0.5f, 1.0f);
	EXPECT_TRUE(FRect::Of(*Panel).Holds(FRect::Of(*Text)));
	EXPECT_GT(FRectPixels::Of(Picture, *Text).Light, 20) << "its letters";
	// More than half of the panel must be dark, so the light letters counted above stand out from
	// it.
	EXPECT_GT(FRectPixels::Of(Picture, *Panel).Dark, FRectPixels::Of(Picture, *Panel).All / 2) << "on a dark ground";
}

TEST_P(ShowRoomPictureTest, TheMiniShowroomsCloseButtonShowsOnlyInMiniMode)
{
	UQuarelShowRoomWidget* Browser = Open();
	ASSERT_TRUE(Browser);
	UButton* Close = Browser->GetCloseMinimodeButton();
	ASSERT_TRUE(Close);
	// Collapsed rather than hidden, so the button takes no room in the layout either.
	EXPECT_EQ(Close->GetVisibility(), ESlateVisibility::Collapsed) << "the full showroom has nothing to close";
	Browser->EnableMiniShowRoom(true);
	FWidgetWindow* Window = FWidgetWindow::ForViewport(World());
	// The button takes part in the layout only from now on, so its rectangle is not valid before
	// this pass.
	Window->LayOut();
	EXPECT_EQ(Close->GetVisibility(), ESlateVisibility::Visible);
	const FRect Button = FRect::Of(*Close);
	EXPECT_TRUE(Screen().Holds(Button));
	// The pointer's target there is the button or its caption, whose presses go up to it.
	bool bHits = false;
	// Walks from the widget under the pointer up through its parents. The caption may be the one
	// hit, and then the button is found as its parent.
	for (const UWidget* Hit = Window->GetWidgetAt((Button.Min + Button.Max) * 0.5f); Hit; Hit = Hit->GetParent()) bHits = bHits || Hit == Close;
	EXPECT_TRUE(bHits);
	const FScreenPicture Picture = FScreenPicture::OfViewport(World(), FColor::White);
	EXPECT_GT(FRectPixels::Of(Picture, *Close).Light, 20) << "its caption";
}

// Runs the tests above once per size from ScreenSizes, with ScreenSizeName naming the instances.
// Without it the TEST_P bodies would not run.
INSTANTIATE_TEST_SUITE_P(Viewports, ShowRoomPictureTest, ScreenSizes(), ScreenSizeName);
