// Brushes show a texture's own pixels: its first level, when it is held as
// 8-bit colour.

#include "BrushPixels.h"

#include "UObject/Casts.h"
#include "Textures/Texture2D.h"

bool StandIn::ReadTexturePixels(UObject& Resource, const std::function<void(const FSlateImagePixels&)>& Visit)
{
	const UTexture2D* Texture = Cast<UTexture2D>(&Resource);
	const FTexturePlatformData* Data = Texture ? Texture->PlatformData : nullptr;
	if (!Data || Data->Mips.Num() == 0) return false;
	const EPixelFormat Format = Data->PixelFormat;
	if (Format != PF_B8G8R8A8 && Format != PF_R8G8B8A8) return false;
	const FTexture2DMipMap& Level = Data->Mips[0];
	const int64 Bytes = static_cast<int64>(Level.SizeX) * Level.SizeY * 4;
	if (Level.SizeX <= 0 || Level.SizeY <= 0 || Level.BulkData.GetBulkDataSize() < Bytes) return false;
	const void* Pixels = Level.BulkData.LockReadOnly();
	// Locked elsewhere (being filled): drawn as its tint this time.
	if (!Pixels) return false;
	Visit(FSlateImagePixels{static_cast<const uint8*>(Pixels), Level.SizeX, Level.SizeY, Level.SizeX * 4, Format == PF_B8G8R8A8});
	Level.BulkData.Unlock();
	return true;
}

namespace
{
const bool bReaderSet = [] {
	FSlatePaintRasterizer::SetResourceReader(&StandIn::ReadTexturePixels);
	return true;
}();
}
