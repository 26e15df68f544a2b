// The scene database's run-time textures: JPEG and PNG files decoded through
// the image-wrapper module into transient textures, with the mip chain built
// here on the CPU, and six-face cube maps. Every texture made here is kept
// referenced and cached by its path, so a path is decoded once per scene.

#include "IImageWrapperModule.h"
#include "QuarelData.h"
#include "QuarelSceneFiles.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureCube.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Compressed image files above this size are not read. The decoder limits
// the decoded size on its own from the image header, before decoding: to its
// size cap and to what the file's bytes can hold.
constexpr int64 MaxImageFileBytes = 256ll * 1024 * 1024;
// A cube holds six faces of the first face's size in one level.
constexpr int64 MaxCubeFacePixels = int64(4096) * 4096;
constexpr int32 BytesPerPixel = 4;

// The nine sample offsets (dx, dy) of the mip filter.
const int32 Kernel[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The filter tiles: a coordinate one step outside the level wraps to the opposite edge.
int32 Wrap(int32 Coordinate, int32 Size)
{
	if (Coordinate >= Size) return Coordinate - Size;
	if (Coordinate < 0) return Coordinate + Size;
	return Coordinate;
}

// One level from the level above it: each destination pixel (x, y) averages
// the nine source pixels around (2x, 2y). With bPreserveCoverage the divisor
// shrinks when few samples are bright in their first channel, so sparse
// coverage (foliage, fences in an opacity map) does not fade away.
template <typename ChannelType>
void FilterMipLevel(const ChannelType* Source, int32 SourceX, int32 SourceY, ChannelType* Dest, int32 DestX, int32 DestY, bool bPreserveCoverage)
{
	constexpr float MaxValue = static_cast<float>(std::numeric_limits<ChannelType>::max());
	for (int32 Y = 0; Y < DestY; ++Y)
	{
		const ChannelType* Rows[3];
		for (int32 Row = 0; Row < 3; ++Row) Rows[Row] = Source + static_cast<int64>(Wrap(2 * Y + Row - 1, SourceY)) * SourceX * 4;
		ChannelType* Out = Dest + static_cast<int64>(Y) * DestX * 4;
		for (int32 X = 0; X < DestX; ++X, Out += 4)
		{
			int32 Columns[3];
			for (int32 Column = 0; Column < 3; ++Column) Columns[Column] = Wrap(2 * X + Column - 1, SourceX) * 4;
			// Sums of at most nine 8-bit values are exact in single precision,
			// so the order of the samples does not change the result.
			float Sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
			int32 Covered = 0;
			for (const int32* Offset : Kernel)
			{
				const ChannelType* Sample = Rows[Offset[1] + 1] + Columns[Offset[0] + 1];
				Sum[0] += static_cast<float>(Sample[0]);
				Sum[1] += static_cast<float>(Sample[1]);
				Sum[2] += static_cast<float>(Sample[2]);
				Sum[3] += static_cast<float>(Sample[3]);
				Covered += Sample[0] > 73 ? 1 : 0;
			}
			const float Divisor = bPreserveCoverage ? (9 - Covered) * 0.56f + Covered : 9.0f;
			for (int32 Channel = 0; Channel < 4; ++Channel)
			{
				// Truncated toward zero, then limited to the channel's range.
				const float Value = std::trunc(Sum[Channel] / Divisor);
				Out[Channel] = static_cast<ChannelType>(Value < MaxValue ? Value : MaxValue);
			}
		}
	}
}

bool DecodeBGRA(IImageWrapper& Decoder, const FString& Path, TArray<uint8>& OutPixels)
{
	TArray<uint8> FileBytes;
	if (!QuarelSceneFiles::ReadRegularFile(Path, MaxImageFileBytes, FileBytes)) return false;
	if (!Decoder.SetCompressed(FileBytes.GetData(), FileBytes.Num())) return false;
	return Decoder.GetRaw(ERGBFormat::BGRA, 8, OutPixels);
}

EImageFormat ImageFormatOfPath(const FString& Path)
{
	int32 DotIndex = INDEX_NONE;
	if (!Path.FindLastChar(TEXT('.'), DotIndex)) return EImageFormat::Invalid;
	const FString Extension = Path.Mid(DotIndex);
	if (Extension.Equals(TEXT(".jpg"), ESearchCase::IgnoreCase) || Extension.Equals(TEXT(".jpeg"), ESearchCase::IgnoreCase))
	{
		return EImageFormat::JPEG;
	}
	if (Extension.Equals(TEXT(".png"), ESearchCase::IgnoreCase)) return EImageFormat::PNG;
	return EImageFormat::Invalid;
}

IImageWrapperModule& ImageWrapperModule()
{
	return FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
}
}

UTexture2D* UQuarelData::LoadTextureFromFile(const FString& ImagePath, bool bLinear, bool bPreserveCoverage)
{
	IImageWrapperModule& Module = ImageWrapperModule();
	const EImageFormat Format = ImageFormatOfPath(ImagePath);
	if (Format == EImageFormat::Invalid) return nullptr;
	TSharedPtr<IImageWrapper> Decoder = Module.CreateImageWrapper(Format);
	TArray<uint8> Pixels;
	if (!Decoder || !DecodeBGRA(*Decoder, ImagePath, Pixels)) return nullptr;

	const int32 SizeX = Decoder->GetWidth();
	const int32 SizeY = Decoder->GetHeight();
	// The decoder keeps the file and its own copy of the pixels; neither is
	// needed once they are here.
	Decoder.Reset();
	if (int64(SizeX) * SizeY * BytesPerPixel != Pixels.Num()) return nullptr;
	UTexture2D* Texture = UTexture2D::CreateTransient(SizeX, SizeY, PF_B8G8R8A8);
	if (!Texture) return nullptr;

	FByteBulkData& Level0 = Texture->PlatformData->Mips[0].BulkData;
	void* Texels = Level0.Lock(LOCK_READ_WRITE);
	if (bLinear) Texture->SRGB = false;
	if (Texels && Level0.GetBulkDataSize() == Pixels.Num()) std::memcpy(Texels, Pixels.GetData(), Pixels.Num());
	Level0.Unlock();

	GenerateTextureMipmaps<uint8>(Texture, bPreserveCoverage);
	Texture->UpdateResource();
	Textures.Add(Texture);
	TextureCache.Add(ImagePath, Texture);
	return Texture;
}

template <typename ChannelType>
void UQuarelData::GenerateTextureMipmaps(UTexture2D* MipTexture, bool bPreserveCoverage)
{
	if (!MipTexture || !MipTexture->PlatformData || MipTexture->PlatformData->Mips.Num() == 0) return;
	FTexturePlatformData& Data = *MipTexture->PlatformData;
	const int32 SizeX = Data.Mips[0].SizeX;
	const int32 SizeY = Data.Mips[0].SizeY;
	if (SizeX < 2 || SizeY < 2) return;

	// Computed in single precision as specified for the format, so a side of
	// 8192 or 32768 gets one level fewer than its exact base-2 logarithm.
	const int32 NumOfMips = FMath::FloorToInt(FMath::Loge(static_cast<float>(FMath::Min(SizeX, SizeY))) * 1.442695f);
	constexpr int64 PixelBytes = 4 * sizeof(ChannelType);
	for (int32 Level = 1; Level <= NumOfMips; ++Level)
	{
		const int32 SourceX = SizeX >> (Level - 1);
		const int32 SourceY = SizeY >> (Level - 1);
		const int32 DestX = SizeX >> Level;
		const int32 DestY = SizeY >> Level;
		FByteBulkData& SourceData = Data.Mips[Level - 1].BulkData;
		// A level that does not hold its pixels ends the chain rather than being read past its end.
		if (SourceData.GetBulkDataSize() < SourceX * SourceY * PixelBytes) return;
		const void* Source = SourceData.Lock(LOCK_READ_WRITE);
		if (!Source) return;

		FTexture2DMipMap* Mip = new FTexture2DMipMap();
		Data.Mips.Add(Mip);
		Mip->SizeX = DestX;
		Mip->SizeY = DestY;
		Mip->BulkData.Lock(LOCK_READ_WRITE);
		void* Dest = Mip->BulkData.Realloc(DestX * DestY * PixelBytes);
		FilterMipLevel(static_cast<const ChannelType*>(Source), SourceX, SourceY, static_cast<ChannelType*>(Dest), DestX, DestY, bPreserveCoverage);
		Mip->BulkData.Unlock();
		SourceData.Unlock();
		if (DestX < 2 || DestY < 2) break;
	}
}

template void UQuarelData::GenerateTextureMipmaps<uint8>(UTexture2D* MipTexture, bool bPreserveCoverage);

FString UQuarelData::LoadTextureCube(TArray<FString> FacePaths, bool bSRGB)
{
	if (FacePaths.Num() < 6) return FString();
	// Cube faces are decoded as PNG, whatever their extension.
	TSharedPtr<IImageWrapper> Decoder = ImageWrapperModule().CreateImageWrapper(EImageFormat::PNG);
	if (!Decoder) return FString();
	UTextureCube* Cube = NewObject<UTextureCube>(GetTransientPackage(), NAME_None, RF_Transient);
	if (!Cube) return FString();

	uint8* Slices = nullptr;
	int32 SizeX = 0;
	int32 SizeY = 0;
	bool bComplete = true;
	for (int32 Face = 0; Face < 6 && bComplete; ++Face)
	{
		TArray<uint8> Pixels;
		bComplete = DecodeBGRA(*Decoder, FacePaths[Face], Pixels);
		const int32 FaceX = Decoder->GetWidth();
		const int32 FaceY = Decoder->GetHeight();
		bComplete = bComplete && FaceX > 0 && FaceY > 0 && int64(FaceX) * FaceY * BytesPerPixel == Pixels.Num();
		if (bComplete && Face == 0)
		{
			SizeX = FaceX;
			SizeY = FaceY;
			bComplete = int64(SizeX) * SizeY <= MaxCubeFacePixels;
			if (!bComplete) break;
			FTexturePlatformData* Data = new FTexturePlatformData();
			Data->SizeX = SizeX;
			Data->SizeY = SizeY;
			Data->NumSlices = 6;
			Data->PixelFormat = PF_B8G8R8A8;
			FTexture2DMipMap* Mip = new FTexture2DMipMap();
			Data->Mips.Add(Mip);
			Mip->SizeX = SizeX;
			Mip->SizeY = SizeY;
			Mip->BulkData.Lock(LOCK_READ_WRITE);
			Slices = static_cast<uint8*>(Mip->BulkData.Realloc(int64(SizeX) * SizeY * BytesPerPixel * 6));
			Cube->PlatformData = Data;
			if (!bSRGB) Cube->SRGB = false;
		}
		if (!bComplete) break;

		// Faces of another size are resampled to the first face's by nearest neighbour.
		uint8* Slice = Slices + int64(Face) * SizeX * SizeY * BytesPerPixel;
		for (int32 Y = 0; Y < SizeY; ++Y)
		{
			const int64 Row = int64(Y) * FaceY / SizeY;
			for (int32 X = 0; X < SizeX; ++X)
			{
				const int64 Column = int64(X) * FaceX / SizeX;
				std::memcpy(Slice + (int64(Y) * SizeX + X) * BytesPerPixel, Pixels.GetData() + (Row * FaceX + Column) * BytesPerPixel, BytesPerPixel);
			}
		}
	}
	if (Cube->PlatformData) Cube->PlatformData->Mips[0].BulkData.Unlock();
	if (!bComplete)
	{
		// Neither registered nor cached: let the collector take the half-built cube.
		Cube->MarkPendingKill();
		return FString();
	}

	Cube->UpdateResource();
	Textures.Add(Cube);
	TextureCache.Add(FacePaths[0], Cube);
	return FacePaths[0];
}
