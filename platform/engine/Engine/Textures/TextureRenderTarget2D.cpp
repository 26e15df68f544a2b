/*
 * Keeps a render target's pixels in main memory and builds targets from content assets. The sizing
 * calls refuse sides outside the limits, store the new size and then update the resource, which is
 * built from the target's current size, format and clear colour. WritePixels and ReadSurface share
 * one pixel array under a mutex. That array stays empty until the first accepted write, and until
 * then reads give the clear colour.
 */
#include "Textures/TextureRenderTarget2D.h"

#include "Content/ContentManifest.h"
#include "Rendering/ContentAssetProperties.h"
#include "Rendering/RenderingThread.h"
#include "UObject/UObjectGlobals.h"

DEFINE_UCLASS(UTextureRenderTarget)
DEFINE_UCLASS(UTextureRenderTarget2D)

FTextureRenderTargetResource::FTextureRenderTargetResource(
	int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, bool bInSRGB, const FLinearColor& InClearColor)
{
	SizeX = InSizeX;
	SizeY = InSizeY;
	PixelFormat = InFormat;
	bSRGB = bInSRGB;
	Cleared = Store(InClearColor);
}

// Rounds a colour to what an 8-bit surface can hold, so 1.5 in a channel is clamped and reads back
// as 1. Other formats keep the colour unchanged.
FLinearColor FTextureRenderTargetResource::Store(const FLinearColor& Color) const
{
	if (PixelFormat != PF_B8G8R8A8 && PixelFormat != PF_R8G8B8A8) return Color;
	const FColor Quantised = Color.GetClamped().ToFColor(bSRGB);
	// The decoding has to mirror the encoding above: the sRGB curve is undone only if ToFColor
	// applied it.
	return bSRGB ? FLinearColor(Quantised) : Quantised.ReinterpretAsLinear();
}

bool FTextureRenderTargetResource::WritePixels(const FIntRect& Rect, const TArray<FLinearColor>& InPixels)
{
	// Max is exclusive: in a 4 by 4 target the rectangle from (2, 2) to (4, 4) is accepted and
	// needs four pixels.
	if (Rect.IsEmpty() || Rect.Min.X < 0 || Rect.Min.Y < 0 || Rect.Max.X > SizeX || Rect.Max.Y > SizeY) return false;
	if (InPixels.Num() != Rect.Area()) return false;
	std::lock_guard<std::mutex> Lock(PixelMutex);
	// The whole target is filled, not just Rect, so pixels outside the first drawing still read as
	// cleared.
	if (Pixels.Num() == 0) Pixels.Init(Cleared, SizeX * SizeY);
	int32 Source = 0;
	for (int32 Y = Rect.Min.Y; Y < Rect.Max.Y; ++Y)
	{
		for (int32 X = Rect.Min.X; X < Rect.Max.X; ++X) Pixels[Y * SizeX + X] = Store(InPixels[Source++]);
	}
	return true;
}

void FTextureRenderTargetResource::ReadSurface(const FIntRect& Rect, TArray<FLinearColor>& OutPixels) const
{
	std::lock_guard<std::mutex> Lock(PixelMutex);
	// Pixels are appended row by row and Rect is not checked, so it must already lie inside the
	// target.
	OutPixels.Reserve(Rect.Area());
	for (int32 Y = Rect.Min.Y; Y < Rect.Max.Y; ++Y)
	{
		for (int32 X = Rect.Min.X; X < Rect.Max.X; ++X) OutPixels.Add(Pixels.Num() > 0 ? Pixels[Y * SizeX + X] : Cleared);
	}
}

bool UTextureRenderTarget2D::IsValidSize(uint32 InSizeX, uint32 InSizeY)
{
	return InSizeX >= 1 && InSizeY >= 1 && InSizeX <= uint32(MaxSize) && InSizeY <= uint32(MaxSize);
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
	if (!IsValidSize(InSizeX, InSizeY)) return;
	SizeX = static_cast<int32>(InSizeX);
	SizeY = static_cast<int32>(InSizeY);
	// Dropping the override lets RenderTargetFormat decide the format again.
	OverrideFormat = PF_Unknown;
	UpdateResource();
}

void UTextureRenderTarget2D::ResizeTarget(uint32 InSizeX, uint32 InSizeY)
{
	if (!IsValidSize(InSizeX, InSizeY)) return;
	// With no resource yet, an unchanged size still goes on, so that one gets made.
	if (Resource && int32(InSizeX) == SizeX && int32(InSizeY) == SizeY) return;
	SizeX = static_cast<int32>(InSizeX);
	SizeY = static_cast<int32>(InSizeY);
	UpdateResource();
}

EPixelFormat UTextureRenderTarget2D::GetFormat() const
{
	// The override wins. Otherwise the 8-bit formats share one four-channel format, and the 16-bit
	// and 32-bit float ones share another.
	if (OverrideFormat != PF_Unknown) return OverrideFormat;
	switch (RenderTargetFormat)
	{
	case RTF_R8:
	case RTF_RG8:
	case RTF_RGBA8:
		return PF_B8G8R8A8;
	default:
		return PF_FloatRGBA;
	}
}

FTextureRenderTargetResource* UTextureRenderTarget2D::GameThread_GetRenderTargetResource()
{
	// The cast relies on CreateResource below making this resource type.
	return static_cast<FTextureRenderTargetResource*>(Resource);
}

FTextureResource* UTextureRenderTarget2D::CreateResource()
{
	// Float targets hold linear values; 8-bit ones are sRGB unless forced linear.
	const EPixelFormat Format = GetFormat();
	const bool bTargetSRGB = Format == PF_B8G8R8A8 && !bForceLinearGamma;
	return new FTextureRenderTargetResource(SizeX, SizeY, Format, bTargetSRGB, ClearColor);
}

namespace
{
// Kind "TextureRenderTarget2D": "width", "height" (1 when missing or out of
// range), "clearColor" (linear [r, g, b(, a)]) and "format" ("RGBA8" for an
// 8-bit target; float RGBA otherwise). The resource is made at load.
UObject* MakeRenderTarget(const FContentAsset& Asset, UObject* Package, FName Name)
{
	const nlohmann::json& Properties = Asset.GetProperties();
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(Package, Name, RF_Public);
	const auto ClearIt = Properties.find("clearColor");
	if (ClearIt != Properties.end()) Target->ClearColor = StandIn::GetAssetColor(*ClearIt, Target->ClearColor);
	if (StandIn::GetAssetString(Properties, "format") == TEXT("RGBA8")) Target->RenderTargetFormat = RTF_RGBA8;
	const int32 SizeX = StandIn::GetAssetInt(Properties, "width", 1);
	const int32 SizeY = StandIn::GetAssetInt(Properties, "height", 1);
	const bool bValid = SizeX >= 1 && SizeY >= 1 && SizeX <= UTextureRenderTarget2D::MaxSize && SizeY <= UTextureRenderTarget2D::MaxSize;
	// One bad side resets both: width 0 with height 512 gives a 1 by 1 target.
	Target->SizeX = bValid ? SizeX : 1;
	Target->SizeY = bValid ? SizeY : 1;
	// This comes last because the resource copies the size, format and clear colour when it is
	// made.
	Target->UpdateResource();
	return Target;
}

struct FRenderTargetFactoryRegistration
{
	// Constructing the static object registers the factory during static initialisation.
	FRenderTargetFactoryRegistration() { FContentManifest::Get().RegisterFactory(TEXT("TextureRenderTarget2D"), &MakeRenderTarget); }
} RenderTargetFactoryRegistration;
}
