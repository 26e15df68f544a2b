/*
 * Measures text and supplies character bitmaps from one FreeType face. Results are cached by pixel
 * size, and by character where it matters, so FreeType is asked only when a cache has no answer.
 * The face holds one current size at a time, so a lookup that misses its cache calls SetSize
 * before it reads the face. Measure, GetAscender and GetGlyph take Lock and then use the Find
 * methods, which must not lock again because the mutex is not recursive. If loading fails, Face
 * stays null and callers get fallback values.
 */
#include "Fonts/SlateFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

// Defined here so that the header needs no FreeType includes.
struct FSlateFont::FFaceHandles
{
	FT_Library Library = nullptr;
	FT_Face Face = nullptr;
};

namespace
{
std::unique_ptr<FSlateFont>& Current()
{
	static std::unique_ptr<FSlateFont> Font;
	return Font;
}

int32 RoundedPixels(FT_Pos Value)
{
	// FreeType gives these values in 1/64 pixel, so adding 32 before the shift rounds to the
	// nearest pixel: 100 units (about 1.56 pixels) become 132 >> 6 = 2.
	return static_cast<int32>((Value + 32) >> 6);
}
}

FSlateFont& FSlateFont::Get()
{
	std::unique_ptr<FSlateFont>& Font = Current();
	if (!Font)
	{
		const char* Chosen = std::getenv("QUAREL_FONT");
		// A variable that is set but empty counts as unset.
		Font = std::make_unique<FSlateFont>(Chosen && *Chosen ? Chosen : DefaultFontFile);
	}
	return *Font;
}

void FSlateFont::UseFontFile(const char* Path)
{
	// The previous font is destroyed here, so references from Get and glyph pointers taken from it
	// end with this call.
	Current() = std::make_unique<FSlateFont>(Path);
}

FSlateFont::FSlateFont(const char* Path) : Handles(std::make_unique<FFaceHandles>())
{
	static std::atomic<uint64> Made{0};
	// Ids start at 1, so 0 belongs to no constructed font.
	Id = ++Made;
	const char* Failed = nullptr;
	if (FT_Init_FreeType(&Handles->Library) != 0)
	{
		Handles->Library = nullptr;
		Failed = "FreeType did not start";
	}
	else if (FT_New_Face(Handles->Library, Path, 0, &Handles->Face) != 0)
	{
		Handles->Face = nullptr;
		Failed = "font not loaded";
	}
	else if (!FT_IS_SCALABLE(Handles->Face))
	{
		// The opened face stays in Handles for the destructor to release, while the member Face
		// stays null and the font counts as not loaded.
		Failed = "font not scalable";
	}
	if (Failed)
	{
		std::fprintf(stderr, "widgets: %s: %s (text measured by half its size per character and not drawn)\n", Failed, Path);
		return;
	}
	Face = Handles->Face;
}

FSlateFont::~FSlateFont()
{
	// The face goes first, because closing the library also destroys the faces opened from it.
	if (Handles->Face) FT_Done_Face(Handles->Face);
	if (Handles->Library) FT_Done_FreeType(Handles->Library);
}

bool FSlateFont::SetSize(int32 PixelSize)
{
	if (!Face || PixelSize <= 0 || PixelSize > 0xFFFF) return false;
	if (PixelSize == CurrentSize) return true;
	// A width of 0 tells FreeType to use the height for both. CurrentSize changes only on success,
	// so a refused size is tried again next time.
	if (FT_Set_Pixel_Sizes(Handles->Face, 0, static_cast<FT_UInt>(PixelSize)) != 0) return false;
	CurrentSize = PixelSize;
	return true;
}

FVector2D FSlateFont::Measure(const FString& Text, int32 PixelSize)
{
	const int32 Size = std::max(0, PixelSize);
	// Three characters at size 24 measure 36 x 24 by this rule.
	const FVector2D FixedRule(0.5f * static_cast<float>(Size) * static_cast<float>(Text.Len()), static_cast<float>(Size));
	if (!Face) return FixedRule;
	std::lock_guard<std::mutex> Guard(Lock);
	if (Size == 0) return FVector2D(0.0f, 0.0f);
	// A size the font cannot take (past 65535 pixels) keeps the fixed rule.
	if (!SetSize(Size)) return FixedRule;
	int64 Width = 0;
	// No kerning is added between characters; DrawText moves its pen by the same plain advances.
	for (int32 Index = 0; Index < Text.Len(); ++Index) Width += FindAdvance(static_cast<uint32>((*Text)[Index]), Size);
	return FVector2D(static_cast<float>(Width), static_cast<float>(FindLine(Size).second));
}

int32 FSlateFont::GetAscender(int32 PixelSize)
{
	std::lock_guard<std::mutex> Guard(Lock);
	return FindLine(PixelSize).first;
}

const FSlateFont::FGlyph* FSlateFont::GetGlyph(uint32 CodePoint, int32 PixelSize)
{
	std::lock_guard<std::mutex> Guard(Lock);
	return FindGlyph(CodePoint, PixelSize);
}

std::pair<int32, int32> FSlateFont::FindLine(int32 PixelSize)
{
	const auto Found = LineMetrics.find(PixelSize);
	if (Found != LineMetrics.end()) return Found->second;
	if (!SetSize(PixelSize)) return {0, 0};
	const FT_Size_Metrics& Metrics = Handles->Face->size->metrics;
	const std::pair<int32, int32> Line(RoundedPixels(Metrics.ascender), RoundedPixels(Metrics.height));
	LineMetrics.emplace(PixelSize, Line);
	return Line;
}

int32 FSlateFont::FindAdvance(uint32 CodePoint, int32 PixelSize)
{
	const auto Key = std::make_pair(CodePoint, PixelSize);
	const auto Found = Advances.find(Key);
	if (Found != Advances.end()) return Found->second;
	if (!SetSize(PixelSize)) return 0;
	// The load target matches FindGlyph's, so measured and drawn advances agree. A character that
	// fails to load is cached with advance 0.
	const int32 Advance = FT_Load_Char(Handles->Face, CodePoint, FT_LOAD_TARGET_NORMAL) == 0 ? RoundedPixels(Handles->Face->glyph->advance.x) : 0;
	Advances.emplace(Key, Advance);
	return Advance;
}

const FSlateFont::FGlyph* FSlateFont::FindGlyph(uint32 CodePoint, int32 PixelSize)
{
	const auto Key = std::make_pair(CodePoint, PixelSize);
	const auto Found = Glyphs.find(Key);
	if (Found != Glyphs.end()) return &Found->second;
	if (PixelSize > MaxDrawnPixelSize || !SetSize(PixelSize)) return nullptr;
	FGlyph Glyph;
	// A character the font lacks draws its missing-glyph box (index 0).
	if (FT_Load_Char(Handles->Face, CodePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0)
	{
		const FT_GlyphSlot Slot = Handles->Face->glyph;
		const FT_Bitmap& Bitmap = Slot->bitmap;
		Glyph.Advance = RoundedPixels(Slot->advance.x);
		// Without a grey bitmap the glyph keeps its advance and a width and height of 0, so it
		// moves the pen and draws nothing.
		if (Bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && Bitmap.buffer)
		{
			Glyph.Left = Slot->bitmap_left;
			Glyph.Top = Slot->bitmap_top;
			Glyph.Width = static_cast<int32>(Bitmap.width);
			Glyph.Height = static_cast<int32>(Bitmap.rows);
			Glyph.Coverage.resize(static_cast<size_t>(Glyph.Width) * static_cast<size_t>(Glyph.Height));
			for (int32 Row = 0; Row < Glyph.Height; ++Row)
			{
				// Source rows are Pitch bytes apart, which can exceed Width; the copy is packed
				// with no padding.
				const unsigned char* Source = Bitmap.buffer + static_cast<ptrdiff_t>(Row) * Bitmap.pitch;
				std::copy(Source, Source + Glyph.Width, Glyph.Coverage.begin() + static_cast<ptrdiff_t>(Row) * Glyph.Width);
			}
		}
	}
	// Map entries keep their address as others are added, and none is erased, so the pointer
	// outlives the lock and lasts as long as the font.
	return &Glyphs.emplace(Key, std::move(Glyph)).first->second;
}
