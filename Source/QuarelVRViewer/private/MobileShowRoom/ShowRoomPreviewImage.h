#pragma once

// A package preview from its image file: decoded to BGRA pixels by the
// file's extension (one that contains a "J" is JPEG, any other PNG), made
// smaller to fit the largest size the showroom shows it at, and made into
// a texture. Decoding touches no engine object, so it may run on any
// thread; the texture is made on the game thread.

#include "CoreMinimal.h"
#include "Math/IntPoint.h"

class IImageWrapperModule;
class UTexture2D;

struct FShowRoomPreviewPixels
{
	int32 Width = 0;
	int32 Height = 0;
	// Width * Height pixels, rows top to bottom, 4 bytes each.
	TArray<uint8> BGRA;
};

namespace ShowRoomPreviewImage
{
// False when the path has no extension, the file cannot be read (or is over
// the showroom's file size, told on standard error) or does not decode.
// With MaxSize above 0 on both axes a larger image is scaled down, keeping
// its aspect, to fit in it (never up).
// Module is the loaded "ImageWrapper" module (loaded on the game thread).
bool Decode(IImageWrapperModule& Module, const FString& Path, const FIntPoint& MaxSize, FShowRoomPreviewPixels& Out);

// The size Width x Height becomes to fit in MaxSize, at least 1 x 1.
FIntPoint FittedSize(int32 Width, int32 Height, const FIntPoint& MaxSize);
// Each target pixel is the rounded mean of the source pixels it covers, in integers.
FShowRoomPreviewPixels ScaledDown(const FShowRoomPreviewPixels& Source, const FIntPoint& Size);

// A new transient texture of the pixels; null when there are none.
UTexture2D* MakeTexture(const FShowRoomPreviewPixels& Pixels);
}
