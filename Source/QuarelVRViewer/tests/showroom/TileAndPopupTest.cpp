// Package tiles: taps, holds and drags on a touch screen, previews; the popup's close and delete.
#include "Components/Border.h"
#include "Components/Image.h"
#include "ShowRoomScreenFixture.h"
#include "Textures/Texture2D.h"

namespace
{
using ShowRoomTile = ShowRoomScreenFixture;

const FLinearColor Highlight(0.991102f, 0.332452f, 0.049707f, 1.0f);
const FLinearColor Normal(1.0f, 1.0f, 1.0f, 1.0f);

// Reads the brush anew on each call, so it gives the tint as it is now. Frame must not be null,
// which the caller asserts first.
FLinearColor FrameTint(UQuarelShowRoomWidgetElement* Tile)
{
	return Tile->Frame->GetBrush().TintColor.GetSpecifiedColor();
}

TEST_F(ShowRoomTile, TouchGestures)
{
	struct FCase
	{
		const char* Name;
		float MoveBy; // after the touch start; 0 for none
		float HoldSeconds; // before the release
		bool bLeaveFirst; // the pointer leaves before the release
		bool bOpens;
		bool bPopup;
	};
	// The moves of 10.0 and 10.5 stand on either side of the drag limit: exactly 10 still counts
	// as a tap, 10.5 opens nothing. The last case is held as long as "hold", but leaving drops the
	// popup and the release then opens the package.
	const FCase Cases[] = {
		{"tap", 0.0f, 0.1f, false, true, false},
		{"small move", 10.0f, 0.1f, false, true, false},
		{"drag", 10.5f, 0.1f, false, false, false},
		{"hold", 0.0f, 0.9f, false, false, true},
		{"drag cancels the hold", 20.0f, 0.9f, false, false, false},
		{"leave cancels the hold", 0.0f, 0.9f, true, true, false},
	};
	WriteShowRoom({"p1"});
	for (const FCase& Case : Cases)
	{
		// Each case gets a level of its own, closed at the end of the loop, so a popup or progress
		// bar left by one case can't satisfy the next.
		UQuarelShowRoomWidget* Browser = OpenShowRoom();
		ASSERT_TRUE(Browser);
		// The qualified name is needed: inside its own initialiser the new variable Tile already
		// hides the fixture's method Tile.
		UQuarelShowRoomWidgetElement* Tile = ShowRoomTile::Tile(Browser, TEXT("p1"));
		ASSERT_TRUE(Tile && Tile->Frame);
		const FVector2D Start(100.0f, 100.0f);
		FWidgetInput::TouchPress(Tile, Start);
		EXPECT_EQ(FrameTint(Tile), Highlight) << Case.Name;
		if (Case.MoveBy > 0.0f) FWidgetInput::TouchMoved(Tile, Start + FVector2D(Case.MoveBy, 0.0f));
		if (Case.bLeaveFirst) FWidgetInput::MouseLeave(Tile);
		Tick(Frames(Case.HoldSeconds));
		// Read before the release, to show that the hold itself raises the popup while the finger
		// is still down.
		const bool bPopup = Browser->GetHoverWidget()->IsInViewport();
		// The release is back at the start point even after a drag. The tile must therefore
		// remember that the pointer moved too far; comparing only the press and release positions
		// would open the package.
		FWidgetInput::TouchRelease(Tile, Start);
		EXPECT_EQ(bPopup, Case.bPopup) << Case.Name;
		EXPECT_EQ(Browser->ProgressBarWidget->IsInViewport(), Case.bOpens) << Case.Name;
		// Only the 10.5 and 20 moves get here, where the drag must already have taken the
		// highlight away. The move of exactly 10 is a tap and is left out.
		if (!Case.bPopup && Case.MoveBy > 10.0f)
		{
			EXPECT_EQ(FrameTint(Tile), Normal) << Case.Name;
		}
		// Nothing more comes of the touch later.
		Tick(Frames(0.5f));
		EXPECT_EQ(Browser->GetHoverWidget()->IsInViewport(), Case.bPopup) << Case.Name;
		CloseLevel();
	}
}

TEST_F(ShowRoomTile, ATapThatOpensThePackageRaisesNoPopupLater)
{
	WriteShowRoom({"p1"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	UQuarelShowRoomWidgetElement* Tile = ShowRoomTile::Tile(Browser, TEXT("p1"));
	Tap(Tile);
	// Checked before any frame runs, so it is the release that must end the pending hold. The wait
	// below then shows that no timer outlived it.
	EXPECT_FALSE(Tile->IsHoldPending());
	Tick(Frames(0.85f));
	EXPECT_FALSE(Browser->GetHoverWidget()->IsInViewport());
	EXPECT_TRUE(Browser->ProgressBarWidget->IsInViewport());
}

TEST_F(ShowRoomTile, PreviewsDecodeByTheirExtension)
{
	WriteFolderList(R"({"Path": "c1"})");
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["png", "jpeg", "nodot"]})");
	WritePackage("png", 12, 6);
	WritePackage("jpeg", 16, 8, true);
	// Only the JSON is written here, with a link that has no extension and no image behind it, so
	// the tile is expected to have no texture, counted as 0 by 0 below.
	Write("ShowRoom/Shared Packages/nodot/nodot.json",
		R"({"Package": {"ImageID": "i"}, "Resources": [{"ID": "i", "Link": "Shared Packages/nodot/preview"}]})");
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	// Decoded in the background: waited for here.
	Browser->FinishPreviews();
	struct FCase
	{
		const TCHAR* Id;
		int32 Width;
		int32 Height;
	};
	// The two images differ in size, so a preview given to the wrong tile fails too.
	for (const FCase& Case : {FCase{TEXT("png"), 12, 6}, FCase{TEXT("jpeg"), 16, 8}, FCase{TEXT("nodot"), 0, 0}})
	{
		UQuarelShowRoomWidgetElement* Tile = ShowRoomTile::Tile(Browser, Case.Id);
		ASSERT_TRUE(Tile);
		UTexture2D* Texture = Tile->GetSceneTexture();
		EXPECT_EQ(Texture ? Texture->GetSizeX() : 0, Case.Width) << Case.Id;
		EXPECT_EQ(Texture ? Texture->GetSizeY() : 0, Case.Height) << Case.Id;
		// For the package without a preview this expects a null resource, so the brush may not
		// keep some other image.
		EXPECT_EQ(Tile->ModelImage->GetBrush().GetResourceObject(), Texture) << Case.Id;
	}
	// A PNG named as a JPEG is rejected by the JPEG decoder.
	UQuarelShowRoomWidgetElement* Png = ShowRoomTile::Tile(Browser, TEXT("png"));
	// Without an overwrite option copy_file throws when the target exists, so fake.jpg must not be
	// there beforehand.
	std::filesystem::copy_file("ShowRoom/Shared Packages/png/preview.png", "ShowRoom/fake.jpg");
	EXPECT_EQ(Png->GetModelImage(TEXT("ShowRoom/fake.jpg")), nullptr);
	EXPECT_EQ(Png->GetModelImage(TEXT("ShowRoom/missing.png")), nullptr);
}

TEST_F(ShowRoomTile, ThePopupClosesWithoutDeletingAndDeletesOnce)
{
	WriteShowRoom({"p1", "p2"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	UQuarelShowRoomHoverWidget* Popup = Browser->GetHoverWidget();
	UQuarelShowRoomWidgetElement* Tile = ShowRoomTile::Tile(Browser, TEXT("p1"));
	// Calls the hold handler directly, so no touch or waiting time is needed.
	ProcessEventByName(Tile, TEXT("OnHold"));
	ASSERT_TRUE(Popup->IsInViewport());
	EXPECT_EQ(Popup->GetWidgetToDisable(), Browser->ModelsContainer);
	UImage* Image = Cast<UImage>(Popup->GetWidgetFromName(TEXT("SceneTexture")));
	ASSERT_TRUE(Image);
	EXPECT_EQ(Image->GetBrush().ImageSize, FVector2D(8.0f, 4.0f));

	// The whole text is kept, so any change to the catalogue shows, not just a missing package.
	const std::string Before = Read(CatalogFile("c1"));
	FWidgetInput::Click(Cast<UButton>(Popup->GetWidgetFromName(TEXT("Button_144"))));
	EXPECT_EQ(Read(CatalogFile("c1")), Before);
	EXPECT_TRUE(Browser->ModelsContainer->GetIsEnabled());
	EXPECT_EQ(Popup->GetWidgetToDisable(), nullptr);
	// Closed: a delete during the hide animation deletes nothing.
	FWidgetInput::Click(Cast<UButton>(Popup->GetWidgetFromName(TEXT("DeleteButtonUI"))));
	EXPECT_EQ(Read(CatalogFile("c1")), Before);

	// Held again on the same tile: the earlier close must not stop a later delete from working.
	ProcessEventByName(Tile, TEXT("OnHold"));
	FWidgetInput::Click(Cast<UButton>(Popup->GetWidgetFromName(TEXT("DeleteButtonUI"))));
	EXPECT_EQ(Read(CatalogFile("c1")).find("\"p1\""), std::string::npos);
	EXPECT_EQ(Browser->ModelsContainer->GetChildrenCount(), 2);
}

TEST_F(ShowRoomTile, APopupWhoseBrowserIsGoneDeletesNothing)
{
	WriteShowRoom({"p1"});
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	UQuarelShowRoomHoverWidget* Popup = Browser->GetHoverWidget();
	ProcessEventByName(ShowRoomTile::Tile(Browser, TEXT("p1")), TEXT("OnHold"));
	const std::string Before = Read(CatalogFile("c1"));
	// The popup was fetched beforehand and outlives this mark. Its delete click must notice that
	// the browser is going away, leave the catalogue alone and still clear its package ID.
	Browser->MarkPendingKill();
	FWidgetInput::Click(Cast<UButton>(Popup->GetWidgetFromName(TEXT("DeleteButtonUI"))));
	EXPECT_EQ(Read(CatalogFile("c1")), Before);
	EXPECT_TRUE(Popup->PackageID.IsEmpty());
}
}
