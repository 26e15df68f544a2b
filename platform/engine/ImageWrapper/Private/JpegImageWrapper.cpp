/*
 * Reads JPEG headers and pixels with libjpeg. Both overrides go through ReadJpeg, which stops
 * after the header when it gets no pixel buffer. Fatal library errors jump back into ReadJpeg and
 * become a false result, while a premature end of data is noted in the error manager and checked
 * after the last row.
 */
#include "JpegImageWrapper.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

namespace
{
constexpr int64 MaxPixelsPerJpegByte = 1024;

struct FErrorManager
{
	// Must stay the first member: libjpeg hands the callbacks a pointer to Base, which they cast
	// to FErrorManager.
	jpeg_error_mgr Base;
	std::jmp_buf Jump;
	bool bTruncated;
};

void OnError(j_common_ptr Info)
{
	std::longjmp(reinterpret_cast<FErrorManager*>(Info->err)->Jump, 1);
}

void OnMessage(j_common_ptr Info, int Level)
{
	// When the memory source runs out, libjpeg only warns and supplies an end marker, so the
	// decode would otherwise pass with made-up rows.
	if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<FErrorManager*>(Info->err)->bTruncated = true;
}

// Replaces the default handler, which prints to stderr.
void OnOutput(j_common_ptr /*Info*/)
{
}

// Reads the header and, with OutPixels (sized by the caller), the image as BGRA8.
// Nothing with a destructor lives in this frame, so libjpeg's error jump skips none.
bool ReadJpeg(const std::vector<uint8>& Data, int32& OutWidth, int32& OutHeight, uint8* OutPixels)
{
	jpeg_decompress_struct Info{};
	FErrorManager Errors;
	Info.err = jpeg_std_error(&Errors.Base);
	Errors.Base.error_exit = OnError;
	Errors.Base.emit_message = OnMessage;
	Errors.Base.output_message = OnOutput;
	Errors.bTruncated = false;
	// Set before the first library call that can fail, since OnError has nowhere to jump until
	// then.
	if (setjmp(Errors.Jump))
	{
		jpeg_destroy_decompress(&Info);
		return false;
	}
	jpeg_create_decompress(&Info);
	jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
	if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK || Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK)
	{
		jpeg_destroy_decompress(&Info);
		return false;
	}
	OutWidth = static_cast<int32>(Info.image_width);
	OutHeight = static_cast<int32>(Info.image_height);
	if (!OutPixels)
	{
		jpeg_destroy_decompress(&Info);
		return true;
	}

	Info.out_color_space = JCS_EXT_BGRA;
	jpeg_start_decompress(&Info);
	if (Info.output_width != Info.image_width || Info.output_height != Info.image_height || Info.output_components != 4)
	{
		jpeg_destroy_decompress(&Info);
		return false;
	}
	while (Info.output_scanline < Info.output_height)
	{
		// Rows are tightly packed: in a 16 pixel wide image, row 2 starts at byte 128.
		JSAMPROW Row = OutPixels + static_cast<size_t>(Info.output_scanline) * Info.output_width * 4;
		jpeg_read_scanlines(&Info, &Row, 1);
	}
	jpeg_finish_decompress(&Info);
	jpeg_destroy_decompress(&Info);
	return !Errors.bTruncated;
}
}

// The size floor rounds down: 1024 by 1024 pixels need 1024 bytes, 8 by 8 need 0.
bool FJpegImageWrapper::ReadHeader(const std::vector<uint8>& Data, FHeader& OutHeader) const
{
	OutHeader.BitDepth = 8;
	if (!ReadJpeg(Data, OutHeader.Width, OutHeader.Height, nullptr)) return false;
	// Huffman coding spends at least a bit on every 8 by 8 block (512 pixels
	// a byte for one channel); twice that is allowed.
	OutHeader.MinFileBytes = int64(OutHeader.Width) * OutHeader.Height / MaxPixelsPerJpegByte;
	return true;
}

bool FJpegImageWrapper::DecodeToBGRA8(const std::vector<uint8>& Data, int32 InWidth, int32 InHeight, std::vector<uint8>& OutPixels) const
{
	OutPixels.assign(static_cast<size_t>(InWidth) * InHeight * 4, 0);
	int32 Width = 0;
	int32 Height = 0;
	return ReadJpeg(Data, Width, Height, OutPixels.data()) && Width == InWidth && Height == InHeight;
}
