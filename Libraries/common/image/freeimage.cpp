#include "image/exrheader.h"
#include "image/image.h"

#include <FreeImage.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace zelvin {

namespace {

struct Unload {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
typedef std::unique_ptr<FIBITMAP, Unload> Bitmap;

// FreeImage's OpenEXR stream never reports the end of the file, so a cut
// file can make the decoder loop forever on stale bytes. This reader hands
// out zeros past the end instead (which ends every header) and remembers
// it, so the result of a cut file is dropped.
struct GuardedFile {
  FILE* file = nullptr;
  bool ranPastEnd = false;
};

// Reads as stdio does and zeroes what it could not fill; the bytes read.
size_t readZeroFilled(void* buffer, size_t bytes, FILE* file) {
  const size_t got = std::fread(buffer, 1, bytes, file);
  std::memset(static_cast<char*>(buffer) + got, 0, bytes - got);
  return got;
}

unsigned guardedRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* guarded = static_cast<GuardedFile*>(handle);
  const size_t bytes = size_t(size) * count;
  if (readZeroFilled(buffer, bytes, guarded->file) < bytes) guarded->ranPastEnd = true;
  return count;
}

unsigned noWrite(void*, unsigned, unsigned, fi_handle) { return 0; }

int guardedSeek(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<GuardedFile*>(handle)->file, offset, origin);
}

long guardedTell(fi_handle handle) { return std::ftell(static_cast<GuardedFile*>(handle)->file); }

// OpenEXR only sees a file whose header passed our own look.
FIBITMAP* loadWholeExr(const FileName& fileName, uint64_t fileBytes, int flags) {
  GuardedFile guarded;
  guarded.file = std::fopen(fileName.c_str(), "rb");
  if (!guarded.file) return nullptr;
  if (!exrHeaderIsSound(guarded.file, fileBytes) || std::fseek(guarded.file, 0, SEEK_SET) != 0) {
    std::fclose(guarded.file);
    return nullptr;
  }
  FreeImageIO io{guardedRead, noWrite, guardedSeek, guardedTell};
  FIBITMAP* bitmap = FreeImage_LoadFromHandle(FIF_EXR, &io, &guarded, flags);
  std::fclose(guarded.file);
  if (bitmap && guarded.ranPastEnd) {
    FreeImage_Unload(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

// A read as stdio's, but the part of the buffer it could not fill is
// zeroed: some plug-ins (ICO's icon header) use what they asked for
// whatever the read returned, and stale bytes there made the header-only
// load and the full load of one file declare different sizes.
unsigned zeroFilledRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  const size_t got = readZeroFilled(buffer, size_t(size) * count, static_cast<GuardedFile*>(handle)->file);
  return size == 0 ? 0 : unsigned(got / size);
}

FIBITMAP* loadBitmap(FREE_IMAGE_FORMAT format, const FileName& fileName, uint64_t fileBytes, int flags) {
  if (format == FIF_EXR) return loadWholeExr(fileName, fileBytes, flags);
  GuardedFile file;
  file.file = std::fopen(fileName.c_str(), "rb");
  if (!file.file) return nullptr;
  FreeImageIO io{zeroFilledRead, noWrite, guardedSeek, guardedTell};
  FIBITMAP* bitmap = FreeImage_LoadFromHandle(format, &io, &file, flags);
  std::fclose(file.file);
  return bitmap;
}

// The size of a regular file; false for anything else (a FIFO would block).
bool regularFileBytes(const FileName& fileName, uint64_t& bytes) {
  struct stat info;
  if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  bytes = uint64_t(info.st_size);
  return true;
}

bool isPnm(FREE_IMAGE_FORMAT format) {
  switch (format) {
    case FIF_PBM: case FIF_PBMRAW: case FIF_PGM: case FIF_PGMRAW: case FIF_PPM: case FIF_PPMRAW: case FIF_PFM:
      return true;
    default:
      return false;
  }
}

// Bytes of a FreeImage picture of width x height at bitsPerPixel.
uint64_t bitmapBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

// Throws when the bitmap's declared size breaks one of the limits: pixels,
// pixels per byte of its file, bytes as decoded and as converted to floats.
void checkSize(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, uint64_t fileBytes) {
  const uint64_t width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
  const uint64_t pixels = width * height;  // both below 2^32
  const std::string size = "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (pixels > kImageMaxPixels)
    throw std::runtime_error(size + " is past the limit of " + std::to_string(kImageMaxPixels) + " pixels");
  const uint64_t perByte = isPnm(format) ? kImageMaxPixelsPerPnmFileByte : kImageMaxPixelsPerFileByte;
  if (pixels > fileBytes * perByte)
    throw std::runtime_error(size + " is more than its file of " + std::to_string(fileBytes) + " bytes can hold");
  const struct {
    const char* stage;
    uint64_t bytes;
  } buffers[] = {{"decoded", bitmapBytes(width, height, FreeImage_GetBPP(bitmap))},
                 {"as floats", bitmapBytes(width, height, 8 * sizeof(FIRGBF))}};
  for (const auto& buffer : buffers)
    if (buffer.bytes > kImageMaxBytes)
      throw std::runtime_error(size + " needs " + std::to_string(buffer.bytes) + " bytes " + buffer.stage +
                               ", past the limit of " + std::to_string(kImageMaxBytes));
}

FREE_IMAGE_FORMAT readableFormat(const FileName& fileName) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(fileName.c_str(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(fileName.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return FIF_UNKNOWN;
  return format;
}

// FreeImage keeps the bottom row of the picture first in memory.
BYTE* scanline(FIBITMAP* bitmap, size_t row) {
  return FreeImage_GetBits(bitmap) + row * FreeImage_GetPitch(bitmap);
}

bool isFloatFormat(FREE_IMAGE_FORMAT format) { return format == FIF_HDR || format == FIF_EXR; }

// Alpha goes into the file only where the format can hold it; otherwise
// the colours are stored alone rather than nothing at all. JPEG's 32 bits
// are CMYK, which it refuses to take from colours with alpha.
bool formatTakesAlpha(FREE_IMAGE_FORMAT format) {
  if (format == FIF_JPEG) return false;
  return isFloatFormat(format) ? FreeImage_FIFSupportsExportType(format, FIT_RGBAF)
                               : FreeImage_FIFSupportsExportBPP(format, 32);
}

Bitmap floatBitmap(const Image& image, const float* alpha) {
  const FREE_IMAGE_TYPE type = alpha ? FIT_RGBAF : FIT_RGBF;
  Bitmap bitmap(FreeImage_AllocateT(type, int(image.width), int(image.height), alpha ? 128 : 96, 0, 0, 0));
  if (!bitmap) return bitmap;
  for (size_t y = 0; y < image.height; ++y) {
    float* out = reinterpret_cast<float*>(scanline(bitmap.get(), image.height - 1 - y));
    for (size_t x = 0; x < image.width; ++x) {
      const Color4 c = image.get(x, y);
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
      if (alpha) *out++ = alpha[x + y * image.width];
    }
  }
  return bitmap;
}

Bitmap byteBitmap(const Image& image, const float* alpha) {
  const int bytesPerPixel = alpha ? 4 : 3;
  Bitmap bitmap(FreeImage_AllocateT(FIT_BITMAP, int(image.width), int(image.height), 8 * bytesPerPixel, 0, 0, 0));
  if (!bitmap) return bitmap;
  for (size_t y = 0; y < image.height; ++y) {
    BYTE* out = scanline(bitmap.get(), image.height - 1 - y);
    for (size_t x = 0; x < image.width; ++x, out += bytesPerPixel) {
      const Color4 c = image.get(x, y);
      out[FI_RGBA_RED] = unitToByte(c.r);
      out[FI_RGBA_GREEN] = unitToByte(c.g);
      out[FI_RGBA_BLUE] = unitToByte(c.b);
      if (alpha) out[FI_RGBA_ALPHA] = unitToByte(alpha[x + y * image.width]);
    }
  }
  return bitmap;
}

} // namespace

Ref<Image> loadFreeImage(const FileName& fileName) {
  uint64_t fileBytes = 0;
  if (!regularFileBytes(fileName, fileBytes)) return nullptr;
  const FREE_IMAGE_FORMAT format = readableFormat(fileName);
  if (format == FIF_UNKNOWN) return nullptr;
  // The header first: FreeImage allocates the declared picture before it
  // decodes a pixel.
  if (!FreeImage_FIFSupportsNoPixels(format))
    throw std::runtime_error(std::string("the size of a ") + FreeImage_GetFormatFromFIF(format) +
                             " image cannot be checked before decoding it");
  {
    const Bitmap header(loadBitmap(format, fileName, fileBytes, FIF_LOAD_NOPIXELS));
    if (!header) return nullptr;
    checkSize(header.get(), format, fileBytes);
  }
  const Bitmap loaded(loadBitmap(format, fileName, fileBytes, 0));
  if (!loaded || !FreeImage_HasPixels(loaded.get())) return nullptr;
  checkSize(loaded.get(), format, fileBytes);  // what the decoder made of it
  const Bitmap converted(FreeImage_ConvertToRGBF(loaded.get()));
  if (!converted) return nullptr;  // a pixel type FreeImage cannot convert
  const size_t width = FreeImage_GetWidth(converted.get());
  const size_t height = FreeImage_GetHeight(converted.get());
  if (width == 0 || height == 0) return nullptr;

  Ref<Image3f> image = new Image3f(width, height, fileName.str());
  Col3f* pixels = image->ptr();
  for (size_t row = 0; row < height; ++row) {
    const FIRGBF* in = reinterpret_cast<const FIRGBF*>(scanline(converted.get(), row));
    for (size_t x = 0; x < width; ++x) pixels[x + row * width] = {in[x].red, in[x].green, in[x].blue};
  }
  return image;
}

void storeFreeImage(const Ref<Image>& image, const FileName& fileName, const float* alpha) {
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(fileName.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return;
  if (!image || image->width > size_t(INT_MAX) || image->height > size_t(INT_MAX)) return;
  if (alpha && !formatTakesAlpha(format)) alpha = nullptr;
  const Bitmap bitmap = isFloatFormat(format) ? floatBitmap(*image, alpha) : byteBitmap(*image, alpha);
  if (!bitmap) return;
  FreeImage_Save(format, bitmap.get(), fileName.c_str(), 0);
}

} // namespace zelvin
