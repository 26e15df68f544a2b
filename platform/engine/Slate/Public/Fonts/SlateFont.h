#pragma once

// The one font widgets measure and draw text with: DejaVu Sans from the
// system's fonts, through FreeType. Sizes are in pixels; a text's width is
// the sum of its characters' hinted (whole-pixel) advances and its height
// the font's line height at that size, so layout and painting agree and a
// measure is exact for a given font file. Without the font file one line
// says so once, and text is measured by the fixed rule instead (half the
// size per character by the size) and not drawn. The environment variable
// QUAREL_FONT, when set, names another font file to use.

#include "CoreMinimal.h"
#include "Math/Vector2D.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class FSlateFont
{
public:
	static constexpr const char* DefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	// Anti-aliased coverage of one character: Width x Height bytes, rows
	// top first, placed Left pixels right of the pen and Top pixels above the baseline.
	struct FGlyph
	{
		int32 Left = 0;
		int32 Top = 0;
		int32 Width = 0;
		int32 Height = 0;
		int32 Advance = 0;
		std::vector<uint8> Coverage;
	};

	// The font widgets use (QUAREL_FONT's file or the default one, unless a test chose another).
	static FSlateFont& Get();
	// From now on widgets use the font in Path (tests of a missing or other font).
	static void UseFontFile(const char* Path);

	explicit FSlateFont(const char* Path);
	~FSlateFont();
	FSlateFont(const FSlateFont&) = delete;
	FSlateFont& operator=(const FSlateFont&) = delete;

	bool IsLoaded() const { return Face != nullptr; }
	// Different for every font made: what a measure was taken with.
	uint64 GetId() const { return Id; }
	// The size Text takes at PixelSize (the fixed rule without the font).
	FVector2D Measure(const FString& Text, int32 PixelSize);
	// The distance from a line's top to its baseline (0 without the font).
	int32 GetAscender(int32 PixelSize);
	// The character's coverage at PixelSize; null without the font and
	// above MaxDrawnPixelSize (larger text is measured, not drawn).
	const FGlyph* GetGlyph(uint32 CodePoint, int32 PixelSize);
	static constexpr int32 MaxDrawnPixelSize = 1024;

private:
	// With Lock held.
	bool SetSize(int32 PixelSize);
	// Ascender and line height.
	std::pair<int32, int32> FindLine(int32 PixelSize);
	const FGlyph* FindGlyph(uint32 CodePoint, int32 PixelSize);
	// The hinted advance alone: no coverage is made, whatever the size.
	int32 FindAdvance(uint32 CodePoint, int32 PixelSize);

	struct FFaceHandles;
	std::unique_ptr<FFaceHandles> Handles;
	void* Face = nullptr;
	uint64 Id = 0;
	int32 CurrentSize = 0;
	std::map<std::pair<uint32, int32>, FGlyph> Glyphs;
	std::map<std::pair<uint32, int32>, int32> Advances;
	std::map<int32, std::pair<int32, int32>> LineMetrics;
	std::mutex Lock;
};
