#pragma once

// The pixel data of a texture as the platform holds it: a size, a format,
// a number of slices (6 for a cube) and the mip levels, largest first. A
// level's bytes are its slices one after the other.

#include "Containers/IndirectArray.h"
#include "Serialization/BulkData.h"
#include "Textures/PixelFormat.h"

struct FTexture2DMipMap
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	FByteBulkData BulkData;
};

struct FTexturePlatformData
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	int32 NumSlices = 1;
	EPixelFormat PixelFormat = PF_Unknown;
	// Levels stay where they are while others are added, so a locked level
	// can be read while the next one is appended.
	TIndirectArray<FTexture2DMipMap> Mips;
};
