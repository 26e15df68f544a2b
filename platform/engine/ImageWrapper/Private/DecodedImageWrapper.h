#pragma once

// What the PNG and JPEG wrappers share: the compressed bytes, the header
// check against the size cap, decoding once to BGRA8 and handing it out in
// the asked channel order.

#include "IImageWrapper.h"

#include <vector>

class FDecodedImageWrapper : public IImageWrapper
{
public:
	bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) override;
	bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) override;
	using IImageWrapper::GetRaw;
	int32 GetWidth() const override { return Width; }
	int32 GetHeight() const override { return Height; }
	int32 GetBitDepth() const override { return BitDepth; }

	static bool IsWithinSizeCap(int64 InWidth, int64 InHeight);

protected:
	struct FHeader
	{
		int32 Width = 0;
		int32 Height = 0;
		int32 BitDepth = 8;
		// The fewest bytes a file of this format can hold the declared image
		// in: a header that claims more than its file can carry is refused
		// before the decoder takes memory for it.
		int64 MinFileBytes = 0;
	};
	// Reads the header of Data; false when it is not a valid header of this format.
	virtual bool ReadHeader(const std::vector<uint8>& Data, FHeader& OutHeader) const = 0;
	// Decodes Data (whose header was read) into Width * Height * 4 bytes of BGRA8.
	virtual bool DecodeToBGRA8(const std::vector<uint8>& Data, int32 InWidth, int32 InHeight, std::vector<uint8>& OutPixels) const = 0;

private:
	std::vector<uint8> Compressed;
	std::vector<uint8> Decoded;
	bool bHeaderRead = false;
	bool bDecodeFailed = false;
	int32 Width = 0;
	int32 Height = 0;
	int32 BitDepth = 0;
};
