#pragma once

// UTexture2D: a 2D texture whose levels live in PlatformData (owned by the
// texture). CreateTransient makes one at run time with a zeroed level 0;
// callers lock a level's bulk data to fill it and add further levels
// themselves.

#include "Textures/Texture.h"
#include "Textures/TexturePlatformData.h"

UCLASS()
class UTexture2D : public UTexture
{
	GENERATED_BODY(UTexture2D, UTexture)

public:
	UTexture2D() = default;
	// For DuplicateObject: the copy gets its own platform data.
	UTexture2D(const UTexture2D& Source);
	~UTexture2D() override;

	FTexturePlatformData* PlatformData = nullptr;
	UPROPERTY()
	TextureAddress AddressX = TA_Wrap;
	UPROPERTY()
	TextureAddress AddressY = TA_Wrap;

	// A new texture in the transient package with one zeroed level of
	// InSizeX by InSizeY; null for a size below 1, an unsupported format or
	// a level too large to hold.
	static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8);

	int32 GetSizeX() const { return PlatformData ? PlatformData->SizeX : 0; }
	int32 GetSizeY() const { return PlatformData ? PlatformData->SizeY : 0; }
	int32 GetNumMips() const { return PlatformData ? PlatformData->Mips.Num() : 0; }
	EPixelFormat GetPixelFormat() const { return PlatformData ? PlatformData->PixelFormat : PF_Unknown; }

	float GetSurfaceWidth() const override { return static_cast<float>(GetSizeX()); }
	float GetSurfaceHeight() const override { return static_cast<float>(GetSizeY()); }

protected:
	FTextureResource* CreateResource() override;
};
