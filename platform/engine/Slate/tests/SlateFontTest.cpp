// Text measured with the system's DejaVu Sans: whole-pixel advances and the
// font's line height, the same sums the painter steps its pen by; without
// the font file, the fixed rule.
#include "Fonts/SlateFont.h"

#include <gtest/gtest.h>

TEST(SlateFont, TextIsAsWideAsItsAdvancesAndAsTallAsTheFontsLines)
{
	FSlateFont& Font = FSlateFont::Get();
	ASSERT_TRUE(Font.IsLoaded()) << FSlateFont::DefaultFontFile;
	// DejaVu Sans at 24 px: lines of 28, "O" 19 and "K" 16 wide (hinted).
	EXPECT_EQ(Font.Measure(TEXT("OK"), 24), FVector2D(35.0f, 28.0f));
	EXPECT_EQ(Font.Measure(TEXT(""), 24), FVector2D(0.0f, 28.0f));
	EXPECT_EQ(Font.Measure(TEXT("OK"), 0), FVector2D(0.0f, 0.0f));
	struct FCase
	{
		const TCHAR* Text;
		int32 Size;
	};
	for (const FCase& Case : {FCase{TEXT("Scene states"), 24}, FCase{TEXT("Cancel"), 30}, FCase{TEXT("iiii"), 12}, FCase{TEXT("Größe €"), 20}})
	{
		int32 Advances = 0;
		for (const TCHAR* Char = Case.Text; *Char; ++Char)
		{
			const FSlateFont::FGlyph* Glyph = Font.GetGlyph(static_cast<uint32>(*Char), Case.Size);
			ASSERT_NE(Glyph, nullptr) << Case.Text;
			EXPECT_GT(Glyph->Advance, 0) << Case.Text;
			Advances += Glyph->Advance;
		}
		const FVector2D Size = Font.Measure(Case.Text, Case.Size);
		EXPECT_EQ(Size.X, static_cast<float>(Advances)) << Case.Text;
		EXPECT_EQ(Size.Y, Font.Measure(TEXT("x"), Case.Size).Y) << "one line height per size: " << Case.Text;
		EXPECT_GT(Font.GetAscender(Case.Size), Case.Size / 2) << Case.Text;
		EXPECT_LT(Font.GetAscender(Case.Size), static_cast<int32>(Size.Y)) << Case.Text;
	}
	// Sizes past what the font takes keep the fixed rule; past what it draws, no coverage is made.
	EXPECT_EQ(Font.Measure(TEXT("OK"), 1000000), FVector2D(1000000.0f, 1000000.0f));
	EXPECT_GT(Font.Measure(TEXT("OK"), 4000).X, Font.Measure(TEXT("OK"), 24).X);
	EXPECT_EQ(Font.GetGlyph('O', FSlateFont::MaxDrawnPixelSize + 1), nullptr);
	EXPECT_NE(Font.GetGlyph('O', FSlateFont::MaxDrawnPixelSize), nullptr);
	// A wider size is never narrower.
	EXPECT_LE(Font.Measure(TEXT("Scene states"), 24).X, Font.Measure(TEXT("Scene states"), 25).X);
}

TEST(SlateFont, GlyphsAreAntiAliasedCoverageAboveTheBaseline)
{
	const FSlateFont::FGlyph* A = FSlateFont::Get().GetGlyph('A', 24);
	ASSERT_NE(A, nullptr);
	ASSERT_GT(A->Width * A->Height, 0);
	ASSERT_EQ(A->Coverage.size(), static_cast<size_t>(A->Width * A->Height));
	bool bFull = false, bPartial = false;
	for (uint8 Value : A->Coverage)
	{
		bFull |= Value == 255;
		bPartial |= Value > 0 && Value < 255;
	}
	EXPECT_TRUE(bFull && bPartial) << "solid inside, blended at the edges";
	EXPECT_GT(A->Top, 0);
	const FSlateFont::FGlyph* Space = FSlateFont::Get().GetGlyph(' ', 24);
	ASSERT_NE(Space, nullptr);
	EXPECT_EQ(Space->Coverage.size(), 0u);
	EXPECT_GT(Space->Advance, 0);
}

TEST(SlateFont, WithoutTheFontFileTextFallsBackToHalfItsSizePerCharacter)
{
	testing::internal::CaptureStderr();
	FSlateFont::UseFontFile("/nonexistent/font-for-a-test.ttf");
	const std::string Said = testing::internal::GetCapturedStderr();
	FSlateFont& Font = FSlateFont::Get();
	EXPECT_FALSE(Font.IsLoaded());
	EXPECT_EQ(Said, "widgets: font not loaded: /nonexistent/font-for-a-test.ttf (text measured by half its size per character and not drawn)\n");
	EXPECT_EQ(Font.Measure(TEXT("OK"), 24), FVector2D(24.0f, 24.0f));
	EXPECT_EQ(Font.Measure(TEXT("Cancel"), 30), FVector2D(90.0f, 30.0f));
	EXPECT_EQ(Font.GetGlyph('A', 24), nullptr);
	EXPECT_EQ(Font.GetAscender(24), 0);
	FSlateFont::UseFontFile(FSlateFont::DefaultFontFile);
	EXPECT_TRUE(FSlateFont::Get().IsLoaded());
}
