// The paint record drawn into RGBA8 pixels: which pixels each element
// covers, its clip, "over" blending in whole numbers, brush pixels
// stretched over their box, brushes drawn by rule, and text inside its own box.
#include "Fonts/SlateFont.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A canvas whose rows carry 8 spare bytes after the pixels, so a painter that takes width * 4 for
// the stride lands on the wrong bytes from the second row on. A width of 16 gives a stride of 72.
struct FImage
{
	FImage(int32 InWidth, int32 InHeight, uint8 Fill = 0)
		: Width(InWidth), Height(InHeight), Stride(InWidth * 4 + 8), Bytes(static_cast<size_t>(Stride * InHeight), Fill)
	{
	}

	void Draw(const FSlateWindowElementList& List) { FSlatePaintRasterizer::Draw(List, Bytes.data(), Width, Height, Stride); }
	const uint8* At(int32 X, int32 Y) const { return Bytes.data() + Y * Stride + X * 4; }
	// All four channels have to match, so a pixel painted with exactly the fill's bytes counts as
	// untouched.
	bool IsFill(int32 X, int32 Y, uint8 Fill) const
	{
		const uint8* P = At(X, Y);
		return P[0] == Fill && P[1] == Fill && P[2] == Fill && P[3] == Fill;
	}

	// Bytes is sized from Stride, and members are initialised in declaration order: keep Stride
	// ahead of Bytes.
	int32 Width, Height, Stride;
	std::vector<uint8> Bytes;
};

const FLinearColor Red(1.0f, 0.0f, 0.0f, 1.0f);

// Tests that need a clip or a resource set it on Elements[0] of the returned list.
FSlateWindowElementList OneBox(const FVector2D& Position, const FVector2D& Size, const FLinearColor& Tint = Red)
{
	FSlateWindowElementList List;
	List.AddBox(1, TEXT("W.Box"), Position, Size, FString(), Tint);
	return List;
}

// The rectangle of pixels that differ from Fill; empty (X0 > X1) for none.
struct FChanged
{
	int32 X0, Y0, X1, Y1;
};
FChanged ChangedPixels(const FImage& Image, uint8 Fill)
{
	// Starts inside out, so the first changed pixel sets all four edges. An untouched 16 by 16
	// image returns {16, 16, -1, -1}, which callers detect by X1 < 0.
	FChanged Box{Image.Width, Image.Height, -1, -1};
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		for (int32 X = 0; X < Image.Width; ++X)
		{
			if (Image.IsFill(X, Y, Fill)) continue;
			Box = FChanged{std::min(Box.X0, X), std::min(Box.Y0, Y), std::max(Box.X1, X), std::max(Box.Y1, Y)};
		}
	}
	return Box;
}
}

// A pixel is covered when its centre is at or past the left or top edge and before the right or
// bottom one. A box from 2.5 to 6.5 holds centres 2.5 to 5.5, so pixels 2 to 5; centre 6.5 is left
// to a neighbour.
TEST(SlatePaintRasterizer, ABoxCoversThePixelsWhoseCentresItHoldsWithinItsClip)
{
	struct FCase
	{
		const char* Name;
		FVector2D Position, Size, ClipMin, ClipMax;
		FChanged Expected;
	};
	const float Far = 1e30f;
	// Input is position and size, the expectation is the first and last pixel, both included: from
	// -10, a width of 14 ends at 4, so the last column is 3. Boxes with NaN or infinite numbers
	// draw nothing instead of being cut to the image.
	const FCase Cases[] = {
		{"whole pixels", {2, 3}, {4, 2}, {-Far, -Far}, {Far, Far}, {2, 3, 5, 4}},
		{"edges through pixel centres: the top left one holds them", {2.5f, 3.5f}, {4.0f, 2.0f}, {-Far, -Far}, {Far, Far}, {2, 3, 5, 4}},
		{"edges short of the centres", {2.6f, 3.4f}, {3.8f, 1.0f}, {-Far, -Far}, {Far, Far}, {3, 3, 5, 3}},
		{"clipped by a panel", {0, 0}, {16, 16}, {4, 5}, {8, 7}, {4, 5, 7, 6}},
		{"past the image", {-10, 12}, {14, 100}, {-Far, -Far}, {Far, Far}, {0, 12, 3, 15}},
		{"no pixel centre inside", {3.6f, 3.6f}, {0.8f, 0.8f}, {-Far, -Far}, {Far, Far}, {16, 16, -1, -1}},
		{"wholly outside", {20, 0}, {4, 4}, {-Far, -Far}, {Far, Far}, {16, 16, -1, -1}},
		{"not a number", {std::numeric_limits<float>::quiet_NaN(), 0}, {4, 4}, {-Far, -Far}, {Far, Far}, {16, 16, -1, -1}},
		{"infinitely large", {0, 0}, {std::numeric_limits<float>::infinity(), 4}, {-Far, -Far}, {Far, Far}, {16, 16, -1, -1}},
	};
	for (const FCase& Case : Cases)
	{
		FImage Image(16, 16);
		FSlateWindowElementList List = OneBox(Case.Position, Case.Size);
		List.Elements[0].ClipMin = Case.ClipMin;
		List.Elements[0].ClipMax = Case.ClipMax;
		Image.Draw(List);
		const FChanged Got = ChangedPixels(Image, 0);
		EXPECT_EQ(Got.X0, Case.Expected.X0) << Case.Name;
		EXPECT_EQ(Got.Y0, Case.Expected.Y0) << Case.Name;
		EXPECT_EQ(Got.X1, Case.Expected.X1) << Case.Name;
		EXPECT_EQ(Got.Y1, Case.Expected.Y1) << Case.Name;
		// Nothing was drawn, so there is no corner to look at: At(16, 16) would point outside the
		// pixels.
		if (Got.X1 < 0) continue;
		const uint8* P = Image.At(Got.X0, Got.Y0);
		EXPECT_EQ((std::vector<uint8>{P[0], P[1], P[2], P[3]}), (std::vector<uint8>{255, 0, 0, 255})) << Case.Name;
	}
	// The bytes between rows are never written.
	FImage Image(16, 16, 7);
	// The box reaches the last column, where an overrun would spill into the padding. The fill of
	// 7 makes a stray zero visible too.
	Image.Draw(OneBox({0, 0}, {16, 16}));
	for (int32 Y = 0; Y < 16; ++Y)
	{
		for (int32 Pad = 64; Pad < Image.Stride; ++Pad) EXPECT_EQ(Image.Bytes[Y * Image.Stride + Pad], 7);
	}
}

// One row holds every overlap: pixel 0 has only the blue, pixel 1 white over blue, pixel 3 only
// the white. Drawn in the opposite order, the opaque blue would hide the white at pixel 1.
TEST(SlatePaintRasterizer, ElementsBlendOverWhatIsDrawnInRecordOrder)
{
	FImage Image(4, 1);
	FSlateWindowElementList List;
	// Alpha 0.5 is 127 of 255.
	List.AddBox(1, TEXT("W.Under"), {0, 0}, {3, 1}, FString(), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	List.AddBox(2, TEXT("W.Over"), {1, 0}, {3, 1}, FString(), FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	// Covers all four pixels last, so the expectations below also show that zero alpha changes
	// nothing.
	List.AddBox(3, TEXT("W.Clear"), {0, 0}, {4, 1}, FString(), FLinearColor(1.0f, 0.0f, 0.0f, 0.0f));
	Image.Draw(List);
	const auto Pixel = [&](int32 X) { return std::vector<uint8>(Image.At(X, 0), Image.At(X, 0) + 4); };
	EXPECT_EQ(Pixel(0), (std::vector<uint8>{0, 0, 255, 255}));
	// White at 127 over blue, rounded: (127, 127, 255).
	EXPECT_EQ(Pixel(1), (std::vector<uint8>{127, 127, 255, 255}));
	// Over nothing: the colour at its weight, alpha 127.
	EXPECT_EQ(Pixel(3), (std::vector<uint8>{127, 127, 127, 127}));
}

// The reader passes pixels to Visit and returns true, or returns false for a resource it has none
// for, which then paints as a plain tinted box.
TEST(SlatePaintRasterizer, ABrushShowsItsResourcesPixelsStretchedOverItsBoxAndTinted)
{
	UObject* Picture = NewObject<UObject>(GetTransientPackage(), UObject::StaticClass(), FName(TEXT("Picture")));
	UObject* Blank = NewObject<UObject>(GetTransientPackage(), UObject::StaticClass(), FName(TEXT("Blank")));
	// Two by two, blue first: red, green / blue, white half transparent.
	const uint8 Texels[] = {0, 0, 255, 255, 0, 255, 0, 255, /**/ 255, 0, 0, 255, 255, 255, 255, 128};
	FSlatePaintRasterizer::SetResourceReader([&](UObject& Resource, const std::function<void(const FSlateImagePixels&)>& Visit) {
		if (&Resource != Picture) return false;
		// Two texels of four bytes make a row of 8 bytes.
		Visit(FSlateImagePixels{Texels, 2, 2, 8, true});
		return true;
	});
	// Two texels over 8 by 4 pixels give each a block of 4 by 2. Pixels (3, 1) and (4, 0) sit on
	// either side of a block edge and show pure colours: texels are picked, not mixed.
	FImage Image(8, 4);
	FSlateWindowElementList List = OneBox({0, 0}, {8, 4}, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	List.Elements[0].ResourceObject = Picture;
	// Lies over part of the green block, so the black at (6, 0) can only come from this box.
	List.AddBox(2, TEXT("W.Blank"), {6, 0}, {2, 1}, TEXT("Blank"), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)).ResourceObject = Blank;
	Image.Draw(List);
	const auto Pixel = [&](int32 X, int32 Y) { return std::vector<uint8>(Image.At(X, Y), Image.At(X, Y) + 4); };
	EXPECT_EQ(Pixel(0, 0), (std::vector<uint8>{255, 0, 0, 255}));
	EXPECT_EQ(Pixel(3, 1), (std::vector<uint8>{255, 0, 0, 255}));
	EXPECT_EQ(Pixel(4, 0), (std::vector<uint8>{0, 255, 0, 255}));
	EXPECT_EQ(Pixel(0, 2), (std::vector<uint8>{0, 0, 255, 255}));
	// White at alpha 128 over zeros: 255 * 128 / 255 = 128 in each channel.
	EXPECT_EQ(Pixel(7, 3), (std::vector<uint8>{128, 128, 128, 128}));
	EXPECT_EQ(Pixel(6, 0), (std::vector<uint8>{0, 0, 0, 255})) << "a resource without pixels is its tint";

	// Tinted: red times 128 of 255 (sRGB of linear 0.217).
	FImage Tinted(2, 2);
	FSlateWindowElementList Half = OneBox({0, 0}, {2, 2}, FLinearColor(0.217f, 1.0f, 1.0f, 1.0f));
	Half.Elements[0].ResourceObject = Picture;
	Tinted.Draw(Half);
	// The red texel (255, 0, 0) times the tint (128, 255, 255) leaves 128 in red and zero
	// elsewhere.
	EXPECT_EQ(std::vector<uint8>(Tinted.At(0, 0), Tinted.At(0, 0) + 4), (std::vector<uint8>{128, 0, 0, 255}));
	// Gone: drawn as its tint.
	Picture->MarkPendingKill();
	FImage Gone(2, 2);
	Gone.Draw(Half);
	EXPECT_EQ(std::vector<uint8>(Gone.At(1, 1), Gone.At(1, 1) + 4), (std::vector<uint8>{128, 255, 255, 255}));
	// The reader refers to this test's locals, so it must not stay installed once they are gone.
	FSlatePaintRasterizer::SetResourceReader(nullptr);
}

// The rule works in image coordinates, not from the box's corner. The box starts at x = 1, so
// pixel 4 asks for 4.5 and gets blue; counted from the box it would be 3.5 and green.
TEST(SlatePaintRasterizer, ABrushDrawnByRuleGetsEachPixelCentreAndItsBoxTintedWithinItsClip)
{
	UObject* Ruled = NewObject<UObject>(GetTransientPackage(), UObject::StaticClass(), FName(TEXT("Ruled")));
	UObject* Other = NewObject<UObject>(GetTransientPackage(), UObject::StaticClass(), FName(TEXT("Other")));
	TArray<FVector2D> Boxes;
	// Green left of x = 4, half-transparent blue right of it.
	FSlatePaintRasterizer::SetResourceShader(
		[&](UObject& Resource, const FVector2D& Position, const FVector2D& Size, const std::function<void(const FSlateBrushShader&)>& Visit) {
			if (&Resource != Ruled) return false;
			Boxes.Add(Position);
			Boxes.Add(Size);
			Visit([](float X, float) { return X < 4.0f ? FColor(0, 255, 0, 255) : FColor(0, 0, 255, 128); });
			return true;
		});
	FImage Image(8, 2);
	FSlateWindowElementList List = OneBox({1, 0}, {6, 2}, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	List.Elements[0].ResourceObject = Ruled;
	// The box spans columns 1 to 6 and both rows; this clip takes away column 6 (centre 6.5) and
	// row 1 (centre 1.5).
	List.Elements[0].ClipMax = FVector2D(6.0f, 1.0f);
	List.AddBox(2, TEXT("W.Other"), {7, 0}, {1, 2}, TEXT("Other"), Red).ResourceObject = Other;
	Image.Draw(List);
	const auto Pixel = [&](int32 X, int32 Y) { return std::vector<uint8>(Image.At(X, Y), Image.At(X, Y) + 4); };
	// A single pair means the rule was fetched once for the element, with its whole box and not
	// the clipped part. The second draw below adds another pair, so this check has to come first.
	EXPECT_EQ(Boxes, (TArray<FVector2D>{FVector2D(1.0f, 0.0f), FVector2D(6.0f, 2.0f)}));
	EXPECT_EQ(Pixel(0, 0), (std::vector<uint8>{0, 0, 0, 0})) << "outside the box";
	EXPECT_EQ(Pixel(3, 0), (std::vector<uint8>{0, 255, 0, 255})) << "centre 3.5";
	EXPECT_EQ(Pixel(4, 0), (std::vector<uint8>{0, 0, 128, 128})) << "centre 4.5, over zeros";
	EXPECT_EQ(Pixel(6, 0), (std::vector<uint8>{0, 0, 0, 0})) << "outside the clip";
	EXPECT_EQ(Pixel(3, 1), (std::vector<uint8>{0, 0, 0, 0})) << "below the clip";
	EXPECT_EQ(Pixel(7, 0), (std::vector<uint8>{255, 0, 0, 255})) << "a resource of no rule is its tint";

	// Tinted: green times 128 of 255.
	FImage Tinted(8, 2);
	List.Elements[0].Tint = FLinearColor(1.0f, 0.217f, 1.0f, 1.0f);
	Tinted.Draw(List);
	EXPECT_EQ(std::vector<uint8>(Tinted.At(2, 0), Tinted.At(2, 0) + 4), (std::vector<uint8>{0, 128, 0, 255}));
	// The shader writes to the local Boxes; removing it keeps later draws from reaching a dead
	// variable.
	FSlatePaintRasterizer::SetResourceShader(nullptr);
}

TEST(SlatePaintRasterizer, TextIsDrawnInItsTintInsideItsBoxOnly)
{
	// Without a loaded font no text is drawn, and the pixel checks below would fail for that
	// reason alone.
	ASSERT_TRUE(FSlateFont::Get().IsLoaded());
	// The measured size becomes the box, so the bounds below also check that measuring and drawing
	// agree.
	const FVector2D Size = FSlateFont::Get().Measure(TEXT("Menu"), 24);
	FImage Image(120, 60);
	FSlateWindowElementList List;
	List.AddText(1, TEXT("W.Text"), {10, 12}, Size, TEXT("Menu"), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f)).FontSize = 24.0f;
	Image.Draw(List);
	const FChanged Got = ChangedPixels(Image, 0);
	ASSERT_GE(Got.X1, 0) << "something is drawn";
	EXPECT_GE(Got.X0, 10);
	EXPECT_GE(Got.Y0, 12);
	EXPECT_LT(Got.X1, 10 + static_cast<int32>(Size.X));
	EXPECT_LT(Got.Y1, 12 + static_cast<int32>(Size.Y));
	// Guards against a result where only the first letter or two were drawn.
	EXPECT_GT(Got.X1 - Got.X0, static_cast<int32>(Size.X) / 2) << "the whole word";
	int32 Solid = 0, Edge = 0;
	for (int32 Y = 0; Y < Image.Height; ++Y)
	{
		for (int32 X = 0; X < Image.Width; ++X)
		{
			const uint8* P = Image.At(X, Y);
			// A pure green tint over zeros must leave red and blue at zero in every pixel, blended
			// edges included.
			EXPECT_EQ(P[0], 0);
			EXPECT_EQ(P[2], 0);
			Solid += P[3] == 255 && P[1] == 255;
			Edge += P[3] > 0 && P[3] < 255;
		}
	}
	EXPECT_GT(Solid, 20);
	EXPECT_GT(Edge, 10) << "anti-aliased";

	// A box narrower than the text cuts it; the same record gives the same bytes.
	FImage Cut(120, 60), Again(120, 60);
	// The box now runs from 10 to 30, so column 29 is the last that may change. The font size
	// stays, so the text is cut, not shrunk.
	List.Elements[0].Size.X = 20.0f;
	Cut.Draw(List);
	Again.Draw(List);
	EXPECT_LT(ChangedPixels(Cut, 0).X1, 30);
	EXPECT_EQ(Cut.Bytes, Again.Bytes);
	// No size, a size past what the font draws, or none at all: no text.
	for (const float Size : {0.0f, 0.4f, 1e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
	{
		FImage None(120, 60);
		// NaN and infinity have no integer value and 1e9 is far past the largest drawn size, so
		// each must be turned away before glyphs are requested.
		List.Elements[0].FontSize = Size;
		None.Draw(List);
		EXPECT_LT(ChangedPixels(None, 0).X1, 0) << Size;
	}
}

// The 64 bytes are exactly 4 by 4 pixels at stride 16, and the box would cover them all, so any
// write shows. The refused cases are a null buffer, a stride of 8 where a row needs 16, a zero
// width and a negative height.
TEST(SlatePaintRasterizer, ABufferItCannotHoldIsLeftAlone)
{
	std::vector<uint8> Bytes(64, 9);
	const FSlateWindowElementList List = OneBox({0, 0}, {100, 100});
	FSlatePaintRasterizer::Draw(List, nullptr, 4, 4, 16);
	FSlatePaintRasterizer::Draw(List, Bytes.data(), 4, 4, 8);
	FSlatePaintRasterizer::Draw(List, Bytes.data(), 0, 4, 16);
	FSlatePaintRasterizer::Draw(List, Bytes.data(), 4, -1, 16);
	EXPECT_EQ(Bytes, std::vector<uint8>(64, 9));
}
