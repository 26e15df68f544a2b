/*
 * Holds the block sizes looked up by EPixelFormat, so rows must follow the enum's order.
 */
#include "Textures/PixelFormat.h"

FPixelFormatInfo GPixelFormats[PF_MAX] = {
	{TEXT("unknown"), 0, 0, 0, false},
	{TEXT("B8G8R8A8"), 1, 1, 4, true},
	{TEXT("R8G8B8A8"), 1, 1, 4, true},
	{TEXT("FloatRGBA"), 1, 1, 8, true},
};
