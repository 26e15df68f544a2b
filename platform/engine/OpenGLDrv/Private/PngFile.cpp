/*
 * Checks the pixel count, repacks the pixels as R, G, B, A bytes and has libpng's simplified API
 * encode them into an opened file; each failure returns false with Error set.
 */
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace OpenGLDrv
{
bool WritePng(const FString& Path, int32 Width, int32 Height, const TArray<FColor>& Pixels, FString& Error)
{
	if (Width <= 0 || Height <= 0 || Pixels.Num() != Width * Height)
	{
		Error = FString::Printf(TEXT("%s: not written (%d pixels for %d by %d)"), *Path, Pixels.Num(), Width, Height);
		return false;
	}
	FILE* File = std::fopen(TCHAR_TO_UTF8(*Path), "wb");
	if (!File)
	{
		Error = FString::Printf(TEXT("%s: cannot be written (%s)"), *Path, UTF8_TO_TCHAR(std::strerror(errno)));
		return false;
	}
	png_image Image;
	// libpng requires the control structure zeroed, its opaque pointer included, before the
	// version is set.
	std::memset(&Image, 0, sizeof(Image));
	Image.version = PNG_IMAGE_VERSION;
	Image.width = static_cast<png_uint_32>(Width);
	Image.height = static_cast<png_uint_32>(Height);
	Image.format = PNG_FORMAT_RGBA;
	std::vector<png_byte> Bytes(static_cast<size_t>(Width) * Height * 4);
	for (int32 Index = 0; Index < Pixels.Num(); ++Index)
	{
		// FColor lies in memory as B, G, R, A, so channels are copied by name; pixel 2 fills bytes
		// 8 to 11.
		Bytes[Index * 4 + 0] = Pixels[Index].R;
		Bytes[Index * 4 + 1] = Pixels[Index].G;
		Bytes[Index * 4 + 2] = Pixels[Index].B;
		Bytes[Index * 4 + 3] = Pixels[Index].A;
	}
	const bool bWritten = png_image_write_to_stdio(&Image, File, 0, Bytes.data(), 0, nullptr) != 0;
	// Closing flushes buffered bytes, so a full disk may show only here; it runs even after a
	// failed write.
	const bool bClosed = std::fclose(File) == 0;
	if (!bWritten || !bClosed)
	{
		Error = FString::Printf(TEXT("%s: cannot be written (%s)"), *Path, bWritten ? TEXT("close failed") : UTF8_TO_TCHAR(Image.message));
		return false;
	}
	return true;
}
}
