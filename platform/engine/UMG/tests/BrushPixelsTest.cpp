// A window's paint record drawn into pixels: an image shows its texture's
// own pixels where the layout put it; a texture it cannot read is drawn as
// the brush's tint; a material brush by its base material's rule; a
// progress bar as its filled fraction.
#include "Blueprint/WidgetWindow.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Components/ProgressBar.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Gives each test a 16 by 8 window with one image at its top left, padded by (3, 2). The tests
// change the image's brush, call Draw and compare single pixels, so sizes and offsets are whole
// pixels to keep the edges sharp.
class BrushPixelsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = NewObject<UWorld>(GetTransientPackage(), TEXT("BrushPixelsWorld"));
		Widget = CreateWidget<UUserWidget>(World);
		Image = Widget->WidgetTree->ConstructWidget<UImage>();
		UOverlaySlot* Slot = Cast<UOverlay>(Widget->GetRootWidget())->AddChildToOverlay(Image);
		Slot->SetHorizontalAlignment(HAlign_Left);
		Slot->SetVerticalAlignment(VAlign_Top);
		Slot->SetPadding(FMargin(3.0f, 2.0f, 0.0f, 0.0f));
		Window = FWidgetWindow::ForWidget(Widget);
		Window->SetSize(FVector2D(16.0f, 8.0f));
	}
	void TearDown() override
	{
		// Marking the world first lets the collection that follows take it, so the next test
		// starts with a new one.
		World->MarkPendingKill();
		CollectGarbage();
	}
	// The window drawn over zeros.
	std::vector<uint8> Draw()
	{
		// Lays out on each call, so a brush or percent changed since the last draw is placed anew
		// before its record is rasterised.
		Window->LayOut();
		// Four bytes a pixel, 512 in all. Starting from zeros means a pixel nothing was drawn on
		// reads {0, 0, 0, 0}.
		std::vector<uint8> Rgba(16 * 8 * 4, 0);
		FSlatePaintRasterizer::Draw(Window->GetPaintRecord(), Rgba.data(), 16, 8, 16 * 4);
		return Rgba;
	}
	// Copies the four bytes of one pixel: (3, 2) starts at (2 * 16 + 3) * 4 = 140. Nothing checks
	// the range, so X must stay within 0 to 15 and Y within 0 to 7.
	static std::vector<uint8> Pixel(const std::vector<uint8>& Rgba, int32 X, int32 Y)
	{
		return {Rgba.begin() + (Y * 16 + X) * 4, Rgba.begin() + (Y * 16 + X) * 4 + 4};
	}

	UWorld* World = nullptr;
	UUserWidget* Widget = nullptr;
	UImage* Image = nullptr;
	FWidgetWindow* Window = nullptr;
};
}

TEST_F(BrushPixelsTest, AnImageShowsItsTexturesPixelsWhereItIsLaidOut)
{
	// Two texels, blue first in memory: red, then green.
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	FByteBulkData& Level = Texture->PlatformData->Mips[0].BulkData;
	uint8* Texels = static_cast<uint8*>(Level.Lock(LOCK_READ_WRITE));
	const uint8 Values[] = {0, 0, 255, 255, 0, 255, 0, 255};
	std::copy(std::begin(Values), std::end(Values), Texels);
	// The level has to be unlocked before drawing; while locked its pixels are not used, as the
	// tint case below shows.
	Level.Unlock();
	Image->SetBrushFromTexture(Texture, false);
	// The brush is a copy, so the new size takes effect only once it is set back. At 4 by 2 each
	// of the two texels covers 2 by 2 pixels.
	FSlateBrush Brush = Image->GetBrush();
	Brush.ImageSize = FVector2D(4.0f, 2.0f);
	Image->SetBrush(Brush);

	const std::vector<uint8> Drawn = Draw();
	// At (3, 2), 4 by 2: red on the left half, green on the right, nothing outside.
	EXPECT_EQ(Pixel(Drawn, 3, 2), (std::vector<uint8>{255, 0, 0, 255}));
	EXPECT_EQ(Pixel(Drawn, 4, 3), (std::vector<uint8>{255, 0, 0, 255}));
	// The box spans X 3 to 6, so the colour changes at X 5, halfway.
	EXPECT_EQ(Pixel(Drawn, 5, 2), (std::vector<uint8>{0, 255, 0, 255}));
	EXPECT_EQ(Pixel(Drawn, 6, 3), (std::vector<uint8>{0, 255, 0, 255}));
	// One pixel beyond each edge: left, right, above and below.
	for (const auto& Outside : {std::pair{2, 2}, std::pair{7, 2}, std::pair{3, 1}, std::pair{3, 4}})
		EXPECT_EQ(Pixel(Drawn, Outside.first, Outside.second), (std::vector<uint8>{0, 0, 0, 0})) << Outside.first << ", " << Outside.second;

	// Being filled (locked) or in a format it cannot read: the brush's tint.
	Image->SetBrushTintColor(FSlateColor(FLinearColor(0.0f, 0.0f, 1.0f, 1.0f)));
	// With the level locked the result is the tint alone, plain blue, not the texture multiplied
	// by it.
	Level.Lock(LOCK_READ_WRITE);
	EXPECT_EQ(Pixel(Draw(), 5, 2), (std::vector<uint8>{0, 0, 255, 255}));
	Level.Unlock();
	// Unlocked, the texture counts again: (0, 255, 0) times (0, 0, 1) leaves no colour, and the
	// alpha stays 255.
	EXPECT_EQ(Pixel(Draw(), 5, 2), (std::vector<uint8>{0, 0, 0, 255})) << "green times a blue tint";
	// The blue tint set above survives the change of texture, so the unreadable format gives blue.
	Image->SetBrushFromTexture(UTexture2D::CreateTransient(2, 1, PF_FloatRGBA), false);
	EXPECT_EQ(Pixel(Draw(), 5, 2), (std::vector<uint8>{0, 0, 255, 255}));
}

TEST_F(BrushPixelsTest, AMaterialBrushIsDrawnByItsBaseMaterialsRule)
{
	// Red then green, as in the texture test above.
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	FByteBulkData& Level = Texture->PlatformData->Mips[0].BulkData;
	uint8* Texels = static_cast<uint8*>(Level.Lock(LOCK_READ_WRITE));
	const uint8 Values[] = {0, 0, 255, 255, 0, 255, 0, 255};
	std::copy(std::begin(Values), std::end(Values), Texels);
	Level.Unlock();
	// This material comes from the content, and the test stops here without it.
	UMaterial* PictureMaterial = LoadObject<UMaterial>(nullptr, TEXT("/Game/QuarelGUI/GUIMat.GUIMat"));
	ASSERT_NE(PictureMaterial, nullptr);
	UMaterialInstanceDynamic* Picture = UMaterialInstanceDynamic::Create(PictureMaterial, World);
	Picture->SetTextureParameterValue(TEXT("DiffuseTexture"), Texture);
	// Starts from a new brush each time, so only the resource differs between calls; the box stays
	// 4 by 2 at (3, 2).
	const auto Show = [this](UObject* Resource) {
		FSlateBrush Brush;
		Brush.SetResourceObject(Resource);
		Brush.ImageSize = FVector2D(4.0f, 2.0f);
		Image->SetBrush(Brush);
		return Draw();
	};

	std::vector<uint8> Drawn = Show(Picture);
	EXPECT_EQ(Pixel(Drawn, 3, 2), (std::vector<uint8>{255, 0, 0, 255})) << "the texture parameter's pixels";
	EXPECT_EQ(Pixel(Drawn, 6, 3), (std::vector<uint8>{0, 255, 0, 255}));
	EXPECT_EQ(Pixel(Drawn, 7, 3), (std::vector<uint8>{0, 0, 0, 0})) << "nothing outside the box";
	Picture->SetScalarParameterValue(TEXT("Opacity"), 0.0f);
	EXPECT_EQ(Pixel(Show(Picture), 3, 2), (std::vector<uint8>{0, 0, 0, 0})) << "opacity 0";
	// Drawn from the parameters as they are when painted, without a new layout.
	Picture->SetScalarParameterValue(TEXT("Opacity"), 1.0f);
	EXPECT_EQ(Pixel(Draw(), 3, 2), (std::vector<uint8>{255, 0, 0, 255}));
	Picture->SetTextureParameterValue(TEXT("DiffuseTexture"), UTexture2D::CreateTransient(2, 1, PF_FloatRGBA));
	EXPECT_EQ(Pixel(Show(Picture), 3, 2), (std::vector<uint8>{255, 255, 255, 255})) << "a texture without pixels: white";

	// A material of no rule, and an instance without a base: the brush's tint.
	Image->SetBrushTintColor(FSlateColor(FLinearColor(0.0f, 0.0f, 1.0f, 1.0f)));
	// The casts give both entries one type, which the braced list needs before it can be looped
	// over.
	for (UObject* Unknown :
		{static_cast<UObject*>(NewObject<UMaterial>(World)), static_cast<UObject*>(UMaterialInstanceDynamic::Create(nullptr, World))})
	{
		// Changes only the resource of the current brush. Going through Show would start a new
		// brush and lose the blue tint.
		FSlateBrush Brush = Image->GetBrush();
		Brush.SetResourceObject(Unknown);
		Image->SetBrush(Brush);
		EXPECT_EQ(Pixel(Draw(), 3, 2), (std::vector<uint8>{0, 0, 255, 255})) << TCHAR_TO_UTF8(*Unknown->GetName());
	}
}

TEST_F(BrushPixelsTest, AProgressBarFillsTheFractionOfItsBoxFromTheLeft)
{
	// Takes the fixture's image out of the picture, so that what is drawn comes from the bar
	// alone.
	Image->SetVisibility(ESlateVisibility::Collapsed);
	UProgressBar* Bar = Widget->WidgetTree->ConstructWidget<UProgressBar>();
	UOverlaySlot* Slot = Cast<UOverlay>(Widget->GetRootWidget())->AddChildToOverlay(Bar);
	Slot->SetHorizontalAlignment(HAlign_Left);
	Slot->SetVerticalAlignment(VAlign_Top);
	// Puts the 8 by 2 bar at X 4 to 11 and Y 5 to 6.
	Slot->SetPadding(FMargin(4.0f, 5.0f, 0.0f, 0.0f));
	Bar->SetDesiredSizeOverride(FVector2D(8.0f, 2.0f));
	Bar->SetFillColorAndOpacity(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	struct FCase
	{
		float Percent;
		int32 FilledPixels;
	};
	// The filled width is the percent times 8 pixels: 0.25 gives 2 and 0.5 gives 4. Values below 0
	// and a NaN count as 0, values above 1 as 1, so 3.0 fills 8.
	const FCase Cases[] = {{0.0f, 0}, {-0.5f, 0}, {std::nanf(""), 0}, {0.25f, 2}, {0.5f, 4}, {1.0f, 8}, {3.0f, 8}};
	for (const FCase& Case : Cases)
	{
		Bar->SetPercent(Case.Percent);
		const std::vector<uint8> Drawn = Draw();
		// Stays null when no element's widget path ends in the bar's name. That is the expected
		// result for an empty bar, which adds no element rather than one of zero width.
		const FSlateDrawElement* Fill = nullptr;
		for (const FSlateDrawElement& E : Window->GetPaintRecord().Elements)
			if (E.Widget.EndsWith(TEXT(".") + Bar->GetName())) Fill = &E;
		EXPECT_EQ(Fill != nullptr, Case.FilledPixels > 0) << Case.Percent;
		if (Fill)
		{
			EXPECT_EQ(Fill->Size, FVector2D(static_cast<float>(Case.FilledPixels), 2.0f)) << Case.Percent;
		}
		for (int32 X = 0; X < 16; ++X)
		{
			// At 0.5 the filled pixels are X 4 to 7; 8 to 11 are still inside the bar's box but
			// must stay zero.
			const bool bFilled = X >= 4 && X < 4 + Case.FilledPixels;
			EXPECT_EQ(Pixel(Drawn, X, 5), bFilled ? (std::vector<uint8>{255, 0, 0, 255}) : (std::vector<uint8>{0, 0, 0, 0}))
				<< Case.Percent << " at " << X;
			// The bar covers rows 5 and 6, so row 7 is the first one under it.
			EXPECT_EQ(Pixel(Drawn, X, 7), (std::vector<uint8>{0, 0, 0, 0})) << "below the bar";
		}
	}
}
