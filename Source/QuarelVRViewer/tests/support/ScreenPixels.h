#pragma once

// The viewport's widgets painted over a plain background, as a person sees
// them over a floor of that colour, and what the pixels inside a widget's
// rectangle hold.

#include "Blueprint/WidgetWindow.h"
#include "Components/Widget.h"
#include "Rendering/SlatePaintRasterizer.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct FScreenPicture
{
	int32 Width = 0, Height = 0;
	std::vector<uint8> Rgba;

	// The viewport laid out at its current size, its paint record drawn over Background.
	static FScreenPicture OfViewport(UWorld* World, const FColor& Background)
	{
		FWidgetWindow* Window = FWidgetWindow::ForViewport(World);
		Window->LayOut();
		FScreenPicture Picture;
		Picture.Width = static_cast<int32>(Window->GetSize().X);
		Picture.Height = static_cast<int32>(Window->GetSize().Y);
		Picture.Rgba.resize(static_cast<size_t>(Picture.Width) * Picture.Height * 4);
		for (size_t At = 0; At < Picture.Rgba.size(); At += 4)
		{
			Picture.Rgba[At] = Background.R;
			Picture.Rgba[At + 1] = Background.G;
			Picture.Rgba[At + 2] = Background.B;
			Picture.Rgba[At + 3] = 255;
		}
		FSlatePaintRasterizer::Draw(Window->GetPaintRecord(), Picture.Rgba.data(), Picture.Width, Picture.Height, Picture.Width * 4);
		return Picture;
	}

	// Brightness (the mean of red, green and blue) of the pixel holding P.
	int32 Brightness(const FVector2D& P) const
	{
		const int32 X = std::clamp(static_cast<int32>(std::floor(P.X)), 0, Width - 1);
		const int32 Y = std::clamp(static_cast<int32>(std::floor(P.Y)), 0, Height - 1);
		const uint8* Pixel = &Rgba[(static_cast<size_t>(Y) * Width + X) * 4];
		return (Pixel[0] + Pixel[1] + Pixel[2]) / 3;
	}
};

// The pixels of a rectangle: how many are light (brightness at least 200),
// dark (at most 80) and how many there are.
struct FRectPixels
{
	int32 Light = 0, Dark = 0, All = 0;

	static FRectPixels Of(const FScreenPicture& Picture, const FVector2D& Min, const FVector2D& Max)
	{
		FRectPixels Counts;
		for (int32 Y = std::max(0, static_cast<int32>(std::ceil(Min.Y))); Y < std::min(Picture.Height, static_cast<int32>(std::floor(Max.Y))); ++Y)
		{
			for (int32 X = std::max(0, static_cast<int32>(std::ceil(Min.X))); X < std::min(Picture.Width, static_cast<int32>(std::floor(Max.X))); ++X)
			{
				const int32 B = Picture.Brightness(FVector2D(static_cast<float>(X), static_cast<float>(Y)));
				Counts.Light += B >= 200;
				Counts.Dark += B <= 80;
				++Counts.All;
			}
		}
		return Counts;
	}
	static FRectPixels Of(const FScreenPicture& Picture, const UWidget& Widget)
	{
		const FGeometry& Geometry = Widget.GetCachedGeometry();
		return Of(Picture, Geometry.GetAbsolutePosition(), Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize());
	}
};

// The middle of a widget's rectangle, in viewport pixels.
inline FVector2D WidgetCentre(const UWidget& Widget)
{
	const FGeometry& Geometry = Widget.GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5f;
}

// The screen sizes every screen is checked at.
struct FViewportCase
{
	const char* Name;
	FVector2D Size;
};

inline auto ScreenSizes()
{
	return ::testing::Values(FViewportCase{"FullHD", FVector2D(1920.0f, 1080.0f)}, FViewportCase{"HD", FVector2D(1280.0f, 720.0f)});
}

inline std::string ScreenSizeName(const ::testing::TestParamInfo<FViewportCase>& Info)
{
	return Info.param.Name;
}
