#pragma once

#include "DecodedImageWrapper.h"

// JPEG through libjpeg-turbo: colour and grey images come out as 8-bit BGRA.
// CMYK images are not supported; a stream that ends before its last scan
// line counts as corrupt.
class FJpegImageWrapper final : public FDecodedImageWrapper
{
protected:
	bool ReadHeader(const std::vector<uint8>& Data, FHeader& OutHeader) const override;
	bool DecodeToBGRA8(const std::vector<uint8>& Data, int32 InWidth, int32 InHeight, std::vector<uint8>& OutPixels) const override;
};
