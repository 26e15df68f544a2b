/*
 * Checks PNG headers by hand and decodes the pixels with libpng. ReadHeader works on the fixed
 * offsets of the first 33 bytes and creates no libpng state. DecodeToBGRA8 makes the row table and
 * calls ReadPng, which pulls bytes through a cursor, sets up the conversion to four bytes per
 * pixel and reads all rows. Library errors jump back into ReadPng, which frees the libpng
 * structures and returns false.
 */
#include "PngImageWrapper.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace
{
struct FReadCursor
{
	const uint8* Data;
	size_t Size;
	size_t Offset;
};

void ReadFromMemory(png_structp Png, png_bytep Out, png_size_t Length)
{
	auto* Cursor = static_cast<FReadCursor*>(png_get_io_ptr(Png));
	// Offset never passes Size, so the subtraction cannot wrap, whereas Offset + Length could.
	if (Length > Cursor->Size - Cursor->Offset) png_error(Png, "truncated PNG data");
	std::memcpy(Out, Cursor->Data + Cursor->Offset, Length);
	Cursor->Offset += Length;
}

void OnError(png_structp Png, png_const_charp /*Message*/)
{
	png_longjmp(Png, 1);
}

void OnWarning(png_structp /*Png*/, png_const_charp /*Message*/)
{
}

// Reads the whole image as BGRA8. Everything with a destructor is made
// before setjmp, so that libpng's error jump skips none.
bool ReadPng(const std::vector<uint8>& Data, int32& OutWidth, int32& OutHeight, std::vector<uint8>& OutPixels, std::vector<png_bytep>& Rows)
{
	if (Data.size() < 8 || png_sig_cmp(Data.data(), 0, 8) != 0) return false;
	png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
	if (!Png) return false;
	png_infop Info = png_create_info_struct(Png);
	if (!Info)
	{
		png_destroy_read_struct(&Png, nullptr, nullptr);
		return false;
	}
	FReadCursor Cursor{Data.data(), Data.size(), 0};
	if (setjmp(png_jmpbuf(Png)))
	{
		png_destroy_read_struct(&Png, &Info, nullptr);
		return false;
	}
	png_set_read_fn(Png, &Cursor, ReadFromMemory);
	png_set_user_limits(Png, IImageWrapper::MaxDimension, IImageWrapper::MaxDimension);
	png_read_info(Png, Info);

	const png_uint_32 Width = png_get_image_width(Png, Info);
	const png_uint_32 Height = png_get_image_height(Png, Info);
	const int BitDepth = png_get_bit_depth(Png, Info);
	const int ColorType = png_get_color_type(Png, Info);
	OutWidth = static_cast<int32>(Width);
	OutHeight = static_cast<int32>(Height);
	// Rows was sized from the height read earlier, so a different height here would make the row
	// loop write outside it.
	if (!FDecodedImageWrapper::IsWithinSizeCap(Width, Height) || Rows.size() != Height)
	{
		png_destroy_read_struct(&Png, &Info, nullptr);
		return false;
	}

	// Expands palettes to RGB, small grey samples to 8 bits and transparency keys to alpha. With
	// the steps below, a grey sample of 10 becomes 10, 10, 10, 255.
	png_set_expand(Png);
	if (BitDepth == 16) png_set_strip_16(Png);
	if (ColorType == PNG_COLOR_TYPE_GRAY || ColorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(Png);
	png_set_bgr(Png);
	// Adds an opaque fourth byte to images without alpha; those that have alpha keep it.
	png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
	png_set_interlace_handling(Png);
	png_read_update_info(Png, Info);
	// Guards the buffer below: rows of another length would not fit the four-byte layout.
	// png_error jumps to the setjmp branch above.
	if (png_get_rowbytes(Png, Info) != static_cast<size_t>(Width) * 4) png_error(Png, "unexpected row layout");

	OutPixels.assign(static_cast<size_t>(Width) * Height * 4, 0);
	// The row pointers point into OutPixels, so it must not be resized until png_read_image is
	// done.
	for (png_uint_32 Y = 0; Y < Height; ++Y) Rows[Y] = OutPixels.data() + static_cast<size_t>(Y) * Width * 4;
	png_read_image(Png, Rows.data());
	png_destroy_read_struct(&Png, &Info, nullptr);
	return true;
}
}

bool FPngImageWrapper::ReadHeader(const std::vector<uint8>& Data, FHeader& OutHeader) const
{
	// The signature and the IHDR chunk that must follow it (length 13, checked CRC).
	if (Data.size() < 33 || png_sig_cmp(Data.data(), 0, 8) != 0) return false;
	auto BigEndian = [&Data](size_t At) {
		return (uint32(Data[At]) << 24) | (uint32(Data[At + 1]) << 16) | (uint32(Data[At + 2]) << 8) | uint32(Data[At + 3]);
	};
	if (BigEndian(8) != 13 || std::memcmp(Data.data() + 12, "IHDR", 4) != 0) return false;
	// The CRC covers the 4 type bytes and 13 data bytes from offset 12, and is stored at offset
	// 29.
	if (crc32(0, Data.data() + 12, 17) != BigEndian(29)) return false;
	const uint32 Width = BigEndian(16);
	const uint32 Height = BigEndian(20);
	if (Width > static_cast<uint32>(MAX_int32) || Height > static_cast<uint32>(MAX_int32)) return false;
	OutHeader.Width = static_cast<int32>(Width);
	OutHeader.Height = static_cast<int32>(Height);
	OutHeader.BitDepth = Data[24];
	// Deflate packs at most 1032 bytes into one; the filtered rows hold one
	// filter byte each and the samples of every pixel.
	int64 Channels = 0;
	switch (Data[25])
	{
	case 0:
	// A palette image stores one index per pixel, so it counts as one channel.
	case 3:
		Channels = 1;
		break;
	case 4:
		Channels = 2;
		break;
	case 2:
		Channels = 3;
		break;
	case 6:
		Channels = 4;
		break;
	default:
		return false;
	}
	// The + 7 rounds a partly used byte up: 10 one-bit grey pixels take 2 bytes, 3 with the filter
	// byte.
	const int64 RowBytes = 1 + (int64(Width) * Channels * OutHeader.BitDepth + 7) / 8;
	OutHeader.MinFileBytes = int64(Height) * RowBytes / 1032;
	return true;
}

bool FPngImageWrapper::DecodeToBGRA8(const std::vector<uint8>& Data, int32 InWidth, int32 InHeight, std::vector<uint8>& OutPixels) const
{
	// Made here, outside the frame that calls setjmp, so an error jump cannot skip its destructor.
	std::vector<png_bytep> Rows(static_cast<size_t>(InHeight));
	int32 Width = 0;
	int32 Height = 0;
	return ReadPng(Data, Width, Height, OutPixels, Rows) && Width == InWidth && Height == InHeight;
}
