#pragma once

// Image files for the texture tests, written with FreeImage into a folder of
// the test process's own (removed when it ends).

#include "CoreMinimal.h"

#include <FreeImage.h>
#include <unistd.h>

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
	struct FFolder
	{
		std::filesystem::path Path = std::filesystem::temp_directory_path() / ("scene_model_meshes_images_" + std::to_string(::getpid()));
		~FFolder()
		{
			std::error_code Ignored;
			std::filesystem::remove_all(Path, Ignored);
		}
	};
	static const FFolder Made;
	std::filesystem::create_directories(Made.Path);
	return Made.Path;
}

// Writes a Width by Height image whose pixel (x, y), y counted from the top,
// is Pixel(x, y). PNG keeps it exactly; JPEG approximately.
inline FString Write(
	const std::string& Name, int32 Width, int32 Height, const std::function<FPixel(int32, int32)>& Pixel, FREE_IMAGE_FORMAT Format = FIF_PNG)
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
	return Write(
		Name, Width, Height, [Colour](int32, int32) { return Colour; }, Format);
}

inline FString PathOf(const std::string& Name)
{
	return FString((Folder() / Name).string().c_str());
}
}
