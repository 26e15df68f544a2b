#pragma once

// UTexture2DDynamic: a texture whose texels arrive at run time (a video
// frame, say). Headless it holds its size and format only.

#include "Textures/Texture.h"
#include "Textures/PixelFormat.h"

UCLASS()
class UTexture2DDynamic : public UTexture
{
	GENERATED_BODY(UTexture2DDynamic, UTexture)

public:
	UTexture2DDynamic() = default;
	UTexture2DDynamic(const UTexture2DDynamic& Source) = default;

	int32 SizeX = 0;
	int32 SizeY = 0;
	EPixelFormat Format = PF_B8G8R8A8;

	void Init(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8);
	float GetSurfaceWidth() const override { return static_cast<float>(SizeX); }
	float GetSurfaceHeight() const override { return static_cast<float>(SizeY); }
};
