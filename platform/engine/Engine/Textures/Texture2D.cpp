/*
 * Makes 2D textures, from content manifest assets or blank through CreateTransient, and defines
 * how 2D and cube textures copy and free their texel data. MakePlatformData checks size and format
 * and allocates a single level. The asset factory fills that level and calls UpdateResource, which
 * uses CreateResource to build the render resource from it. A transient texture has no resource
 * until UpdateResource is called on it.
 */
#include "Content/ContentManifest.h"
#include "IImageWrapperModule.h"
#include "Rendering/ContentAssetProperties.h"
#include "Textures/ContentImages.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureCube.h"
#include "Textures/TextureLightProfile.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>
#include <cstring>
#include <limits>

DEFINE_UCLASS(UTexture2D)
DEFINE_UCLASS(UTextureCube)
DEFINE_UCLASS(UTextureLightProfile)

namespace
{
FTexturePlatformData* CopyPlatformData(const FTexturePlatformData* Source)
{
	return Source ? new FTexturePlatformData(*Source) : nullptr;
}

// One zeroed level; null when the size or format cannot be held.
FTexturePlatformData* MakePlatformData(int32 SizeX, int32 SizeY, EPixelFormat Format)
{
	// The range check on Format must come before the table lookup it protects. PF_Unknown is in
	// range but refused, as its row is not marked supported.
	if (SizeX < 1 || SizeY < 1 || Format >= PF_MAX || !GPixelFormats[Format].Supported) return nullptr;
	// The product is 64-bit so that the limit can be tested: 32768 by 16384 texels of 4 bytes make
	// 2147483648 bytes, one more than int32 holds, and are refused.
	const int64 Bytes = int64(SizeX) * int64(SizeY) * GPixelFormats[Format].BlockBytes;
	if (Bytes > std::numeric_limits<int32>::max()) return nullptr;
	FTexturePlatformData* Data = new FTexturePlatformData();
	Data->SizeX = SizeX;
	Data->SizeY = SizeY;
	Data->PixelFormat = Format;
	FTexture2DMipMap* Mip = new FTexture2DMipMap();
	Data->Mips.Add(Mip);
	Mip->SizeX = SizeX;
	Mip->SizeY = SizeY;
	Mip->BulkData.Lock(LOCK_READ_WRITE);
	Mip->BulkData.Realloc(Bytes);
	Mip->BulkData.Unlock();
	return Data;
}

// The pixels of a content image as B8G8R8A8 texels; false (with one line
// saying why) when it is not there or does not decode.
bool DecodeContentImage(const FString& Path, int32& OutSizeX, int32& OutSizeY, TArray<uint8>& OutTexels)
{
	const StandIn::FContentImage* Image = StandIn::FindContentImage(TCHAR_TO_UTF8(*Path));
	TSharedPtr<IImageWrapper> Png =
		Image ? FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper"))).CreateImageWrapper(EImageFormat::PNG) : nullptr;
	// The order matters: Png is null whenever Image is, so Image is read only when it exists. The
	// last test ties the byte count to the size, so a 2 by 3 image must give 24 bytes, exactly
	// what the level allocated for it will hold.
	if (!Png || !Png->SetCompressed(Image->Data, Image->Size) || !Png->GetRaw(ERGBFormat::BGRA, 8, OutTexels) ||
		int64(Png->GetWidth()) * Png->GetHeight() * 4 != OutTexels.Num())
	{
		std::fprintf(
			stderr, "content image %ls %s: the texture is drawn in its colour\n", *Path, Image ? "does not decode" : "is not in the program");
		return false;
	}
	// The sizes are written only on success, so after a failure the caller still has the asset's
	// "width" and "height" for the plain fill.
	OutSizeX = Png->GetWidth();
	OutSizeY = Png->GetHeight();
	return true;
}

// Kind "Texture2D": the pixels of "image" (a PNG file under the content
// folder, compiled in), or a texture of "width" by "height" texels (1 by 1
// when missing or below 1) filled with "color" (linear [r, g, b(, a)], white
// by default); B8G8R8A8, sRGB unless "sRGB" is false.
UObject* MakeTexture2D(const FContentAsset& Asset, UObject* Package, FName Name)
{
	const nlohmann::json& Properties = Asset.GetProperties();
	int32 SizeX = FMath::Max(1, StandIn::GetAssetInt(Properties, "width", 1));
	int32 SizeY = FMath::Max(1, StandIn::GetAssetInt(Properties, "height", 1));
	TArray<uint8> Decoded;
	const FString ImagePath = StandIn::GetAssetString(Properties, "image");
	const bool bImage = !ImagePath.IsEmpty() && DecodeContentImage(ImagePath, SizeX, SizeY, Decoded);
	FTexturePlatformData* Data = MakePlatformData(SizeX, SizeY, PF_B8G8R8A8);
	// Checking before NewObject means that a size that is refused leaves no texture object behind.
	if (!Data) return nullptr;
	UTexture2D* Texture = NewObject<UTexture2D>(Package, Name, RF_Public);
	Texture->SRGB = StandIn::GetAssetBool(Properties, "sRGB", true);
	Texture->PlatformData = Data;
	const auto ColorIt = Properties.find("color");
	const FLinearColor Color = ColorIt != Properties.end() ? StandIn::GetAssetColor(*ColorIt, FLinearColor::White) : FLinearColor::White;
	// The fill colour is encoded to match the SRGB flag: linear 0.5 is stored as about 188 with it
	// and about 128 without.
	const FColor Texel = Color.GetClamped().ToFColor(Texture->SRGB);
	FByteBulkData& Level = Data->Mips[0].BulkData;
	// FColor has the blue, green, red, alpha memory order of PF_B8G8R8A8, so the fill and the
	// decoded BGRA bytes share one layout.
	FColor* Texels = static_cast<FColor*>(Level.Lock(LOCK_READ_WRITE));
	if (bImage)
		std::memcpy(Texels, Decoded.GetData(), Decoded.Num());
	else
		for (int32 I = 0; I < SizeX * SizeY; ++I) Texels[I] = Texel;
	Level.Unlock();
	// Comes last because the resource is made from the texels and SRGB, which must be final by
	// now.
	Texture->UpdateResource();
	return Texture;
}

struct FTextureFactoryRegistration
{
	FTextureFactoryRegistration() { FContentManifest::Get().RegisterFactory(TEXT("Texture2D"), &MakeTexture2D); }
} TextureFactoryRegistration;
}

// The texel data is copied in full because each texture deletes its own PlatformData; sharing the
// pointer would free it twice. A source without data gives a copy without data.
UTexture2D::UTexture2D(const UTexture2D& Source)
	: UTexture(Source), PlatformData(CopyPlatformData(Source.PlatformData)), AddressX(Source.AddressX), AddressY(Source.AddressY)
{
}

UTexture2D::~UTexture2D()
{
	delete PlatformData;
}

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat)
{
	// The texels start zeroed. An unsupported format or a size below 1 gives null, so callers must
	// check the result.
	FTexturePlatformData* Data = MakePlatformData(InSizeX, InSizeY, InFormat);
	if (!Data) return nullptr;
	UTexture2D* Texture = NewObject<UTexture2D>(GetTransientPackage(), NAME_None, RF_Transient);
	Texture->PlatformData = Data;
	return Texture;
}

FTextureResource* UTexture2D::CreateResource()
{
	// On null, UpdateResource leaves Resource null and starts no initialisation.
	return PlatformData && PlatformData->Mips.Num() > 0 ? new FTextureResource(PlatformData, SRGB) : nullptr;
}

UTextureCube::UTextureCube(const UTextureCube& Source) : UTexture(Source), PlatformData(CopyPlatformData(Source.PlatformData))
{
}

UTextureCube::~UTextureCube()
{
	delete PlatformData;
}

FTextureResource* UTextureCube::CreateResource()
{
	return PlatformData && PlatformData->Mips.Num() > 0 ? new FTextureResource(PlatformData, SRGB) : nullptr;
}
