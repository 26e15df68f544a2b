// Previews: decoded in the background once a tile is painted, scaled down
// to the largest size the showroom shows them at, the same bytes whichever
// thread decoded them.
#include "Components/Image.h"
#include "MobileShowRoom/ShowRoomBrowserRules.h"
#include "MobileShowRoom/ShowRoomPreviewDecoder.h"
#include "MobileShowRoom/ShowRoomPreviewImage.h"
#include "ShowRoomScreenFixture.h"
#include "Textures/Texture2D.h"

namespace
{
using ShowRoomPreview = ShowRoomScreenFixture;

// Copies the bytes of the largest mip so that two textures can be compared by value. The copy is
// made before Unlock because the pointer from Lock may be used only while the data is locked. The
// texture must have platform data with at least one mip.
std::vector<uint8> Texels(UTexture2D* Texture)
{
	FByteBulkData& Level0 = Texture->PlatformData->Mips[0].BulkData;
	const uint8* Data = static_cast<const uint8*>(Level0.Lock(LOCK_READ_ONLY));
	std::vector<uint8> Copy(Data, Data + Level0.GetBulkDataSize());
	Level0.Unlock();
	return Copy;
}

TEST(ShowRoomPreviewImage, FittingKeepsTheAspectAndNeverEnlarges)
{
	// The tighter side sets the scale and the other is rounded: 1000x3000 in 512x512 gives 1000 *
	// 512 / 3000 = 170.67, so 171. For 5000x1 the height would round to 0 and is held at 1. A
	// maximum of 0x0 means no limit.
	const struct
	{
		int32 Width, Height;
		FIntPoint Max;
		FIntPoint Expected;
	} Cases[] = {
		{1024, 1024, {512, 512}, {512, 512}},
		{2048, 1024, {512, 512}, {512, 256}},
		{1000, 3000, {512, 512}, {171, 512}},
		{8, 4, {512, 512}, {8, 4}},
		{5000, 1, {512, 512}, {512, 1}},
		{1024, 1024, {0, 0}, {1024, 1024}},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(ShowRoomPreviewImage::FittedSize(Case.Width, Case.Height, Case.Max), Case.Expected) << Case.Width << "x" << Case.Height;
	}
	EXPECT_EQ(ShowRoomBrowserRules::PreviewMaxSize(FVector2D(512.0f, 512.0f), 1.0f), FIntPoint(512, 512));
	// The layout size times the scale: 512 * 1.5 = 768 and 400 * 1.5 = 600.
	EXPECT_EQ(ShowRoomBrowserRules::PreviewMaxSize(FVector2D(512.0f, 400.0f), 1.5f), FIntPoint(768, 600));
	// A smaller scale still shows the popup at its layout size at least.
	EXPECT_EQ(ShowRoomBrowserRules::PreviewMaxSize(FVector2D(512.0f, 512.0f), 0.5f), FIntPoint(512, 512));
	// An image without a layout size gives 0x0, which FittedSize takes as no limit.
	EXPECT_EQ(ShowRoomBrowserRules::PreviewMaxSize(FVector2D(0.0f, 0.0f), 1.0f), FIntPoint(0, 0));
}

TEST(ShowRoomPreviewImage, ScalingDownAveragesTheCoveredPixels)
{
	FShowRoomPreviewPixels Source;
	Source.Width = 4;
	Source.Height = 2;
	// Blue channel 0..7, green 10 everywhere, red 255 on the left half, alpha opaque.
	for (int32 Index = 0; Index < 8; ++Index) Source.BGRA.Append({static_cast<uint8>(Index), 10, static_cast<uint8>(Index % 4 < 2 ? 255 : 0), 255});
	// Going from 4x2 to 2x1, one target pixel covers a 2x2 block of the source.
	const FShowRoomPreviewPixels Half = ShowRoomPreviewImage::ScaledDown(Source, FIntPoint(2, 1));
	ASSERT_EQ(Half.BGRA.Num(), 8);
	// (0+1+4+5)/4 = 2.5 rounds to 3; (2+3+6+7)/4 = 4.5 rounds to 5.
	EXPECT_EQ(std::vector<uint8>(Half.BGRA.begin(), Half.BGRA.end()), (std::vector<uint8>{3, 10, 255, 255, 5, 10, 0, 255}));
	// Here one target pixel covers a whole row: blue (0+1+2+3)/4 = 1.5 rounds to 2 and (4+5+6+7)/4
	// = 5.5 rounds to 6; red (255+255+0+0)/4 = 127.5 rounds to 128.
	const FShowRoomPreviewPixels Column = ShowRoomPreviewImage::ScaledDown(Source, FIntPoint(1, 2));
	EXPECT_EQ(std::vector<uint8>(Column.BGRA.begin(), Column.BGRA.end()), (std::vector<uint8>{2, 10, 128, 255, 6, 10, 128, 255}));
}

TEST_F(ShowRoomPreview, OpeningDecodesNothingAndFramesShowWhatTheBackgroundDecoded)
{
	// "wide" and "again" get identical image files, so the bytes decoded on the two threads can be
	// compared at the end.
	WriteFolderList(R"({"Path": "c1"})");
	Write(CatalogFile("c1"), R"({"GUID": "c1", "Packages": ["wide", "small", "jpeg", "again"]})");
	WritePackage("wide", 2048, 1024);
	WritePackage("small", 8, 4);
	WritePackage("jpeg", 1200, 1600, true);
	WritePackage("again", 2048, 1024);
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	for (const TCHAR* Id : {TEXT("wide"), TEXT("small"), TEXT("jpeg"), TEXT("again")}) EXPECT_EQ(Tile(Browser, Id)->GetSceneTexture(), nullptr) << Id;

	// "again" is finished on this thread before its turn; the others come from the background.
	Tile(Browser, TEXT("again"))->FinishPreview();
	// The first frame paints the tiles, which asks for their previews; the wait lets the
	// background finish, and the second frame hands the results to the tiles. Without the wait the
	// outcome would depend on thread timing.
	Tick();
	FShowRoomPreviewDecoder::Get().WaitForAll();
	Tick();
	UQuarelShowRoomWidgetElement* Wide = Tile(Browser, TEXT("wide"));
	// The limit depends on the popup's layout and the DPI scale, so the expected sizes below are
	// worked out from it rather than written as numbers.
	const FIntPoint Max = Wide->PreviewMaxSize;
	ASSERT_GE(Max.X, 512);
	ASSERT_EQ(Max.X, Max.Y);
	struct FCase
	{
		const TCHAR* Id;
		int32 Width, Height;
	};
	// The 2:1 pictures fill the width and get half of it as height; 8x4 is not enlarged. The JPEG
	// is 3:4, so its height fills the limit and its width is three quarters, with +2 to round: for
	// 512, (1536 + 2) / 4 = 384.
	for (const FCase& Case : {FCase{TEXT("wide"), Max.X, Max.X / 2}, FCase{TEXT("small"), 8, 4}, FCase{TEXT("jpeg"), (Max.Y * 3 + 2) / 4, Max.Y},
			 FCase{TEXT("again"), Max.X, Max.X / 2}})
	{
		UQuarelShowRoomWidgetElement* Element = Tile(Browser, Case.Id);
		UTexture2D* Texture = Element->GetSceneTexture();
		ASSERT_TRUE(Texture) << Case.Id;
		EXPECT_EQ(Texture->GetSizeX(), Case.Width) << Case.Id;
		EXPECT_EQ(Texture->GetSizeY(), Case.Height) << Case.Id;
		// The brush must hold the same texture object, otherwise the tile would paint something
		// other than what GetSceneTexture reports.
		EXPECT_EQ(Element->ModelImage->GetBrush().GetResourceObject(), Texture) << Case.Id;
	}
	EXPECT_EQ(Texels(Wide->GetSceneTexture()), Texels(Tile(Browser, TEXT("again"))->GetSceneTexture()));
	// The tile's own decoder keeps the size the file gives.
	UTexture2D* Whole = Wide->GetModelImage(TEXT("ShowRoom/Shared Packages/wide/preview.png"));
	// GetModelImage does not apply PreviewMaxSize, hence the full 2048 pixels.
	ASSERT_TRUE(Whole);
	EXPECT_EQ(Whole->GetSizeX(), 2048);
}

TEST_F(ShowRoomPreview, AHeldTileShowsItsPreviewInThePopupAtOnce)
{
	WriteShowRoom({"p1"});
	WritePackage("p1", 1024, 1024);
	UQuarelShowRoomWidget* Browser = OpenShowRoom();
	ASSERT_TRUE(Browser);
	UQuarelShowRoomWidgetElement* Held = Tile(Browser, TEXT("p1"));
	// No frame runs and nothing waits for the decoder between the hold and the checks, so the hold
	// itself has to finish the preview.
	ProcessEventByName(Held, TEXT("OnHold"));
	UImage* Image = Cast<UImage>(Browser->GetHoverWidget()->GetWidgetFromName(TEXT("SceneTexture")));
	ASSERT_TRUE(Image && Held->GetSceneTexture());
	EXPECT_EQ(Image->GetBrush().GetResourceObject(), Held->GetSceneTexture());
	// The popup's image size comes from the limit, not from the texture.
	EXPECT_EQ(Image->GetBrush().ImageSize, FVector2D(static_cast<float>(Held->PreviewMaxSize.X), static_cast<float>(Held->PreviewMaxSize.Y)));
}
}
