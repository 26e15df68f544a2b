#pragma once

// Draws a window's paint record into RGBA8 pixels in screen space, on the
// CPU and in integer arithmetic, so the same record gives the same bytes
// everywhere. Elements are drawn in record order, blended over what is
// there ("over", straight alpha): boxes as their tint, brushes with a
// resource as its pixels stretched over the box (nearest texel) and
// tinted, brushes whose resource is drawn by a rule (a user-interface
// material) as the colour the rule gives each pixel, tinted, text through the widgets' font (Fonts/SlateFont.h) as
// anti-aliased coverage in its tint, from the box's top left, with no
// pixel outside the text's box. A pixel belongs to a rectangle when its
// centre lies inside it; nothing is drawn outside an element's clip
// rectangle or the image. Colours are sRGB (tints are converted from linear).

#include "Rendering/DrawElements.h"

#include <functional>

// Pixels of a brush resource, rows top first, 4 bytes a pixel.
struct FSlateImagePixels
{
	const uint8* Data = nullptr;
	int32 Width = 0;
	int32 Height = 0;
	int32 Stride = 0;
	// Blue, green, red, alpha (else red first).
	bool bBGRA = true;
};

// Hands Visit a resource's pixels while they may be read; false for a
// resource that has none (it is drawn as its tint).
using FSlateResourcePixelsReader = std::function<bool(UObject& Resource, const std::function<void(const FSlateImagePixels&)>& Visit)>;

// The colour of the pixel whose centre is at an absolute point (straight
// alpha, sRGB), as a resource's rule draws it over one element's box.
using FSlateBrushShader = std::function<FColor(float X, float Y)>;

// Hands Visit the rule of a resource for the box at Position of Size
// (absolute) while it may run; false for a resource that has no rule.
using FSlateResourceShaderMaker = std::function<bool(
	UObject& Resource, const FVector2D& Position, const FVector2D& Size, const std::function<void(const FSlateBrushShader&)>& Visit)>;

class FSlatePaintRasterizer
{
public:
	// Rgba: Height rows of Stride bytes, Width pixels of red, green, blue, alpha.
	static void Draw(const FSlateWindowElementList& Elements, uint8* Rgba, int32 Width, int32 Height, int32 Stride);
	// How brush resources give their pixels (the widget module sets it for textures).
	static void SetResourceReader(FSlateResourcePixelsReader Reader);
	// How brush resources without pixels are drawn by rule (the widget
	// module sets it for its materials); tried after the reader.
	static void SetResourceShader(FSlateResourceShaderMaker Maker);
};
