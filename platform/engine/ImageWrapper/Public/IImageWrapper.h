#pragma once

// IImageWrapper: decodes one compressed image (PNG or JPEG) to raw pixels.
//
// Images are limited to MaxDimension pixels on a side and MaxPixels in all
// (256 MiB of BGRA); SetCompressed refuses larger ones from their header,
// before any pixel memory is taken, and so are images that their file is
// too small to hold (a PNG packs at most 1032 bytes of rows into one, a JPEG
// is allowed 1024 pixels a byte): a tiny file cannot claim a huge image. Corrupt or truncated data makes
// SetCompressed or GetRaw return false; it never crashes.

#include "CoreMinimal.h"

enum class EImageFormat : int8
{
	Invalid = -1,
	PNG,
	JPEG,
};

enum class ERGBFormat : int8
{
	Invalid = -1,
	RGBA,
	BGRA,
	Gray,
};

class IImageWrapper
{
public:
	static constexpr int32 MaxDimension = 16384;
	static constexpr int64 MaxPixels = int64(1) << 26;

	virtual ~IImageWrapper() = default;

	// Takes a copy of the file's bytes and reads the image header.
	virtual bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) = 0;
	// The pixels, rows top to bottom, with BitDepth bits per channel; 8-bit
	// RGBA and BGRA (four bytes per pixel, opaque alpha where the image has
	// none) are supported. False before a successful SetCompressed, for
	// another format, or when the data does not decode.
	virtual bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) = 0;
	// The same, handing out the wrapper's own copy (valid until the next call).
	bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, const TArray<uint8>*& OutRawData)
	{
		OutRawData = GetRaw(InFormat, InBitDepth, RawData) ? &RawData : nullptr;
		return OutRawData != nullptr;
	}

	virtual int32 GetWidth() const = 0;
	virtual int32 GetHeight() const = 0;
	// Bits per channel of the source image.
	virtual int32 GetBitDepth() const = 0;

private:
	TArray<uint8> RawData;
};
