#pragma once

// Pixel formats of textures and their sizes.

#include "CoreTypes.h"

enum EPixelFormat : uint8
{
	PF_Unknown = 0,
	// 8-bit channels in the memory order blue, green, red, alpha.
	PF_B8G8R8A8,
	// 8-bit channels in the memory order red, green, blue, alpha.
	PF_R8G8B8A8,
	// 16-bit float channels red, green, blue, alpha.
	PF_FloatRGBA,
	PF_MAX
};

struct FPixelFormatInfo
{
	const TCHAR* Name;
	int32 BlockSizeX;
	int32 BlockSizeY;
	int32 BlockBytes;
	bool Supported;
};

extern FPixelFormatInfo GPixelFormats[PF_MAX];
