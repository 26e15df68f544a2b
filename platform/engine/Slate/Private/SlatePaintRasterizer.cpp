/*
 * Paints a list of draw elements into a caller's RGBA buffer. Draw checks the buffer, then sends
 * each element in list order to DrawText or DrawBox. Both first reduce the element to whole pixels
 * within its own rectangle, its clip and the image, so the inner loops write without further
 * bounds checks. DrawBox tries the resource reader, then the resource shader, then a flat tint.
 * The two hooks live in function-local statics shared by all draws, and all pixels end in Blend.
 */
#include "Rendering/SlatePaintRasterizer.h"

#include "Fonts/SlateFont.h"

#include <algorithm>
#include <cmath>

namespace
{
FSlateResourcePixelsReader& ResourceReader()
{
	static FSlateResourcePixelsReader Reader;
	return Reader;
}

FSlateResourceShaderMaker& ResourceShader()
{
	static FSlateResourceShaderMaker Maker;
	return Maker;
}

// Half-open: X1 and Y1 are one past the last pixel. Intersect may return inverted edges for
// rectangles that do not meet, which IsEmpty and the loops treat as empty.
struct FPixelRect
{
	int32 X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
	bool IsEmpty() const { return X0 >= X1 || Y0 >= Y1; }
};

// The pixels whose centres lie in [Min, Max), within [0, Limit).
int32 FirstCentreAtOrAfter(double Edge, int32 Limit)
{
	// Pixel 2 has its centre at 2.5, so an edge at 2.5 gives 2 and an edge at 2.6 gives 3. The
	// same rounding serves both ends, so boxes that share an edge neither overlap nor leave a gap.
	return static_cast<int32>(std::clamp(std::ceil(Edge - 0.5), 0.0, static_cast<double>(Limit)));
}

FPixelRect PixelsOf(const FVector2D& Min, const FVector2D& Max, int32 Width, int32 Height)
{
	return FPixelRect{FirstCentreAtOrAfter(Min.X, Width), FirstCentreAtOrAfter(Min.Y, Height), FirstCentreAtOrAfter(Max.X, Width),
		FirstCentreAtOrAfter(Max.Y, Height)};
}

FPixelRect Intersect(const FPixelRect& A, const FPixelRect& B)
{
	return FPixelRect{std::max(A.X0, B.X0), std::max(A.Y0, B.Y0), std::min(A.X1, B.X1), std::min(A.Y1, B.Y1)};
}

uint32 Scale255(uint32 A, uint32 B)
{
	// Adding 127 rounds to the nearest value, and 255 acts as exactly one: Scale255(X, 255) is X.
	return (A * B + 127) / 255;
}

// Source over destination, straight alpha, Alpha 0..255.
void Blend(uint8* Pixel, uint32 R, uint32 G, uint32 B, uint32 Alpha)
{
	if (Alpha == 0) return;
	const uint32 Keep = 255 - Alpha;
	Pixel[0] = static_cast<uint8>((R * Alpha + Pixel[0] * Keep + 127) / 255);
	Pixel[1] = static_cast<uint8>((G * Alpha + Pixel[1] * Keep + 127) / 255);
	Pixel[2] = static_cast<uint8>((B * Alpha + Pixel[2] * Keep + 127) / 255);
	// Cannot pass 255, since the scaled old alpha is at most Keep. Alpha 128 over an old alpha of
	// 255 gives 128 + 127 = 255.
	Pixel[3] = static_cast<uint8>(Alpha + Scale255(Pixel[3], Keep));
}

struct FTarget
{
	uint8* Rgba;
	int32 Width, Height, Stride;
	uint8* At(int32 X, int32 Y) const { return Rgba + static_cast<ptrdiff_t>(Y) * Stride + static_cast<ptrdiff_t>(X) * 4; }
};

FPixelRect ClipOf(const FSlateDrawElement& E, const FTarget& Target)
{
	const FPixelRect Own = PixelsOf(E.Position, E.Position + E.Size, Target.Width, Target.Height);
	return Intersect(Own, PixelsOf(E.ClipMin, E.ClipMax, Target.Width, Target.Height));
}

void DrawImage(const FSlateDrawElement& E, const FColor& Tint, const FSlateImagePixels& Image, const FPixelRect& Area, const FTarget& Target)
{
	if (Image.Width <= 0 || Image.Height <= 0 || !Image.Data) return;
	// Green and alpha sit at bytes 1 and 3 in both layouts; only red and blue trade places.
	const int R = Image.bBGRA ? 2 : 0, B = Image.bBGRA ? 0 : 2;
	for (int32 Y = Area.Y0; Y < Area.Y1; ++Y)
	{
		// Size is not zero here, because DrawBox returns early on an empty area. Sampling at the
		// pixel's centre, row 3 of an 8-pixel box over a 4-row image gives 3.5 / 8 * 4 = 1.75, so
		// texel row 1.
		const float V = (static_cast<float>(Y) + 0.5f - E.Position.Y) / E.Size.Y;
		const int32 TexelY = std::clamp(static_cast<int32>(std::floor(V * static_cast<float>(Image.Height))), 0, Image.Height - 1);
		const uint8* Row = Image.Data + static_cast<ptrdiff_t>(TexelY) * Image.Stride;
		for (int32 X = Area.X0; X < Area.X1; ++X)
		{
			const float U = (static_cast<float>(X) + 0.5f - E.Position.X) / E.Size.X;
			const int32 TexelX = std::clamp(static_cast<int32>(std::floor(U * static_cast<float>(Image.Width))), 0, Image.Width - 1);
			const uint8* Texel = Row + static_cast<ptrdiff_t>(TexelX) * 4;
			Blend(Target.At(X, Y), Scale255(Texel[R], Tint.R), Scale255(Texel[1], Tint.G), Scale255(Texel[B], Tint.B), Scale255(Texel[3], Tint.A));
		}
	}
}

void DrawShaded(const FColor& Tint, const FSlateBrushShader& Shade, const FPixelRect& Area, const FTarget& Target)
{
	for (int32 Y = Area.Y0; Y < Area.Y1; ++Y)
	{
		for (int32 X = Area.X0; X < Area.X1; ++X)
		{
			const FColor C = Shade(static_cast<float>(X) + 0.5f, static_cast<float>(Y) + 0.5f);
			Blend(Target.At(X, Y), Scale255(C.R, Tint.R), Scale255(C.G, Tint.G), Scale255(C.B, Tint.B), Scale255(C.A, Tint.A));
		}
	}
}

void DrawBox(const FSlateDrawElement& E, const FTarget& Target)
{
	const FPixelRect Area = ClipOf(E, Target);
	if (Area.IsEmpty()) return;
	const FColor Tint = E.Tint.ToFColor(true);
	UObject* Resource = E.ResourceObject.Get();
	const FSlateResourcePixelsReader& Reader = ResourceReader();
	// A true result ends the box even if the visitor drew nothing. The lambda captures locals by
	// reference, so a reader must call it before returning and not keep it.
	if (Resource && Reader && Reader(*Resource, [&](const FSlateImagePixels& Image) { DrawImage(E, Tint, Image, Area, Target); })) return;
	const FSlateResourceShaderMaker& Shader = ResourceShader();
	// The maker gets the full box, not the clipped area, so clipping does not shift or squeeze the
	// pattern.
	if (Resource && Shader && Shader(*Resource, E.Position, E.Size, [&](const FSlateBrushShader& Shade) { DrawShaded(Tint, Shade, Area, Target); }))
		return;
	for (int32 Y = Area.Y0; Y < Area.Y1; ++Y)
	{
		for (int32 X = Area.X0; X < Area.X1; ++X) Blend(Target.At(X, Y), Tint.R, Tint.G, Tint.B, Tint.A);
	}
}

void DrawText(const FSlateDrawElement& E, const FTarget& Target)
{
	const FPixelRect Area = ClipOf(E, Target);
	// Larger text than the font draws (or a size that is not a number) is left out.
	if (!(E.FontSize >= 0.5f && E.FontSize < static_cast<float>(FSlateFont::MaxDrawnPixelSize))) return;
	const int32 PixelSize = static_cast<int32>(std::lround(E.FontSize));
	FSlateFont& Font = FSlateFont::Get();
	if (Area.IsEmpty() || !Font.IsLoaded()) return;
	const FColor Tint = E.Tint.ToFColor(true);
	int64 PenX = std::lround(E.Position.X);
	const int64 Baseline = std::lround(E.Position.Y) + Font.GetAscender(PixelSize);
	// Stops once the pen reaches the right edge of the area; characters left of the area are still
	// visited because their advances place the later ones.
	for (int32 Index = 0; Index < E.Text.Len() && PenX < Area.X1; ++Index)
	{
		const FSlateFont::FGlyph* Glyph = Font.GetGlyph(static_cast<uint32>((*E.Text)[Index]), PixelSize);
		if (!Glyph) return;
		// Top counts upward from the baseline while rows count downward: a baseline at 22 and a
		// Top of 17 start the glyph on row 5.
		const int64 Left = PenX + Glyph->Left, Top = Baseline - Glyph->Top;
		const int64 X0 = std::max<int64>(Left, Area.X0), X1 = std::min<int64>(Left + Glyph->Width, Area.X1);
		const int64 Y0 = std::max<int64>(Top, Area.Y0), Y1 = std::min<int64>(Top + Glyph->Height, Area.Y1);
		for (int64 Y = Y0; Y < Y1; ++Y)
		{
			// Indexed from the glyph's unclipped corner, so a glyph cut by the area shows its
			// remaining part in place.
			const uint8* Coverage = Glyph->Coverage.data() + (Y - Top) * Glyph->Width;
			for (int64 X = X0; X < X1; ++X)
				Blend(Target.At(static_cast<int32>(X), static_cast<int32>(Y)), Tint.R, Tint.G, Tint.B, Scale255(Coverage[X - Left], Tint.A));
		}
		PenX += Glyph->Advance;
	}
}
}

// Replaces the previous reader; an empty function turns this step off, as DrawBox tests it before
// calling.
void FSlatePaintRasterizer::SetResourceReader(FSlateResourcePixelsReader Reader)
{
	ResourceReader() = std::move(Reader);
}

void FSlatePaintRasterizer::SetResourceShader(FSlateResourceShaderMaker Maker)
{
	ResourceShader() = std::move(Maker);
}

void FSlatePaintRasterizer::Draw(const FSlateWindowElementList& Elements, uint8* Rgba, int32 Width, int32 Height, int32 Stride)
{
	// A stride shorter than a row of pixels would make rows overlap, so nothing is drawn.
	if (!Rgba || Width <= 0 || Height <= 0 || Stride < Width * 4) return;
	const FTarget Target{Rgba, Width, Height, Stride};
	for (const FSlateDrawElement& E : Elements.Elements)
	{
		// A rectangle that is not a number covers no pixel.
		if (!std::isfinite(E.Position.X) || !std::isfinite(E.Position.Y) || !std::isfinite(E.Size.X) || !std::isfinite(E.Size.Y)) continue;
		if (E.Kind == ESlateDrawElementKind::Text)
			DrawText(E, Target);
		else
			DrawBox(E, Target);
	}
}
