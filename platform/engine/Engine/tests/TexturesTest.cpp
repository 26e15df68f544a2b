/*
 * Tests textures from their pixel memory to the resource used for rendering. Levels are written
 * under a lock on the bulk data, UpdateResource then sends a copy to the rendering side, and the
 * tests read that copy back after a flush or, for render targets, through ReadPixels. Unusable
 * sizes, formats, locks and rectangles have to be refused without disturbing what is already
 * there. The last test builds textures from manifest entries and loads one from the content.
 */
#include "ContentAssetFixture.h"

#include "Rendering/RenderingThread.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureCube.h"
#include "Textures/TextureLightProfile.h"
#include "Textures/TextureRenderTarget2D.h"
#include "UObject/Casts.h"

#include <gtest/gtest.h>

namespace
{
// Threaded rendering for one scope.
struct FThreadedRenderingScope
{
	// Tying the thread to a scope stops it again even when a failed ASSERT leaves the test early.
	FThreadedRenderingScope() { StartRenderingThread(); }
	~FThreadedRenderingScope() { StopRenderingThread(); }
};
}

TEST(TexturesTest, CreateTransientMakesOneZeroedLevel)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 2, PF_FloatRGBA);
	ASSERT_NE(Texture, nullptr);
	EXPECT_TRUE(Texture->HasAnyFlags(RF_Transient));
	EXPECT_EQ(Texture->GetOuter(), GetTransientPackage());
	EXPECT_EQ(Texture->GetSizeX(), 4);
	EXPECT_EQ(Texture->GetSizeY(), 2);
	EXPECT_EQ(Texture->GetNumMips(), 1);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_FloatRGBA);
	EXPECT_TRUE(Texture->SRGB);
	FByteBulkData& Level = Texture->PlatformData->Mips[0].BulkData;
	// PF_FloatRGBA takes 8 bytes a texel, four 16-bit floats, so 4 * 2 texels fill the 64 bytes
	// the loop below reads.
	EXPECT_EQ(Level.GetBulkDataSize(), 4 * 2 * 8);
	const uint8* Bytes = static_cast<const uint8*>(Level.Lock(LOCK_READ_ONLY));
	for (int32 I = 0; I < 64; ++I) EXPECT_EQ(Bytes[I], 0);
	Level.Unlock();
}

TEST(TexturesTest, CreateTransientRefusesSizesAndFormatsItCannotHold)
{
	struct FCase
	{
		int32 SizeX;
		int32 SizeY;
		EPixelFormat Format;
	};
	// Besides zero and negative sizes and an unknown format there is a size that is too large:
	// 65536 * 65536 is 2^32 texels, more than an int32 can count.
	const FCase Cases[] = {{0, 4, PF_B8G8R8A8}, {4, 0, PF_B8G8R8A8}, {-1, 1, PF_B8G8R8A8}, {1, 1, PF_Unknown}, {65536, 65536, PF_B8G8R8A8}};
	for (const FCase& Case : Cases) EXPECT_EQ(UTexture2D::CreateTransient(Case.SizeX, Case.SizeY, Case.Format), nullptr);
}

TEST(TexturesTest, BulkDataIsChangedOnlyInsideOneWriteLock)
{
	FByteBulkData Data;
	// Without a lock there is no right to change the size, so Realloc returns null.
	EXPECT_EQ(Data.Realloc(8), nullptr);
	void* Locked = Data.Lock(LOCK_READ_ONLY);
	ASSERT_NE(Locked, nullptr);
	// Only one lock can be held at a time, and a read-only lock does not allow Realloc either.
	EXPECT_EQ(Data.Lock(LOCK_READ_WRITE), nullptr);
	EXPECT_EQ(Data.Realloc(8), nullptr);
	Data.Unlock();
	ASSERT_NE(Data.Lock(LOCK_READ_WRITE), nullptr);
	uint8* Bytes = static_cast<uint8*>(Data.Realloc(3));
	ASSERT_NE(Bytes, nullptr);
	Bytes[2] = 9;
	// Removing the data is refused while the write lock is held, because it would pull the memory
	// away from under Bytes.
	EXPECT_FALSE(Data.RemoveBulkData());
	Data.Unlock();
	EXPECT_EQ(Data.GetBulkDataSize(), 3);
	// The copy has the bytes too, and its lock is its own: Data can still be emptied below while
	// the copy stays locked.
	const FByteBulkData Copy = Data;
	EXPECT_EQ(static_cast<const uint8*>(Copy.LockReadOnly())[2], 9);
	EXPECT_TRUE(Data.RemoveBulkData());
	EXPECT_EQ(Data.GetBulkDataSize(), 0);
}

TEST(TexturesTest, ALockedLevelStaysInPlaceWhileTheNextIsAppended)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 4);
	// This reference and the byte pointer below are used again after two more levels have been
	// appended, so growing the array must not move level 0 or its memory.
	FTexture2DMipMap& Source = Texture->PlatformData->Mips[0];
	uint8* SourceBytes = static_cast<uint8*>(Source.BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Level = 1; Level <= 2; ++Level)
	{
		// Placement new on the array appends the new level and returns its address.
		FTexture2DMipMap* Mip = new (Texture->PlatformData->Mips) FTexture2DMipMap();
		// Each level halves the sides: 4 >> 1 is 2, which takes 16 bytes, and 4 >> 2 is 1, which
		// takes 4.
		Mip->SizeX = Mip->SizeY = 4 >> Level;
		Mip->BulkData.Lock(LOCK_READ_WRITE);
		Mip->BulkData.Realloc(Mip->SizeX * Mip->SizeY * 4);
		Mip->BulkData.Unlock();
	}
	// Written through the pointer taken before the appends, with the lock still held.
	SourceBytes[0] = 200;
	EXPECT_EQ(&Texture->PlatformData->Mips[0], &Source);
	Source.BulkData.Unlock();
	EXPECT_EQ(Texture->GetNumMips(), 3);
	EXPECT_EQ(Texture->PlatformData->Mips[2].SizeX, 1);
}

TEST(TexturesTest, UpdateResourceUploadsACopyOfTheLevels)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1);
	uint8* Bytes = static_cast<uint8*>(Texture->PlatformData->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	Bytes[0] = 17;
	Texture->PlatformData->Mips[0].BulkData.Unlock();
	Texture->SRGB = false;

	const FThreadedRenderingScope Threaded;
	Texture->UpdateResource();
	// The upload runs on the rendering thread. The flush waits for it; without it the checks below
	// could read the resource too early.
	FlushRenderingCommands();
	ASSERT_NE(Texture->Resource, nullptr);
	EXPECT_TRUE(Texture->Resource->IsInitialized());
	EXPECT_FALSE(Texture->Resource->IsSRGB());
	ASSERT_EQ(Texture->Resource->GetMips().Num(), 1);
	// 2 * 1 texels of 4 bytes each.
	EXPECT_EQ(Texture->Resource->GetMips()[0].Bytes.Num(), 8);
	EXPECT_EQ(Texture->Resource->GetMips()[0].Bytes[0], 17);

	// Later changes reach the GPU only with the next update.
	static_cast<uint8*>(Texture->PlatformData->Mips[0].BulkData.Lock(LOCK_READ_WRITE))[0] = 18;
	Texture->PlatformData->Mips[0].BulkData.Unlock();
	// The resource has its own bytes, so the new value 18 is not seen until the second update has
	// been flushed.
	EXPECT_EQ(Texture->Resource->GetMips()[0].Bytes[0], 17);
	Texture->UpdateResource();
	FlushRenderingCommands();
	EXPECT_EQ(Texture->Resource->GetMips()[0].Bytes[0], 18);
	EXPECT_EQ(Texture->GetResourceUpdateCount(), 2);
}

TEST(TexturesTest, CubeTexturesKeepTheirSixSlices)
{
	UTextureCube* Cube = NewObject<UTextureCube>(GetTransientPackage(), NAME_None, RF_Transient);
	Cube->UpdateResource();
	// With no platform data there is nothing to upload, so no resource is made.
	EXPECT_EQ(Cube->Resource, nullptr);
	Cube->PlatformData = new FTexturePlatformData();
	Cube->PlatformData->SizeX = Cube->PlatformData->SizeY = 2;
	Cube->PlatformData->NumSlices = 6;
	Cube->PlatformData->PixelFormat = PF_B8G8R8A8;
	FTexture2DMipMap* Mip = new FTexture2DMipMap();
	Cube->PlatformData->Mips.Add(Mip);
	Mip->BulkData.Lock(LOCK_READ_WRITE);
	// One level holds all the faces together: 6 slices of 2 * 2 texels at 4 bytes make 96 bytes.
	Mip->BulkData.Realloc(6 * 2 * 2 * 4);
	Mip->BulkData.Unlock();
	Cube->UpdateResource();
	ASSERT_NE(Cube->Resource, nullptr);
	EXPECT_EQ(Cube->Resource->GetNumSlices(), 6);
	EXPECT_EQ(Cube->Resource->GetMips()[0].Bytes.Num(), 96);

	UTextureCube* Copy = DuplicateObject(Cube, nullptr);
	ASSERT_NE(Copy, nullptr);
	// A duplicate gets platform data of its own and starts without a resource, so the two cubes do
	// not share pixel memory.
	EXPECT_NE(Copy->PlatformData, Cube->PlatformData);
	EXPECT_EQ(Copy->Resource, nullptr);
	EXPECT_EQ(Copy->GetSizeX(), 2);
}

TEST(TexturesTest, LightProfilesAreTwoDimensionalTextures)
{
	UTextureLightProfile* Profile = NewObject<UTextureLightProfile>(GetTransientPackage(), NAME_None, RF_Transient);
	EXPECT_TRUE(Profile->IsA<UTexture2D>());
	EXPECT_EQ(Profile->TextureMultiplier, 1.0f);
	Profile->AddressX = TA_Clamp;
	Profile->CompressionSettings = TC_HDR;
	// The profile was never given any levels, and its width reads as 0.
	EXPECT_EQ(Profile->GetSizeX(), 0);
}

namespace
{
UTextureRenderTarget2D* MakeTarget(const FLinearColor& Clear)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	// The clear colour is set before the target is initialised, so the first contents already show
	// it.
	Target->ClearColor = Clear;
	Target->InitAutoFormat(1024, 512);
	return Target;
}
}

TEST(TexturesTest, RenderTargetsReadBackTheirClearColour)
{
	UTextureRenderTarget2D* Target = MakeTarget(FLinearColor(1.0f, 0.0f, 0.5f, 1.0f));
	FTextureRenderTargetResource* Resource = Target->GameThread_GetRenderTargetResource();
	ASSERT_NE(Resource, nullptr);
	EXPECT_EQ(Resource->GetSizeXY(), FIntPoint(1024, 512));

	TArray<FColor> Pixels;
	ASSERT_TRUE(Resource->ReadPixels(Pixels, FReadSurfaceDataFlags(), FIntRect(0, 0, 1024, 512)));
	ASSERT_EQ(Pixels.Num(), 1024 * 512);
	// By default the values are converted from linear to gamma on reading, which is what
	// ToFColor(true) does.
	EXPECT_EQ(Pixels[0], FLinearColor(1.0f, 0.0f, 0.5f, 1.0f).ToFColor(true));
	EXPECT_EQ(Pixels.Last(), Pixels[0]);

	FReadSurfaceDataFlags Linear;
	Linear.SetLinearToGamma(false);
	// Without a rectangle the whole target is read.
	ASSERT_TRUE(Resource->ReadPixels(Pixels, Linear));
	EXPECT_EQ(Pixels.Num(), 1024 * 512);
	EXPECT_EQ(Pixels[0], FLinearColor(1.0f, 0.0f, 0.5f, 1.0f).ToFColor(false));
	// Only the 0.5 in blue can tell the two conversions apart, since 0 and 1 come out the same in
	// both.
	EXPECT_NE(Pixels[0], FLinearColor(1.0f, 0.0f, 0.5f, 1.0f).ToFColor(true));
}

TEST(TexturesTest, ReadPixelsReadsRectanglesRowByRowAndRefusesOutsideOnes)
{
	UTextureRenderTarget2D* Target = MakeTarget(FLinearColor::Black);
	FTextureRenderTargetResource* Resource = Target->GameThread_GetRenderTargetResource();
	// A rectangle's upper corner is not part of it: (10, 20) to (12, 22) is 2 by 2 pixels and
	// needs exactly four colours, given row by row.
	ASSERT_TRUE(Resource->WritePixels(FIntRect(10, 20, 12, 22), {FLinearColor::Red, FLinearColor::Green, FLinearColor::Blue, FLinearColor::White}));
	// One colour for four pixels is refused, and so is a rectangle that runs past the last column,
	// 1023.
	EXPECT_FALSE(Resource->WritePixels(FIntRect(10, 20, 12, 22), {FLinearColor::Red}));
	EXPECT_FALSE(Resource->WritePixels(FIntRect(1023, 0, 1025, 1), {FLinearColor::Red, FLinearColor::Red}));

	TArray<FColor> Pixels;
	ASSERT_TRUE(Resource->ReadPixels(Pixels, FReadSurfaceDataFlags(), FIntRect(10, 20, 12, 22)));
	const TArray<FColor> Expected = {FColor(255, 0, 0), FColor(0, 255, 0), FColor(0, 0, 255), FColor(255, 255, 255)};
	EXPECT_EQ(Pixels, Expected);
	// Around the drawn rectangle the target still holds its clear colour.
	ASSERT_TRUE(Resource->ReadPixels(Pixels, FReadSurfaceDataFlags(), FIntRect(9, 20, 13, 21)));
	// A single row from X 9 to 12: one clear pixel, the red and green ones drawn above, and
	// another clear pixel.
	const TArray<FColor> Row = {FColor(0, 0, 0), FColor(255, 0, 0), FColor(0, 255, 0), FColor(0, 0, 0)};
	EXPECT_EQ(Pixels, Row);

	// In turn: one column too wide, a negative start, no width at all, and one row past the
	// bottom.
	const FIntRect Outside[] = {FIntRect(0, 0, 1025, 512), FIntRect(-1, 0, 10, 10), FIntRect(5, 5, 5, 9), FIntRect(0, 500, 10, 513)};
	for (const FIntRect& Rect : Outside)
	{
		EXPECT_FALSE(Resource->ReadPixels(Pixels, FReadSurfaceDataFlags(), Rect));
		// A refused read empties the array, so pixels from the earlier read cannot be taken for a
		// result.
		EXPECT_EQ(Pixels.Num(), 0);
	}
}

TEST(TexturesTest, RenderTargetSizesOutOfRangeAreRefused)
{
	UTextureRenderTarget2D* Target = MakeTarget(FLinearColor::Black);
	// The resource pointer shows whether the target was rebuilt. A width of zero, a height over
	// the maximum and the size it already has must all leave it alone.
	FTextureResource* Before = Target->Resource;
	Target->InitAutoFormat(0, 512);
	Target->ResizeTarget(1024, UTextureRenderTarget2D::MaxSize + 1);
	Target->ResizeTarget(1024, 512);
	EXPECT_EQ(Target->Resource, Before);
	EXPECT_EQ(Target->SizeX, 1024);
	Target->ResizeTarget(64, 32);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource()->GetSizeXY(), FIntPoint(64, 32));
	EXPECT_EQ(Target->GetSurfaceWidth(), 64.0f);
}

TEST(TexturesTest, EightBitTargetsKeepWhatEightBitsHold)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	// The format has to be chosen before InitAutoFormat, which builds the target from it.
	Target->RenderTargetFormat = RTF_RGBA8;
	Target->ClearColor = FLinearColor(0.3f, 0.3f, 0.3f, 1.0f);
	Target->InitAutoFormat(2, 2);
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8);
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Pixels));
	ASSERT_EQ(Pixels.Num(), 4);
	// Linear 8-bit: the stored value is the 8-bit quantisation of the clear colour.
	const float Stored = FLinearColor(0.3f, 0.3f, 0.3f, 1.0f).ToFColor(false).ReinterpretAsLinear().R;
	// 0.3 * 255 is 76.5, which eight bits cannot hold, so the value read back is a nearby step and
	// not 0.3 itself.
	EXPECT_EQ(Pixels[0].R, Stored);
	EXPECT_NE(Pixels[0].R, 0.3f);
}

TEST(TexturesTest, ManifestTexturesHaveTheirSizeAndColour)
{
	UTexture2D* Icon =
		Cast<UTexture2D>(MakeAssetFromManifestEntry(TEXT("Texture2D"), TEXT("IconFixture"), R"({"width": 4, "height": 2, "color": [0, 0, 1]})"));
	ASSERT_NE(Icon, nullptr);
	EXPECT_EQ(Icon->GetSizeX(), 4);
	EXPECT_EQ(Icon->GetSizeY(), 2);
	ASSERT_NE(Icon->Resource, nullptr);
	const TArray<uint8>& Texels = Icon->Resource->GetMips()[0].Bytes;
	ASSERT_EQ(Texels.Num(), 32);
	// B8G8R8A8: blue first.
	EXPECT_EQ(Texels[0], 255);
	EXPECT_EQ(Texels[2], 0);
	// The entry names three colour components only; alpha is filled in as opaque.
	EXPECT_EQ(Texels[3], 255);

	// The shipped content declares its sizes under the same keys.
	UTexture2D* Frame = LoadObject<UTexture2D>(nullptr, TEXT("/Game/QuarelGUI/ButtonsForOptionGUI/Frame.Frame"));
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->GetSizeX(), 256);
	EXPECT_EQ(Frame->GetSizeY(), 256);

	UTexture2D* Plain = Cast<UTexture2D>(MakeAssetFromManifestEntry(TEXT("Texture2D"), TEXT("PlainTextureFixture"), R"({"width": "wide"})"));
	ASSERT_NE(Plain, nullptr);
	// A width that is not a number does not fail the entry; the texture falls back to a width of
	// 1.
	EXPECT_EQ(Plain->GetSizeX(), 1);

	UTextureRenderTarget2D* Target = Cast<UTextureRenderTarget2D>(
		MakeAssetFromManifestEntry(TEXT("TextureRenderTarget2D"), TEXT("TargetFixture"), R"({"width": 8, "height": 4, "format": "RGBA8"})"));
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource()->GetSizeXY(), FIntPoint(8, 4));
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8);
}
