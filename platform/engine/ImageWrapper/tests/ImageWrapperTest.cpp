/*
 * Tests the image wrappers through the module interface, as a caller would use them. The helpers
 * build PNG and JPEG files in memory, so the tests need no image files on disk. Valid files go
 * through SetCompressed and GetRaw and are compared with the pixels they were made from. Damaged
 * files are cut or altered copies, and false size claims come from a bare PNG header or a JPEG
 * whose size fields are overwritten.
 */
#include "IImageWrapperModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace
{
IImageWrapperModule& Module()
{
	return FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
}

std::vector<uint8> WritePng(int32 Width, int32 Height, png_uint_32 Format, const std::vector<uint8>& Pixels, int32 BytesPerPixel)
{
	png_image Image;
	std::memset(&Image, 0, sizeof(Image));
	Image.version = PNG_IMAGE_VERSION;
	Image.width = static_cast<png_uint_32>(Width);
	Image.height = static_cast<png_uint_32>(Height);
	Image.format = Format;
	png_alloc_size_t Size = 0;
	// This first call only measures: it sets Size, which the second call takes as the buffer's
	// capacity and replaces with the bytes written.
	EXPECT_TRUE(png_image_write_get_memory_size(Image, Size, 0, Pixels.data(), Width * BytesPerPixel, nullptr));
	std::vector<uint8> Out(Size);
	EXPECT_TRUE(png_image_write_to_memory(&Image, Out.data(), &Size, 0, Pixels.data(), Width * BytesPerPixel, nullptr));
	Out.resize(Size);
	return Out;
}

// Solid colour, or with bNoise a pattern that makes the scan data most of the file.
std::vector<uint8> WriteJpeg(int32 Width, int32 Height, bool bGray, uint8 R, uint8 G, uint8 B, bool bNoise = false)
{
	jpeg_compress_struct Info;
	jpeg_error_mgr Errors;
	Info.err = jpeg_std_error(&Errors);
	jpeg_create_compress(&Info);
	// With a null buffer and zero size, libjpeg allocates the output itself and stores the final
	// pointer and length when compression finishes.
	unsigned char* Buffer = nullptr;
	unsigned long Size = 0;
	jpeg_mem_dest(&Info, &Buffer, &Size);
	Info.image_width = static_cast<JDIMENSION>(Width);
	Info.image_height = static_cast<JDIMENSION>(Height);
	Info.input_components = bGray ? 1 : 3;
	Info.in_color_space = bGray ? JCS_GRAYSCALE : JCS_RGB;
	jpeg_set_defaults(&Info);
	jpeg_set_quality(&Info, 95, TRUE);
	jpeg_start_compress(&Info, TRUE);
	std::vector<uint8> Row;
	while (Info.next_scanline < Info.image_height)
	{
		Row.clear();
		for (int32 X = 0; X < Width; ++X)
		{
			// Shift lies between 0 and 250, and the sums wrap at 256. At X = 1 in row 0 it is 86,
			// so the colour (1, 2, 3) becomes (87, 88, 173).
			const uint8 Shift = bNoise ? static_cast<uint8>((X * 37 + Info.next_scanline * 91) * 7919 % 251) : 0;
			if (bGray)
				Row.push_back(static_cast<uint8>(R + Shift));
			else
				Row.insert(Row.end(), {static_cast<uint8>(R + Shift), static_cast<uint8>(G + Shift), static_cast<uint8>(B - Shift)});
		}
		JSAMPROW RowPointer = Row.data();
		jpeg_write_scanlines(&Info, &RowPointer, 1);
	}
	jpeg_finish_compress(&Info);
	jpeg_destroy_compress(&Info);
	std::vector<uint8> Out(Buffer, Buffer + Size);
	// The buffer came from libjpeg's malloc, so it is released with free once Out holds a copy.
	std::free(Buffer);
	return Out;
}

// A PNG signature and IHDR chunk claiming the given size, with a valid CRC.
std::vector<uint8> PngHeaderOnly(uint32 Width, uint32 Height)
{
	std::vector<uint8> Bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
	// Width, then height, each with the high byte first: 100000 is written as 0, 1, 134, 160.
	for (uint32 V : {Width, Height})
		for (int Shift = 24; Shift >= 0; Shift -= 8) Bytes.push_back(static_cast<uint8>(V >> Shift));
	// Bit depth 8 and colour type 6 (RGBA), then zero for compression, filter and interlace
	// method. With the CRC the result is 33 bytes, the least ReadHeader accepts.
	Bytes.insert(Bytes.end(), {8, 6, 0, 0, 0});
	const uLong Crc = crc32(0, Bytes.data() + 12, 17);
	for (int Shift = 24; Shift >= 0; Shift -= 8) Bytes.push_back(static_cast<uint8>(Crc >> Shift));
	return Bytes;
}

TArray<uint8> Decode(EImageFormat Format, const std::vector<uint8>& File, ERGBFormat RawFormat = ERGBFormat::BGRA)
{
	TSharedPtr<IImageWrapper> Wrapper = Module().CreateImageWrapper(Format);
	TArray<uint8> Raw;
	// A refused file gives an empty array, so a caller that expects pixels fails on the size or
	// content it checks.
	if (!Wrapper->SetCompressed(File.data(), static_cast<int64>(File.size()))) return Raw;
	EXPECT_TRUE(Wrapper->GetRaw(RawFormat, 8, Raw));
	EXPECT_EQ(Raw.Num(), Wrapper->GetWidth() * Wrapper->GetHeight() * 4);
	return Raw;
}
}

TEST(ImageWrapperTest, PngDecodesToBgraOrRgba)
{
	// Two by one: opaque red, half-transparent blue (RGBA in the file).
	const std::vector<uint8> File = WritePng(2, 1, PNG_FORMAT_RGBA, {255, 0, 0, 255, 0, 0, 255, 128}, 4);
	TSharedPtr<IImageWrapper> Wrapper = Module().CreateImageWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), static_cast<int64>(File.size())));
	EXPECT_EQ(Wrapper->GetWidth(), 2);
	EXPECT_EQ(Wrapper->GetHeight(), 1);
	TArray<uint8> Bgra;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Bgra));
	// Red (255, 0, 0, 255) comes out as 0, 0, 255, 255: blue first, alpha still last.
	EXPECT_EQ(Bgra, (TArray<uint8>{0, 0, 255, 255, 255, 0, 0, 128}));
	const TArray<uint8>* Rgba = nullptr;
	// This overload returns a pointer to the wrapper's own array. The pixels come from the decode
	// made by the BGRA call, with red and blue swapped in the copy.
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Rgba));
	EXPECT_EQ(*Rgba, (TArray<uint8>{255, 0, 0, 255, 0, 0, 255, 128}));
	TArray<uint8> Unsupported;
	// Refused for the requested depth or format, although the same image has just decoded.
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::BGRA, 16, Unsupported));
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::Gray, 8, Unsupported));
}

TEST(ImageWrapperTest, PngGreyPaletteAndSixteenBitBecomeOpaqueBgra)
{
	EXPECT_EQ(Decode(EImageFormat::PNG, WritePng(2, 1, PNG_FORMAT_GRAY, {10, 200}, 1)), (TArray<uint8>{10, 10, 10, 255, 200, 200, 200, 255}));

	// 16-bit linear channels written with the simplified API come back as their 8-bit values.
	const std::vector<uint8> Wide = {0xFF, 0xFF, 0, 0, 0, 0}; // one pixel, host-order 16-bit RGB: (65535, 0, 0)
	const TArray<uint8> Decoded = Decode(EImageFormat::PNG, WritePng(1, 1, PNG_FORMAT_LINEAR_RGB, Wide, 6));
	ASSERT_EQ(Decoded.Num(), 4);
	// In BGRA order index 2 is red and index 0 is blue; the alpha at index 3 was added by the
	// decoder, as the file has none.
	EXPECT_EQ(Decoded[2], 255);
	EXPECT_EQ(Decoded[0], 0);
	EXPECT_EQ(Decoded[3], 255);
}

TEST(ImageWrapperTest, JpegDecodesColourAndGrey)
{
	const TArray<uint8> Colour = Decode(EImageFormat::JPEG, WriteJpeg(16, 8, false, 200, 100, 50));
	ASSERT_EQ(Colour.Num(), 16 * 8 * 4);
	// JPEG is lossy and converts the colours on the way, so the channels are compared within a
	// small tolerance. Alpha is filled in by the decoder and must be exact.
	EXPECT_NEAR(Colour[0], 50, 3);
	EXPECT_NEAR(Colour[1], 100, 3);
	EXPECT_NEAR(Colour[2], 200, 3);
	EXPECT_EQ(Colour[3], 255);
	const TArray<uint8> Grey = Decode(EImageFormat::JPEG, WriteJpeg(8, 8, true, 77, 0, 0));
	ASSERT_EQ(Grey.Num(), 8 * 8 * 4);
	EXPECT_NEAR(Grey[0], 77, 2);
	// Blue and red are copies of the single grey sample, so they match exactly even where the
	// value itself is slightly off.
	EXPECT_EQ(Grey[0], Grey[2]);
}

TEST(ImageWrapperTest, CorruptAndTruncatedDataIsRejected)
{
	std::vector<uint8> Png = WritePng(4, 4, PNG_FORMAT_RGB, std::vector<uint8>(4 * 4 * 3, 90), 3);
	// Noise makes the scan data most of the file, so the cut to two thirds below falls in the
	// pixels and not in the header.
	std::vector<uint8> Jpeg = WriteJpeg(64, 64, false, 1, 2, 3, true);
	for (EImageFormat Format : {EImageFormat::PNG, EImageFormat::JPEG})
	{
		TSharedPtr<IImageWrapper> Wrapper = Module().CreateImageWrapper(Format);
		const std::vector<uint8> Noise = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
		EXPECT_FALSE(Wrapper->SetCompressed(Noise.data(), static_cast<int64>(Noise.size())));
		EXPECT_FALSE(Wrapper->SetCompressed(nullptr, 0));
		TArray<uint8> Raw;
		// A refused SetCompressed leaves no header behind, so GetRaw must fail without trying to
		// decode.
		EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw)) << "nothing to decode after a refused header";
	}
	// Headers intact, pixel data cut short: the header reads, the decode fails.
	for (auto [Format, File] : {std::pair{EImageFormat::PNG, Png}, std::pair{EImageFormat::JPEG, Jpeg}})
	{
		// File is a copy held by the loop's pair, so Png stays whole for the damage step after the
		// loop.
		File.resize(File.size() * 2 / 3);
		TSharedPtr<IImageWrapper> Wrapper = Module().CreateImageWrapper(Format);
		ASSERT_TRUE(Wrapper->SetCompressed(File.data(), static_cast<int64>(File.size())));
		TArray<uint8> Raw;
		EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
	}
	// A PNG with a damaged data chunk.
	Png[Png.size() - 20] ^= 0xFF;
	TSharedPtr<IImageWrapper> Damaged = Module().CreateImageWrapper(EImageFormat::PNG);
	TArray<uint8> Raw;
	// Either step may refuse the file; the test fails only if both accept it. The closing IEND
	// chunk is 12 bytes and the CRC before it 4, so the byte 20 from the end belongs to the
	// chunk's data.
	EXPECT_FALSE(Damaged->SetCompressed(Png.data(), static_cast<int64>(Png.size())) && Damaged->GetRaw(ERGBFormat::BGRA, 8, Raw));
}

TEST(ImageWrapperTest, OversizeHeadersAreRefusedBeforeDecoding)
{
	TSharedPtr<IImageWrapper> Png = Module().CreateImageWrapper(EImageFormat::PNG);
	// The first and last cases break the side limit, the last by a single pixel. In the middle one
	// both sides are allowed, but 2^28 pixels exceed the 2^26 limit.
	for (const auto& [Width, Height] : {std::pair<uint32, uint32>{100000, 4}, {16384, 16384}, {16385, 1}})
	{
		const std::vector<uint8> Header = PngHeaderOnly(Width, Height);
		EXPECT_FALSE(Png->SetCompressed(Header.data(), static_cast<int64>(Header.size()))) << Width << "x" << Height;
	}
	const std::vector<uint8> Allowed = PngHeaderOnly(64, 64);
	// Accepted without pixel data, since SetCompressed looks at the header alone: 64 rows of 257
	// bytes give a floor of 16448 / 1032 = 15 bytes, and the file has 33.
	EXPECT_TRUE(Png->SetCompressed(Allowed.data(), static_cast<int64>(Allowed.size())));

	// A real JPEG whose frame header is patched to 20000 by 20000 pixels.
	std::vector<uint8> Jpeg = WriteJpeg(8, 8, false, 9, 9, 9);
	for (size_t I = 0; I + 8 < Jpeg.size(); ++I)
	{
		// FF C0 marks a baseline frame header. After the marker come two length bytes and one
		// precision byte, so the height is at I + 5 and the width at I + 7.
		if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC0)
		{
			for (size_t At : {I + 5, I + 7})
			{
				// High byte first: 20000 is 0x4E20, stored as 0x4E, 0x20. The loop bound keeps At
				// + 1 inside the file.
				Jpeg[At] = 20000 >> 8;
				Jpeg[At + 1] = 20000 & 0xFF;
			}
			break;
		}
	}
	TSharedPtr<IImageWrapper> Wrapper = Module().CreateImageWrapper(EImageFormat::JPEG);
	EXPECT_FALSE(Wrapper->SetCompressed(Jpeg.data(), static_cast<int64>(Jpeg.size())));
}

TEST(ImageWrapperTest, ModuleMakesOneDecoderPerFormat)
{
	EXPECT_EQ(&Module(), &Module());
	EXPECT_FALSE(Module().CreateImageWrapper(EImageFormat::Invalid).IsValid());
	// Both temporaries live until the comparison ends, so the second wrapper cannot reuse the
	// first one's address.
	EXPECT_NE(Module().CreateImageWrapper(EImageFormat::PNG).Get(), Module().CreateImageWrapper(EImageFormat::PNG).Get());
}

// A header within the size cap whose file is far too small to hold the image
// (a 8192 by 8192 JPEG in a few hundred bytes would take hundreds of MB to
// decode); images packed as tightly as their formats allow still decode.
TEST(ImageWrapperTest, HeadersClaimingMoreThanTheirFileHoldsAreRefused)
{
	std::vector<uint8> Jpeg = WriteJpeg(8, 8, false, 9, 9, 9);
	for (size_t I = 0; I + 8 < Jpeg.size(); ++I)
	{
		if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC0)
		{
			for (size_t At : {I + 5, I + 7})
			{
				// 8192 by 8192 is exactly MaxPixels, so the size cap lets it through and the
				// refusal must come from the file size: 2^26 / 1024 asks for 65536 bytes.
				Jpeg[At] = 8192 >> 8;
				Jpeg[At + 1] = 8192 & 0xFF;
			}
			break;
		}
	}
	ASSERT_LT(Jpeg.size(), 1000u);
	TSharedPtr<IImageWrapper> Wrapper = Module().CreateImageWrapper(EImageFormat::JPEG);
	EXPECT_FALSE(Wrapper->SetCompressed(Jpeg.data(), static_cast<int64>(Jpeg.size())));
	// At 8192 rows of 32769 bytes the floor is 260119 bytes, far above the 33 given.
	const std::vector<uint8> PngHeader = PngHeaderOnly(8192, 8192);
	TSharedPtr<IImageWrapper> Png = Module().CreateImageWrapper(EImageFormat::PNG);
	EXPECT_FALSE(Png->SetCompressed(PngHeader.data(), static_cast<int64>(PngHeader.size())));

	// Solid images compress about as far as the formats go, which shows that the floors do not
	// refuse real files: 3049 bytes for this PNG, 1024 for each JPEG below.
	const std::vector<uint8> SolidPng = WritePng(1024, 1024, PNG_FORMAT_RGB, std::vector<uint8>(1024 * 1024 * 3, 7), 3);
	EXPECT_EQ(Decode(EImageFormat::PNG, SolidPng).Num(), 1024 * 1024 * 4);
	EXPECT_EQ(Decode(EImageFormat::JPEG, WriteJpeg(1024, 1024, false, 9, 9, 9)).Num(), 1024 * 1024 * 4);
	EXPECT_EQ(Decode(EImageFormat::JPEG, WriteJpeg(1024, 1024, true, 9, 9, 9)).Num(), 1024 * 1024 * 4);
}
