/*
 * Keeps one compressed image and turns it into pixels on demand. SetCompressed drops the old
 * state, copies the bytes and accepts them after checks on the header alone. The first GetRaw
 * decodes through the subclass; later calls reuse those pixels or the remembered failure.
 */
#include "DecodedImageWrapper.h"

bool FDecodedImageWrapper::IsWithinSizeCap(int64 InWidth, int64 InHeight)
{
	// The side checks run first, so the product cannot overflow: 8192 by 8192 is exactly MaxPixels
	// and passes, 16384 by 16384 does not.
	return InWidth > 0 && InHeight > 0 && InWidth <= MaxDimension && InHeight <= MaxDimension && InWidth * InHeight <= MaxPixels;
}

bool FDecodedImageWrapper::SetCompressed(const void* InCompressedData, int64 InCompressedSize)
{
	Compressed.clear();
	Decoded.clear();
	bHeaderRead = false;
	bDecodeFailed = false;
	Width = Height = BitDepth = 0;
	if (!InCompressedData || InCompressedSize <= 0) return false;

	const auto* Bytes = static_cast<const uint8*>(InCompressedData);
	Compressed.assign(Bytes, Bytes + InCompressedSize);
	FHeader Header;
	if (!ReadHeader(Compressed, Header) || !IsWithinSizeCap(Header.Width, Header.Height) || InCompressedSize < Header.MinFileBytes)
	{
		Compressed.clear();
		return false;
	}
	Width = Header.Width;
	Height = Header.Height;
	BitDepth = Header.BitDepth;
	bHeaderRead = true;
	return true;
}

bool FDecodedImageWrapper::GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData)
{
	if (!bHeaderRead || bDecodeFailed || InBitDepth != 8 || (InFormat != ERGBFormat::BGRA && InFormat != ERGBFormat::RGBA))
	{
		return false;
	}
	// Both sides are positive here, so an empty Decoded means not yet decoded.
	if (Decoded.empty() && !DecodeToBGRA8(Compressed, Width, Height, Decoded))
	{
		Decoded.clear();
		bDecodeFailed = true;
		return false;
	}
	OutRawData.Reset(static_cast<int32>(Decoded.size()));
	OutRawData.Append(Decoded.data(), static_cast<int32>(Decoded.size()));
	if (InFormat == ERGBFormat::RGBA)
	{
		for (int32 I = 0; I + 3 < OutRawData.Num(); I += 4) std::swap(OutRawData[I], OutRawData[I + 2]);
	}
	return true;
}
