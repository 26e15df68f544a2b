#pragma once

// UTextureRenderTarget2D: a texture that scene captures and draws render
// into. Its resource holds the pixels (cleared to ClearColor whenever the
// resource is made) and is read back with ReadPixels.

#include "Textures/RenderTarget.h"
#include "Textures/Texture.h"

#include <mutex>

enum ETextureRenderTargetFormat : uint8
{
	RTF_R8,
	RTF_RG8,
	RTF_RGBA8,
	RTF_R16f,
	RTF_RG16f,
	RTF_RGBA16f,
	RTF_R32f,
	RTF_RG32f,
	RTF_RGBA32f
};

class FTextureRenderTargetResource : public FTextureResource, public FRenderTarget
{
public:
	FTextureRenderTargetResource(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, bool bInSRGB, const FLinearColor& InClearColor);

	FIntPoint GetSizeXY() const override { return FIntPoint(SizeX, SizeY); }
	const TCHAR* GetFriendlyName() const override { return TEXT("FTextureRenderTargetResource"); }

	// Drawing into the target (render thread, or anywhere in immediate mode).
	// 8-bit targets keep what an 8-bit surface can hold.
	// Pixels holds Rect's pixels row by row; false (nothing drawn) when Rect
	// does not lie inside the target or the count does not match.
	bool WritePixels(const FIntRect& Rect, const TArray<FLinearColor>& Pixels);

protected:
	void ReadSurface(const FIntRect& Rect, TArray<FLinearColor>& OutPixels) const override;

private:
	FLinearColor Store(const FLinearColor& Color) const;

	mutable std::mutex PixelMutex;
	// What every pixel holds until the first drawing: the pixels are made
	// then, as a target may well never be drawn into (the viewer makes large
	// ones at start, and a real target lives on the graphics card).
	FLinearColor Cleared;
	TArray<FLinearColor> Pixels;
};

UCLASS(abstract)
class UTextureRenderTarget : public UTexture
{
	GENERATED_BODY(UTextureRenderTarget, UTexture)

public:
	UPROPERTY()
	float TargetGamma = 0.0f;
};

UCLASS()
class UTextureRenderTarget2D : public UTextureRenderTarget
{
	GENERATED_BODY(UTextureRenderTarget2D, UTextureRenderTarget)

public:
	// Largest side a render target may have.
	static constexpr int32 MaxSize = 16384;

	UPROPERTY()
	int32 SizeX = 1;
	UPROPERTY()
	int32 SizeY = 1;
	UPROPERTY()
	FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
	UPROPERTY()
	TextureAddress AddressX = TA_Wrap;
	UPROPERTY()
	TextureAddress AddressY = TA_Wrap;
	UPROPERTY()
	ETextureRenderTargetFormat RenderTargetFormat = RTF_RGBA16f;
	UPROPERTY()
	EPixelFormat OverrideFormat = PF_Unknown;
	UPROPERTY()
	bool bForceLinearGamma = true;

	// Set the size (and format) and make a new cleared resource. A size
	// below 1 or above MaxSize is refused: the target stays as it was.
	void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
	// A new resource only when the size changes (same limits).
	void ResizeTarget(uint32 InSizeX, uint32 InSizeY);

	EPixelFormat GetFormat() const;
	// The resource as a render target; null before the first UpdateResource.
	FTextureRenderTargetResource* GameThread_GetRenderTargetResource();

	float GetSurfaceWidth() const override { return static_cast<float>(SizeX); }
	float GetSurfaceHeight() const override { return static_cast<float>(SizeY); }

protected:
	FTextureResource* CreateResource() override;

private:
	static bool IsValidSize(uint32 InSizeX, uint32 InSizeY);
};
