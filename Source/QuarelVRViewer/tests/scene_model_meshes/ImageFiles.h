#pragma once

// Image files for the texture tests, written with FreeImage into a folder of
// the test's build tree.

#include "CoreMinimal.h"

#include <FreeImage.h>

#include <filesystem>
#include <functional>
#include <string>

namespace ImageFiles
{
struct FPixel
{
	uint8 B, G, R, A;
};

inline std::filesystem::path Folder()
{
	const std::filesystem::path Path = std::filesystem::current_path() / "scene_model_meshes_images";
	std::filesystem::create_directories(Path);
	return Path;
}

// Writes a Width by Height image whose pixel (x, y), y counted from the top,
// is Pixel(x, y). PNG keeps it exactly; JPEG approximately.
inline FString Write(const std::string& Name, int32 Width, int32 Height, const std::function<FPixel(int32, int32)>& Pixel,
	FREE_IMAGE_FORMAT Format = FIF_PNG)
{
	FIBITMAP* Bitmap = FreeImage_Allocate(Width, Height, 32);
	for (int32 Y = 0; Y < Height; ++Y)
	{
		// FreeImage keeps its rows bottom up.
		BYTE* Row = FreeImage_GetScanLine(Bitmap, Height - 1 - Y);
		for (int32 X = 0; X < Width; ++X)
		{
			const FPixel P = Pixel(X, Y);
			Row[4 * X + FI_RGBA_BLUE] = P.B;
			Row[4 * X + FI_RGBA_GREEN] = P.G;
			Row[4 * X + FI_RGBA_RED] = P.R;
			Row[4 * X + FI_RGBA_ALPHA] = P.A;
		}
	}
	FIBITMAP* Saved = Bitmap;
	if (Format == FIF_JPEG) Saved = FreeImage_ConvertTo24Bits(Bitmap);
	const std::string Path = (Folder() / Name).string();
	FreeImage_Save(Format, Saved, Path.c_str(), 0);
	if (Saved != Bitmap) FreeImage_Unload(Saved);
	FreeImage_Unload(Bitmap);
	return FString(Path.c_str());
}

inline FString WriteSolid(const std::string& Name, int32 Width, int32 Height, FPixel Colour, FREE_IMAGE_FORMAT Format = FIF_PNG)
{
	return Write(Name, Width, Height, [Colour](int32, int32) { return Colour; }, Format);
}

inline FString PathOf(const std::string& Name)
{
	return FString((Folder() / Name).string().c_str());
}
}
