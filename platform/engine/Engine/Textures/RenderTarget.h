#pragma once

// FRenderTarget: a surface that can be drawn into and read back.
//
// ReadPixels converts to 8-bit colours: channels are clamped to 0..1 and,
// unless the flags ask otherwise, encoded as sRGB. An empty rectangle
// (the default) means the whole surface; a rectangle that does not lie
// inside it reads nothing and returns false. Rows come out top to bottom.

#include "CoreMinimal.h"
#include "Math/IntRect.h"

enum ERangeCompressionMode
{
	RCM_UNorm,
	RCM_SNorm,
	RCM_MinMaxNorm,
	RCM_MinMax
};

enum ECubeFace
{
	CubeFace_PosX,
	CubeFace_NegX,
	CubeFace_PosY,
	CubeFace_NegY,
	CubeFace_PosZ,
	CubeFace_NegZ,
	CubeFace_MAX
};

class FReadSurfaceDataFlags
{
public:
	FReadSurfaceDataFlags(ERangeCompressionMode InCompressionMode = RCM_UNorm, ECubeFace InCubeFace = CubeFace_MAX)
		: CompressionMode(InCompressionMode), CubeFace(InCubeFace)
	{
	}
	void SetLinearToGamma(bool Value) { bLinearToGamma = Value; }
	bool GetLinearToGamma() const { return bLinearToGamma; }

private:
	[[maybe_unused]] ERangeCompressionMode CompressionMode;
	[[maybe_unused]] ECubeFace CubeFace;
	bool bLinearToGamma = true;
};

class FRenderTarget
{
public:
	virtual ~FRenderTarget() = default;
	virtual FIntPoint GetSizeXY() const = 0;

	bool ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(RCM_UNorm, CubeFace_MAX),
		FIntRect InRect = FIntRect(0, 0, 0, 0));
	bool ReadLinearColorPixels(TArray<FLinearColor>& OutImageData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(RCM_UNorm, CubeFace_MAX),
		FIntRect InRect = FIntRect(0, 0, 0, 0));

protected:
	// The pixels of Rect (inside the surface), row by row.
	virtual void ReadSurface(const FIntRect& Rect, TArray<FLinearColor>& OutPixels) const = 0;

private:
	bool ResolveRect(FIntRect& InOutRect) const;
};
