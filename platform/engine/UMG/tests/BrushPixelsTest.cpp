// A window's paint record drawn into pixels: an image shows its texture's
// own pixels where the layout put it; a texture it cannot read is drawn as
// the brush's tint.
#include "Blueprint/WidgetWindow.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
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
		World->MarkPendingKill();
		CollectGarbage();
	}
	// The window drawn over zeros.
	std::vector<uint8> Draw()
	{
		Window->LayOut();
		std::vector<uint8> Rgba(16 * 8 * 4, 0);
		FSlatePaintRasterizer::Draw(Window->GetPaintRecord(), Rgba.data(), 16, 8, 16 * 4);
		return Rgba;
	}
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
	Level.Unlock();
	Image->SetBrushFromTexture(Texture, false);
	FSlateBrush Brush = Image->GetBrush();
	Brush.ImageSize = FVector2D(4.0f, 2.0f);
	Image->SetBrush(Brush);

	const std::vector<uint8> Drawn = Draw();
	// At (3, 2), 4 by 2: red on the left half, green on the right, nothing outside.
	EXPECT_EQ(Pixel(Drawn, 3, 2), (std::vector<uint8>{255, 0, 0, 255}));
	EXPECT_EQ(Pixel(Drawn, 4, 3), (std::vector<uint8>{255, 0, 0, 255}));
	EXPECT_EQ(Pixel(Drawn, 5, 2), (std::vector<uint8>{0, 255, 0, 255}));
	EXPECT_EQ(Pixel(Drawn, 6, 3), (std::vector<uint8>{0, 255, 0, 255}));
	for (const auto& Outside : {std::pair{2, 2}, std::pair{7, 2}, std::pair{3, 1}, std::pair{3, 4}})
		EXPECT_EQ(Pixel(Drawn, Outside.first, Outside.second), (std::vector<uint8>{0, 0, 0, 0})) << Outside.first << ", " << Outside.second;

	// Being filled (locked) or in a format it cannot read: the brush's tint.
	Image->SetBrushTintColor(FSlateColor(FLinearColor(0.0f, 0.0f, 1.0f, 1.0f)));
	Level.Lock(LOCK_READ_WRITE);
	EXPECT_EQ(Pixel(Draw(), 5, 2), (std::vector<uint8>{0, 0, 255, 255}));
	Level.Unlock();
	EXPECT_EQ(Pixel(Draw(), 5, 2), (std::vector<uint8>{0, 0, 0, 255})) << "green times a blue tint";
	Image->SetBrushFromTexture(UTexture2D::CreateTransient(2, 1, PF_FloatRGBA), false);
	EXPECT_EQ(Pixel(Draw(), 5, 2), (std::vector<uint8>{0, 0, 255, 255}));
}
