#pragma once
#include "CQuarelString.h"

namespace Quarel {

// Image utilities of the plug-ins.
class QuarelImage {
public:
    enum PixelFormat { PixelFormatRGB = 0, PixelFormatRGBA = 1 };
    enum PixelDataType { PixelDataTypeUnsignedByte = 0 };

    // Writes a raw buffer of height x width pixels, rows tightly packed and
    // bottom row first (the toolkit's layout), as an upright image file
    // whose format follows the file's suffix. Nothing is written for a null
    // buffer, an empty size or an unknown pixel format.
    static void createImage(const unsigned char* pixels, int height, int width, const CQuarelString& file,
                            PixelDataType dataType, PixelFormat format);
};

}  // namespace Quarel
