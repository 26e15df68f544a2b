#pragma once

// FTextureResource: the GPU side of a texture. Headless, it is a copy of
// the texture's levels taken when the texture updated its resource, so the
// render thread never reads the game thread's data.

#include "Rendering/RenderResource.h"
#include "Textures/PixelFormat.h"

struct FTexturePlatformData;

struct FTextureMipSnapshot
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	TArray<uint8> Bytes;
};

class FTextureResource : public FRenderResource
{
public:
	FTextureResource() = default;
	// A copy of PlatformData's levels (none when it is null).
	FTextureResource(const FTexturePlatformData* PlatformData, bool bInSRGB);

	int32 GetNumSlices() const { return NumSlices; }
	bool IsSRGB() const { return bSRGB; }
	const TArray<FTextureMipSnapshot>& GetMips() const { return Mips; }

	const TCHAR* GetFriendlyName() const override { return TEXT("FTextureResource"); }

protected:
	int32 SizeX = 0;
	int32 SizeY = 0;
	int32 NumSlices = 1;
	EPixelFormat PixelFormat = PF_Unknown;
	bool bSRGB = true;
	TArray<FTextureMipSnapshot> Mips;
};
