#include "image/exrheader.h"
#include "image/image.h"

#include <FreeImage.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zelvin {

namespace {

struct Unload {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
typedef std::unique_ptr<FIBITMAP, Unload> Bitmap;

// The whole file, read once: every decoder reads these bytes and no more.
typedef std::vector<unsigned char> FileBytes;

struct CloseMemory {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
typedef std::unique_ptr<FIMEMORY, CloseMemory> Memory;

// FreeImage's memory stream over the file's bytes (it only reads them).
Memory openMemory(FileBytes& bytes) { return Memory(FreeImage_OpenMemory(bytes.data(), DWORD(bytes.size()))); }

// FreeImage's OpenEXR stream never reports the end of the file, so a cut
// file can make the decoder loop forever on stale bytes. This reader hands
// out zeros past the end instead (which ends every header) and remembers
// it, so the result of a cut file is dropped. OpenEXR asks for exactly the
// bytes its buffer holds, so the zeros stay inside that buffer.
struct ExrStream {
  const FileBytes* bytes = nullptr;
  size_t position = 0;
  bool ranPastEnd = false;
};

unsigned exrRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* stream = static_cast<ExrStream*>(handle);
  const size_t wanted = size_t(size) * count;
  const size_t left = stream->bytes->size() - stream->position;
  const size_t got = wanted < left ? wanted : left;
  std::memcpy(buffer, stream->bytes->data() + stream->position, got);
  std::memset(static_cast<char*>(buffer) + got, 0, wanted - got);
  stream->position += got;
  if (got < wanted) stream->ranPastEnd = true;
  return count;
}

unsigned noWrite(void*, unsigned, unsigned, fi_handle) { return 0; }

int exrSeek(fi_handle handle, long offset, int origin) {
  auto* stream = static_cast<ExrStream*>(handle);
  const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(stream->position) : long(stream->bytes->size());
  const long to = base + offset;
  if (to < 0 || uint64_t(to) > stream->bytes->size()) return -1;
  stream->position = size_t(to);
  return 0;
}

long exrTell(fi_handle handle) { return long(static_cast<ExrStream*>(handle)->position); }

// OpenEXR only sees a file whose header passed our own look.
FIBITMAP* loadExr(FileBytes& bytes, int flags) {
  FILE* file = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (!file) return nullptr;
  const bool sound = exrHeaderIsSound(file, bytes.size());
  std::fclose(file);
  if (!sound) return nullptr;
  ExrStream stream;
  stream.bytes = &bytes;
  FreeImageIO io{exrRead, noWrite, exrSeek, exrTell};
  FIBITMAP* bitmap = FreeImage_LoadFromHandle(FIF_EXR, &io, &stream, flags);
  if (bitmap && stream.ranPastEnd) {
    FreeImage_Unload(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

uint32_t littleEndian16(const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; }
uint32_t littleEndian32(const unsigned char* b) { return littleEndian16(b) | littleEndian16(b + 2) << 16; }

// Whether an icon image's bitmap header declares a picture FreeImage's icon
// loader reads as it sizes it (a plain bitmap of 1 to 256 pixels a side,
// twice as high for the mask, one plane, a bit depth it knows) and whose
// palette, colours and mask all lie inside the image's bytes.
bool iconBitmapIsWhole(const unsigned char* header, uint64_t imageBytes) {
  constexpr uint64_t kBitmapHeader = 40;
  if (imageBytes < kBitmapHeader || littleEndian32(header) != kBitmapHeader) return false;
  const int32_t width = int32_t(littleEndian32(header + 4)), doubleHeight = int32_t(littleEndian32(header + 8));
  const uint32_t planes = littleEndian16(header + 12), bits = littleEndian16(header + 14);
  const uint32_t compression = littleEndian32(header + 16);
  if (width < 1 || width > 256 || doubleHeight < 2 || doubleHeight > 512 || doubleHeight % 2 != 0) return false;
  if (planes != 1 || compression != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const uint64_t height = uint64_t(doubleHeight) / 2;
  const uint64_t palette = bits <= 8 ? (uint64_t(1) << bits) * 4 : 0;
  const uint64_t colours = (uint64_t(width) * bits + 31) / 32 * 4 * height;
  const uint64_t mask = (uint64_t(width) + 31) / 32 * 4 * height;
  return kBitmapHeader + palette + colours + mask <= imageBytes;
}

// FreeImage's icon loader trusts its directory and each image's header: it
// reads past buffers it sized from them. An icon is decoded only when its
// directory lies inside the file and every image it lists lies inside the
// file after the directory and is a PNG or a whole bitmap.
bool iconIsWhole(const FileBytes& bytes) {
  constexpr uint64_t kHeader = 6, kEntry = 16, kPngSignature = 8;
  const uint64_t size = bytes.size();
  if (size < kHeader) return false;
  const uint64_t count = littleEndian16(&bytes[4]);
  if (count == 0 || count > (size - kHeader) / kEntry) return false;
  const uint64_t images = kHeader + count * kEntry;
  for (uint64_t i = 0; i < count; ++i) {
    const unsigned char* entry = &bytes[kHeader + i * kEntry];
    const uint64_t imageBytes = littleEndian32(entry + 8), offset = littleEndian32(entry + 12);
    if (offset < images || offset > size || imageBytes > size - offset) return false;
    const unsigned char* image = &bytes[offset];
    const bool png = imageBytes >= kPngSignature && std::memcmp(image, "\x89PNG\r\n\x1a\n", kPngSignature) == 0;
    if (!png && !iconBitmapIsWhole(image, imageBytes)) return false;
  }
  return true;
}

FIBITMAP* loadBitmap(FREE_IMAGE_FORMAT format, FileBytes& bytes, int flags) {
  if (format == FIF_EXR) return loadExr(bytes, flags);
  if (format == FIF_ICO && !iconIsWhole(bytes)) return nullptr;
  const Memory memory = openMemory(bytes);
  return memory ? FreeImage_LoadFromMemory(format, memory.get(), flags) : nullptr;
}

// The size of a regular file; false for anything else (a FIFO would block).
bool regularFileBytes(const FileName& fileName, uint64_t& bytes) {
  struct stat info;
  if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  bytes = uint64_t(info.st_size);
  return true;
}

// The file's bytes; false when it cannot be read whole.
bool readWholeFile(const FileName& fileName, uint64_t fileBytes, FileBytes& bytes) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) return false;
  bytes.resize(size_t(fileBytes));
  const bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fgetc(file) == EOF;
  std::fclose(file);
  return whole;
}

bool isPnm(FREE_IMAGE_FORMAT format) {
  switch (format) {
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_PFM:
      return true;
    default:
      return false;
  }
}

// Formats whose decoder in FreeImage reads or allocates past what a small
// malformed file declares (found by fuzzing), refused by name.
bool decoderIsUnsafe(FREE_IMAGE_FORMAT format) { return format == FIF_PSD || format == FIF_TARGA; }

// Bytes of a FreeImage picture of width x height at bitsPerPixel.
uint64_t bitmapBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

// Throws when the bitmap's declared size breaks one of the limits: pixels,
// pixels per byte of its file, bytes as decoded and as converted to floats.
void checkSize(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, uint64_t fileBytes) {
  const uint64_t width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
  const uint64_t pixels = width * height; // both below 2^32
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

FREE_IMAGE_FORMAT readableFormat(const FileName& fileName, FileBytes& bytes) {
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  if (const Memory memory = openMemory(bytes)) format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(fileName.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return FIF_UNKNOWN;
  return format;
}

// FreeImage keeps the bottom row of the picture first in memory.
BYTE* scanline(FIBITMAP* bitmap, size_t row) { return FreeImage_GetBits(bitmap) + row * FreeImage_GetPitch(bitmap); }

// Formats that store floats (a portable float map holds nothing else).
bool isFloatFormat(FREE_IMAGE_FORMAT format) { return format == FIF_HDR || format == FIF_EXR || format == FIF_PFM; }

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
  // FreeImage's memory stream counts its bytes in 32 bits.
  if (fileBytes > uint64_t(UINT32_MAX))
    throw std::runtime_error("image file of " + std::to_string(fileBytes) + " bytes is past the limit of " +
                             std::to_string(UINT32_MAX) + " bytes");
  FileBytes bytes;
  if (!readWholeFile(fileName, fileBytes, bytes)) return nullptr;
  const FREE_IMAGE_FORMAT format = readableFormat(fileName, bytes);
  if (format == FIF_UNKNOWN) return nullptr;
  const std::string formatName = FreeImage_GetFormatFromFIF(format);
  if (decoderIsUnsafe(format))
    throw std::runtime_error(formatName + " images are not read: their decoder is not safe on malformed files");
  // The header first: FreeImage allocates the declared picture before it
  // decodes a pixel.
  if (!FreeImage_FIFSupportsNoPixels(format))
    throw std::runtime_error("the size of a " + formatName + " image cannot be checked before decoding it");
  {
    const Bitmap header(loadBitmap(format, bytes, FIF_LOAD_NOPIXELS));
    if (!header) return nullptr;
    checkSize(header.get(), format, fileBytes);
  }
  const Bitmap loaded(loadBitmap(format, bytes, 0));
  if (!loaded || !FreeImage_HasPixels(loaded.get())) return nullptr;
  checkSize(loaded.get(), format, fileBytes); // what the decoder made of it
  const Bitmap converted(FreeImage_ConvertToRGBF(loaded.get()));
  if (!converted) return nullptr; // a pixel type FreeImage cannot convert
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
  // A format that refuses the picture (an icon's size, say) leaves no empty
  // file behind.
  if (!FreeImage_Save(format, bitmap.get(), fileName.c_str(), 0)) std::remove(fileName.c_str());
}

} // namespace zelvin
