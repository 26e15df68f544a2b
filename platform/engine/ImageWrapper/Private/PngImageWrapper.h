#pragma once

#include "DecodedImageWrapper.h"

// PNG through libpng: palette, grey, 16-bit and transparency-key images all
// come out as 8-bit BGRA (16-bit channels keep their high byte).
class FPngImageWrapper final : public FDecodedImageWrapper
{
protected:
	bool ReadHeader(const std::vector<uint8>& Data, FHeader& OutHeader) const override;
	bool DecodeToBGRA8(const std::vector<uint8>& Data, int32 InWidth, int32 InHeight, std::vector<uint8>& OutPixels) const override;
};
