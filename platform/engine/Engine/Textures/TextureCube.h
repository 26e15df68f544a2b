#pragma once

// UTextureCube: a cube texture: six square-or-not slices in the order +X,
// -X, +Y, -Y, +Z, -Z, held one after the other in each level of
// PlatformData (owned by the texture, NumSlices 6).

#include "Textures/Texture.h"
#include "Textures/TexturePlatformData.h"

UCLASS()
class UTextureCube : public UTexture
{
	GENERATED_BODY(UTextureCube, UTexture)

public:
	UTextureCube() = default;
	UTextureCube(const UTextureCube& Source);
	~UTextureCube() override;

	FTexturePlatformData* PlatformData = nullptr;

	int32 GetSizeX() const { return PlatformData ? PlatformData->SizeX : 0; }
	int32 GetSizeY() const { return PlatformData ? PlatformData->SizeY : 0; }
	int32 GetNumMips() const { return PlatformData ? PlatformData->Mips.Num() : 0; }

	float GetSurfaceWidth() const override { return static_cast<float>(GetSizeX()); }
	float GetSurfaceHeight() const override { return static_cast<float>(GetSizeY()); }

protected:
	FTextureResource* CreateResource() override;
};
