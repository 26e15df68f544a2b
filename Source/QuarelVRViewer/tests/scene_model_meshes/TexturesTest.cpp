/*
 * Exercises the path from image files on disk to textures and cube maps, including mip generation,
 * caching by file path and the lifetime of what was made. Most tests write small images, load them
 * through the fixture's Data object and read the pixels back with LevelBytes. The mip filter tests
 * skip the files: MakeTexture fills level 0 directly and GenerateTextureMipmaps adds the rest.
 * Cached textures are looked up by path, for a cube by the path of its first face.
 */
#include "ImageFiles.h"
#include "QuarelData.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureCube.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using ImageFiles::FPixel;

class RuntimeTextures : public ::testing::Test
{
protected:
	// The test framework builds a new fixture for each test, so no test sees textures cached by
	// another.
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());
};

// The bytes of one level, blue first.
std::vector<uint8> LevelBytes(const FTexturePlatformData& PlatformData, int32 Level)
{
	// The locked pointer is only good until Unlock, hence the copy that callers can keep.
	const FByteBulkData& Bulk = PlatformData.Mips[Level].BulkData;
	const uint8* Bytes = static_cast<const uint8*>(Bulk.LockReadOnly());
	std::vector<uint8> Copy(Bytes, Bytes + Bulk.GetBulkDataSize());
	Bulk.Unlock();
	return Copy;
}

// A transient texture whose level 0 holds Pixel(x, y).
UTexture2D* MakeTexture(int32 Width, int32 Height, const std::function<FPixel(int32, int32)>& Pixel)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8);
	uint8* Bytes = static_cast<uint8*>(Texture->PlatformData->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			const FPixel Value = Pixel(X, Y);
			// Rows are packed without padding: in a texture 16 wide, pixel (5, 3) starts at byte 4
			// * (3 * 16 + 5) = 212. The raw copy needs FPixel to lie in memory as blue, green,
			// red, alpha, to match PF_B8G8R8A8.
			std::memcpy(Bytes + 4 * (Y * Width + X), &Value, 4);
		}
	}
	Texture->PlatformData->Mips[0].BulkData.Unlock();
	return Texture;
}

TEST_F(RuntimeTextures, ExtensionsChooseTheDecoderWithoutRegardToCase)
{
	const FPixel Grey{90, 90, 90, 255};
	ImageFiles::WriteSolid("upper.PNG", 4, 4, Grey);
	ImageFiles::WriteSolid("mixed.Jpeg", 4, 4, Grey, FIF_JPEG);
	ImageFiles::WriteSolid("upper.JPG", 4, 4, Grey, FIF_JPEG);
	ImageFiles::WriteSolid("png-named.jpg", 4, 4, Grey);
	// This file and the next hold the same kind of image as upper.PNG, so it is the name that gets
	// them refused.
	ImageFiles::WriteSolid("picture.bmp", 4, 4, Grey);
	ImageFiles::WriteSolid("nodot", 4, 4, Grey);
	std::filesystem::create_directories(ImageFiles::Folder() / "folder.png");
	ImageFiles::WriteSolid("folder.png/image", 4, 4, Grey);

	struct FCase
	{
		const char* Name;
		bool bLoads;
	};
	const FCase Cases[] = {
		{"upper.PNG", true},
		{"mixed.Jpeg", true},
		{"upper.JPG", true},
		{"png-named.jpg", false}, // the JPEG decoder was chosen and refuses PNG bytes
		{"picture.bmp", false},
		{"nodot", false},
		{"folder.png/image", false}, // the last dot lies in a folder name
		{"folder.png", false}, // not a regular file
		{"missing.png", false},
	};
	for (const FCase& Case : Cases)
	{
		const FString Path = ImageFiles::PathOf(Case.Name);
		UTexture2D* Texture = Data->LoadTextureFromFile(Path, false, false);
		EXPECT_EQ(Texture != nullptr, Case.bLoads) << Case.Name;
		// One comparison covers both outcomes: a loaded texture must be the cached one, and after
		// a failed load both sides are null.
		EXPECT_EQ(Data->GetTexture(Path), Texture) << Case.Name << ": only a loaded texture is cached";
	}
}

TEST_F(RuntimeTextures, AFileTooSmallForTheSizeItDeclaresGivesNoTexture)
{
	// A small JPEG whose frame header is made to claim 8192 by 8192 pixels:
	// refused from its header, before any pixel memory is taken.
	const FString Path = ImageFiles::WriteSolid("claims-8192.jpg", 8, 8, {9, 9, 9, 255}, FIF_JPEG);
	std::vector<uint8> Bytes;
	{
		// The inner block closes this stream before the same path is truncated and rewritten
		// below.
		std::ifstream In(TCHAR_TO_UTF8(*Path), std::ios::binary);
		Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}
	bool bPatched = false;
	// The patch writes as far as byte I + 8, so the loop stops while that index is still inside
	// the file.
	for (size_t I = 0; I + 8 < Bytes.size() && !bPatched; ++I)
	{
		// FF C0 is the JPEG marker for a baseline frame header. Two length bytes and one precision
		// byte follow it, which puts the height at I + 5 and the width at I + 7.
		if (Bytes[I] != 0xFF || Bytes[I + 1] != 0xC0) continue;
		// JPEG stores sizes high byte first, so 20 00 reads as 0x2000 = 8192.
		for (size_t At : {I + 5, I + 7}) Bytes[At] = 0x20, Bytes[At + 1] = 0x00;
		bPatched = true;
	}
	ASSERT_TRUE(bPatched);
	// Keeps the premise true: fewer than 1000 bytes now claim 67,108,864 pixels.
	ASSERT_LT(Bytes.size(), 1000u);
	std::ofstream(TCHAR_TO_UTF8(*Path), std::ios::binary | std::ios::trunc)
		.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
	EXPECT_EQ(Data->LoadTextureFromFile(Path, false, false), nullptr);
	EXPECT_EQ(Data->GetTexture(Path), nullptr);
}

TEST_F(RuntimeTextures, LoadedTextureHoldsThePixelsBlueFirstAndIsCached)
{
	// Blue follows X, green follows Y and red is constant, so swapped channels or axes would show.
	// Pixel (5, 3) has blue 50, green 60, red 200 and alpha 250. The largest products, 150 and
	// 140, still fit a byte.
	const FString Path = ImageFiles::Write("gradient.png", 16, 8, [](int32 X, int32 Y) {
		return FPixel{uint8(X * 10), uint8(Y * 20), 200, uint8(255 - X)};
	});
	UTexture2D* Texture = Data->LoadTextureFromFile(Path, false, false);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
	EXPECT_TRUE(Texture->SRGB);
	EXPECT_EQ(Texture->GetResourceUpdateCount(), 1);
	const std::vector<uint8> Level0 = LevelBytes(*Texture->PlatformData, 0);
	ASSERT_EQ(Level0.size(), 16u * 8u * 4u);
	const uint8* Pixel = Level0.data() + 4 * (3 * 16 + 5);
	EXPECT_EQ(Pixel[0], 50);
	EXPECT_EQ(Pixel[1], 60);
	EXPECT_EQ(Pixel[2], 200);
	EXPECT_EQ(Pixel[3], 250);
	// Cache keys compare without regard to letter case.
	EXPECT_EQ(Data->GetTexture(Path.ToUpper()), Texture);

	// A true second argument turns SRGB off. The path is the same as before, so both loads compete
	// for one cache entry.
	UTexture2D* Linear = Data->LoadTextureFromFile(Path, true, false);
	ASSERT_NE(Linear, nullptr);
	EXPECT_FALSE(Linear->SRGB);
	EXPECT_EQ(Data->GetTexture(Path), Linear) << "a second load replaces the cache entry";
}

TEST_F(RuntimeTextures, EachTextureGetsTheChainOfItsOwnSize)
{
	// Two sizes go through the same Data object, so a chain length carried over from the first
	// load would spoil the second. 16 by 8 halves to 8x4, 4x2 and 2x1, giving four levels; 4 by 4
	// gives three.
	UTexture2D* Wide = Data->LoadTextureFromFile(ImageFiles::WriteSolid("wide.png", 16, 8, {1, 2, 3, 4}), false, false);
	UTexture2D* Small = Data->LoadTextureFromFile(ImageFiles::WriteSolid("small.png", 4, 4, {1, 2, 3, 4}), false, false);
	ASSERT_NE(Wide, nullptr);
	ASSERT_NE(Small, nullptr);
	EXPECT_EQ(Wide->GetNumMips(), 4);
	EXPECT_EQ(Wide->PlatformData->Mips[3].SizeX, 2);
	EXPECT_EQ(Wide->PlatformData->Mips[3].SizeY, 1);
	EXPECT_EQ(Small->GetNumMips(), 3);
}

TEST_F(RuntimeTextures, MipChainStopsBeforeASideWouldDropBelowOne)
{
	struct FCase
	{
		int32 Width, Height, Levels, LastX, LastY;
	};
	// The chain ends as soon as the shorter side is 1, even if the other could still be halved:
	// 4096x16 stops at 256x1. Odd sides round down: 100x60, 50x30, 25x15, 12x7, 6x3, 3x1 makes six
	// levels. A side that starts at 1 leaves level 0 alone.
	const FCase Cases[] = {
		{256, 64, 7, 4, 1},
		{100, 60, 6, 3, 1},
		{2, 2, 2, 1, 1},
		{1, 8, 1, 1, 8},
		{8, 1, 1, 8, 1},
		{4096, 16, 5, 256, 1},
	};
	for (const FCase& Case : Cases)
	{
		UTexture2D* Texture = MakeTexture(Case.Width, Case.Height, [](int32, int32) { return FPixel{0, 0, 0, 0}; });
		Data->GenerateTextureMipmaps<uint8>(Texture, false);
		ASSERT_EQ(Texture->GetNumMips(), Case.Levels) << Case.Width << "x" << Case.Height;
		const FTexture2DMipMap& Last = Texture->PlatformData->Mips[Case.Levels - 1];
		EXPECT_EQ(Last.SizeX, Case.LastX) << Case.Width << "x" << Case.Height;
		EXPECT_EQ(Last.SizeY, Case.LastY) << Case.Width << "x" << Case.Height;
		EXPECT_EQ(Last.BulkData.GetBulkDataSize(), int64(Case.LastX) * Case.LastY * 4);
	}
}

TEST_F(RuntimeTextures, MipFilterValues)
{
	struct FCase
	{
		const char* Name;
		bool bPreserveCoverage;
		std::function<FPixel(int32, int32)> Source;
		FPixel Expected;
	};
	// 2 by 2 sources: the one 1 by 1 level averages nine wrapped samples
	// around (0, 0), of which only one is pixel (0, 0) itself (-1 and 1 both
	// land on 1).
	const FPixel White{255, 255, 255, 255};
	const FPixel Black{0, 0, 0, 0};
	const auto OnlyCorner = [=](int32 X, int32 Y) { return X == 0 && Y == 0 ? White : Black; };
	// Results are cut, not rounded: 255 / 5.48 is about 46.5 and gives 46. Black has zero alpha
	// too, so in the one-sample cases all four channels come out equal.
	const FCase Cases[] = {
		{"all white", false, [=](int32, int32) { return White; }, White},
		{"all white, coverage", true, [=](int32, int32) { return White; }, White},
		// 255 / 9 and, with coverage, 255 / 5.48.
		{"one bright sample", false, OnlyCorner, {28, 28, 28, 28}},
		{"one bright sample, coverage", true, OnlyCorner, {46, 46, 46, 46}},
		// Dark colour under full alpha: the divisor 5.04 lifts the colour and
		// keeps the alpha at 255.
		{"dark opaque, coverage", true,
			[](int32, int32) {
				// The nine samples sum to 90 in colour and 2295 in alpha. Divided by 5.04 that is
				// about 17.9, cut to 17, and about 455, which is capped at 255.
				return FPixel{10, 10, 10, 255};
			},
			{17, 17, 17, 255}},
		{"dark opaque", false,
			[](int32, int32) {
				// The plain divisor is 9, so 90 / 9 gives back the source colour.
				return FPixel{10, 10, 10, 255};
			},
			{10, 10, 10, 255}},
	};
	for (const FCase& Case : Cases)
	{
		UTexture2D* Texture = MakeTexture(2, 2, Case.Source);
		Data->GenerateTextureMipmaps<uint8>(Texture, Case.bPreserveCoverage);
		ASSERT_EQ(Texture->GetNumMips(), 2) << Case.Name;
		const std::vector<uint8> Level1 = LevelBytes(*Texture->PlatformData, 1);
		ASSERT_EQ(Level1.size(), 4u) << Case.Name;
		EXPECT_EQ(Level1[0], Case.Expected.B) << Case.Name;
		EXPECT_EQ(Level1[1], Case.Expected.G) << Case.Name;
		EXPECT_EQ(Level1[2], Case.Expected.R) << Case.Name;
		EXPECT_EQ(Level1[3], Case.Expected.A) << Case.Name;
	}
}

TEST_F(RuntimeTextures, MipFilterWrapsAtTheLeftAndTopEdges)
{
	// Only the bottom-right pixel of an 8 by 8 source is lit; the filter
	// reaches it from the left and top edges of the next level by wrapping.
	UTexture2D* Texture = MakeTexture(8, 8, [](int32 X, int32 Y) { return X == 7 && Y == 7 ? FPixel{255, 255, 255, 255} : FPixel{0, 0, 0, 0}; });
	Data->GenerateTextureMipmaps<uint8>(Texture, false);
	const std::vector<uint8> Level1 = LevelBytes(*Texture->PlatformData, 1);
	const auto Blue = [&](int32 X, int32 Y) { return Level1[4 * (Y * 4 + X)]; };
	// A pixel (x, y) of the next level averages the 3 by 3 block around source pixel (2x, 2y). For
	// (0, 0) index -1 wraps to 7, and for (3, 3) the block spans 5 to 7, so each of these four
	// sees the lit pixel once: 255 / 9 = 28.
	EXPECT_EQ(Blue(0, 0), 28);
	EXPECT_EQ(Blue(3, 0), 28);
	EXPECT_EQ(Blue(0, 3), 28);
	EXPECT_EQ(Blue(3, 3), 28);
	// Here the block covers columns 1 to 3, out of reach of column 7, so nothing arrives.
	EXPECT_EQ(Blue(1, 0), 0);
	EXPECT_EQ(Blue(1, 1), 0);
}

TEST_F(RuntimeTextures, CubeFacesAreResampledToTheFirstFaceSize)
{
	// Blue tells left from right and green tells top from bottom, so each quarter of the face can
	// be recognised.
	const auto Quadrants = [](int32 Size) {
		return [Size](int32 X, int32 Y) { return FPixel{uint8(X * 2 < Size ? 10 : 20), uint8(Y * 2 < Size ? 30 : 40), 0, 255}; };
	};
	const auto Column = [](int32 X, int32) { return FPixel{uint8(X), 0, 0, 255}; };
	TArray<FString> Faces;
	// The first face sets the size for all slices: the 2 by 2 face is enlarged to 4 by 4 and the 8
	// by 8 one reduced.
	Faces.Add(ImageFiles::Write("cube0.png", 4, 4, Column));
	Faces.Add(ImageFiles::Write("cube1.png", 2, 2, Quadrants(2)));
	Faces.Add(ImageFiles::Write("cube2.png", 8, 8, Column));
	// The faces are decoded as PNG whatever their name says.
	Faces.Add(ImageFiles::Write("cube3.jpg", 4, 4, Column));
	Faces.Add(ImageFiles::Write("cube4.png", 4, 4, Column));
	Faces.Add(ImageFiles::Write("cube5.png", 4, 4, Column));
	// No image is written for this path, so the load succeeds only if the extra entry is left out.
	Faces.Add(ImageFiles::PathOf("seventh-is-ignored.png"));

	const FString Key = Data->LoadTextureCube(Faces, false);
	ASSERT_EQ(Key, Faces[0]);
	UTextureCube* Cube = Cast<UTextureCube>(Data->GetTexture(Key));
	ASSERT_NE(Cube, nullptr);
	// Mind the flags: false goes with a linear cube here, while false as the second argument of
	// LoadTextureFromFile gives an SRGB texture.
	EXPECT_FALSE(Cube->SRGB);
	EXPECT_EQ(Cube->PlatformData->NumSlices, 6);
	EXPECT_EQ(Cube->GetNumMips(), 1);
	const std::vector<uint8> Level = LevelBytes(*Cube->PlatformData, 0);
	ASSERT_EQ(Level.size(), 6u * 4u * 4u * 4u);
	// The six slices lie one after another in level 0, 16 pixels each, so Texel(1, 2, 1) starts at
	// byte 4 * (16 + 4 + 2) = 88.
	const auto Texel = [&](int32 Slice, int32 X, int32 Y) { return Level.data() + 4 * (Slice * 16 + Y * 4 + X); };
	// Slice 1: each source pixel of the 2 by 2 face fills a 2 by 2 block.
	EXPECT_EQ(Texel(1, 1, 1)[0], 10);
	EXPECT_EQ(Texel(1, 2, 1)[0], 20);
	EXPECT_EQ(Texel(1, 1, 2)[1], 40);
	// Slice 2: every second column of the 8 by 8 face.
	EXPECT_EQ(Texel(2, 3, 0)[0], 6);
	EXPECT_EQ(Texel(0, 3, 0)[0], 3);
}

TEST_F(RuntimeTextures, TexturesTheDatabaseMadeEndWithIt)
{
	TArray<FString> Faces;
	for (int32 Face = 0; Face < 6; ++Face) Faces.Add(ImageFiles::WriteSolid("ending-cube" + std::to_string(Face) + ".png", 2, 2, {9, 9, 9, 255}));
	const FString Flat = ImageFiles::WriteSolid("ending.jpg", 8, 8, {40, 80, 120, 255}, FIF_JPEG);
	// Weak pointers watch the textures without keeping them alive.
	const TWeakObjectPtr<UTexture2D> Texture = Data->LoadTextureFromFile(Flat, false, false);
	ASSERT_NE(Data->LoadTextureCube(Faces, true), FString());
	const TWeakObjectPtr<UTexture> Cube = Data->GetTexture(Faces[0]);
	ASSERT_TRUE(Texture.IsValid() && Cube.IsValid());
	// Made in the transient package, they would otherwise outlive every level.
	EXPECT_EQ(Texture->GetOuter(), GetTransientPackage());

	// The checks below come before the garbage collection, so marking the database must itself end
	// its textures; becoming unreachable would not be enough.
	Data->MarkPendingKill();
	EXPECT_FALSE(Texture.IsValid());
	EXPECT_FALSE(Cube.IsValid());
	CollectGarbage();
	// Collection may free the marked object, so the fixture's pointer is replaced instead of being
	// left dangling.
	Data = NewObject<UQuarelData>(GetTransientPackage());
}

TEST_F(RuntimeTextures, CubeWithAnUnusableFaceIsNeitherMadeNorCached)
{
	TArray<FString> Faces;
	for (int32 Face = 0; Face < 6; ++Face)
	{
		Faces.Add(ImageFiles::WriteSolid("broken-cube" + std::to_string(Face) + ".png", 2, 2, {1, 1, 1, 255}));
	}
	// Three good faces come before the missing one, so the load has to give up part way and leave
	// nothing under the first face's path.
	Faces[3] = ImageFiles::PathOf("no-such-face.png");
	EXPECT_EQ(Data->LoadTextureCube(Faces, true), FString());
	EXPECT_EQ(Data->GetTexture(Faces[0]), nullptr);

	Faces.SetNum(5);
	EXPECT_EQ(Data->LoadTextureCube(Faces, true), FString()) << "fewer than six faces";
}
}

namespace
{
TEST_F(RuntimeTextures, OversizedCubeFacesAreRefusedBeforeTheCubeIsAllocated)
{
	// One pixel more than 4096 by 4096: six such faces would take 400 MB.
	TArray<FString> Faces;
	Faces.Add(ImageFiles::WriteSolid("huge-face.png", 4097, 4096, {0, 0, 0, 255}));
	// Only the first face is too large, but its size would apply to all six slices. The other five
	// entries share one single-pixel file.
	for (int32 Face = 1; Face < 6; ++Face) Faces.Add(ImageFiles::WriteSolid("tiny-face.png", 1, 1, {0, 0, 0, 255}));
	EXPECT_EQ(Data->LoadTextureCube(Faces, true), FString());
	EXPECT_EQ(Data->GetTexture(Faces[0]), nullptr);
}
}
