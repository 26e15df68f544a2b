// Files whose header declares more than their content can hold, or more
// than the limits allow: refused from the header, before any pixel is
// decoded, with the reason; corrupt OpenEXR headers never reach OpenEXR.
#include "image/image.h"
#include "image_files_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <string>

using namespace zelvin;
using namespace zelvin::testing_images;

namespace {

std::string bigEndian32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string littleEndian32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string pngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  return bigEndian32(uint32_t(data.size())) + body + bigEndian32(uint32_t(crc));
}

// A PNG of width x height 8-bit RGB whose pixel data is one empty zlib stream.
std::string emptyPng(uint32_t width, uint32_t height) {
  const std::string header = bigEndian32(width) + bigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  const std::string emptyStream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", emptyStream) +
         pngChunk("IEND", "");
}

std::string loadError(const FileName& name) {
  try {
    loadFreeImage(name);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

class ImageLimits : public ImageFiles {};

TEST_F(ImageLimits, DeclaredSizesPastTheLimitsAreRefusedFromTheHeader) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"wide.ppm", "P6\n100000 100000\n255\n" + std::string(16, 'x'),
       "image of 100000 x 100000 pixels is past the limit of 67108864 pixels"},
      {"grey.pgm", "P5\n4000 4000\n255\nabc", "image of 4000 x 4000 pixels is more than its file of 20 bytes can hold"},
      {"plain.pbm", "P1\n300 300\n0 1 0 1", "image of 300 x 300 pixels is more than its file of 18 bytes can hold"},
      {"wide.png", emptyPng(60000, 60000), "image of 60000 x 60000 pixels is past the limit of 67108864 pixels"},
      {"empty.png", emptyPng(8000, 8000), "image of 8000 x 8000 pixels is more than its file of 65 bytes can hold"},
      {"any.gif", "GIF89a" + std::string("\x10\x00\x10\x00\x00\x00\x00", 7) + ";",
       "the size of a GIF image cannot be checked before decoding it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file(c.name), c.bytes);
    EXPECT_EQ(loadError(file(c.name)), c.error);
  }
  // The loader says why on standard output and gives nothing.
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(loadImage(file("wide.ppm")));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "cannot read file " + file("wide.ppm").str() + ": " + cases[0].error + "\n");
}

TEST_F(ImageLimits, SizesWithinTheLimitsStillLoad) {
  writeBytes(file("small.ppm"), "P6\n2 1\n255\n" + std::string("\xff\x00\x00\x00\xff\x00", 6));
  const Ref<Image> image = loadImage(file("small.ppm"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->get(1, 0).g, 1.0f);
}

// OpenEXR allocates an attribute's declared size, and a preview's width
// times height, before reading them.
TEST_F(ImageLimits, OpenExrHeadersWithCorruptSizesGiveNothing) {
  storeImage(picture(0.5f), file("good.exr"));
  const std::string exr = readBytes(file("good.exr"));
  const std::string channels("channels\0chlist\0", 16);
  const size_t at = exr.find(channels);
  ASSERT_NE(at, std::string::npos);
  ASSERT_TRUE(loadImage(file("good.exr")));

  std::string bigAttribute = exr;
  bigAttribute.replace(at + channels.size(), 4, littleEndian32(0x74000000));
  std::string negativeAttribute = exr;
  negativeAttribute.replace(at + channels.size(), 4, littleEndian32(0xfffffff0));
  const std::string preview =
      std::string("preview\0preview\0", 16) + littleEndian32(8) + littleEndian32(65535) + littleEndian32(65535);
  std::string bigPreview = exr;
  bigPreview.insert(8, preview);
  std::string unterminated = exr.substr(0, 8) + "channels";
  // Found by the fuzzer: OpenEXR reads a channel entry whole whatever the
  // attribute's size says, then takes the bytes after it for a next
  // attribute, here one of 1.8 GB.
  const std::string channel = std::string("A\0", 2) + littleEndian32(1) + std::string(4, '\0') + littleEndian32(1) +
                              littleEndian32(1) + std::string(1, '\0');
  const std::string shortChannels = exr.substr(0, 8) + channels + littleEndian32(9) + channel +
                                    std::string("big\0opaque\0", 11) + littleEndian32(0x70000000) +
                                    std::string(16, '\0');
  // Also found by the fuzzer: OpenEXR sizes its tables of scan lines and of
  // chunk offsets from the data window before it reads a pixel (7.8 GB here).
  std::string tallWindow = exr;
  const std::string window("dataWindow\0box2i\0", 17);
  const size_t windowAt = tallWindow.find(window);
  ASSERT_NE(windowAt, std::string::npos);
  tallWindow.replace(windowAt + window.size() + 4 + 12, 4, littleEndian32(979777741));
  // And its decompression buffers from a chunk's declared size (1.26 GB).
  std::string wideWindow = exr;
  wideWindow.replace(windowAt + window.size() + 4 + 8, 8, littleEndian32(4194303) + littleEndian32(1));
  std::string wrongFixedSize = exr;
  const std::string compression("compression\0compression\0", 24);
  const size_t compressionAt = wrongFixedSize.find(compression);
  ASSERT_NE(compressionAt, std::string::npos);
  wrongFixedSize.replace(compressionAt + compression.size(), 4, littleEndian32(2));

  for (const auto& c :
       {std::make_pair("attribute.exr", bigAttribute), std::make_pair("negative.exr", negativeAttribute),
        std::make_pair("preview.exr", bigPreview), std::make_pair("unterminated.exr", unterminated),
        std::make_pair("channels.exr", shortChannels), std::make_pair("fixed.exr", wrongFixedSize),
        std::make_pair("tall.exr", tallWindow), std::make_pair("wide.exr", wideWindow)}) {
    SCOPED_TRACE(c.first);
    writeBytes(file(c.first), c.second);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(loadImage(file(c.first)));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  }
}

// An icon whose directory entry points at an image header cut short by the
// end of the file: FreeImage's icon loader takes the header's width and
// height from whatever its buffer held, and so asked for gigabytes in the
// full load after a header-only load that passed. Read as zeros, the
// missing bytes declare no image in either load.
TEST_F(ImageLimits, IconsWhoseImageHeaderIsCutShortGiveNothing) {
  const std::string directory =
      std::string("\0\0\1\0\1\0", 6) + std::string("\x10\x10\0\0\1\0\x20\0", 8) + littleEndian32(40);
  const std::string bitmapHeader = littleEndian32(40) + littleEndian32(16) + littleEndian32(32);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut.ico", directory + littleEndian32(22) + bitmapHeader.substr(0, 4)},
      {"width-only.ico", directory + littleEndian32(22) + bitmapHeader.substr(0, 8)},
      {"past-the-end.ico", directory + littleEndian32(1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file(c.name), c.bytes);
    EXPECT_EQ(loadError(file(c.name)), "no error");
    EXPECT_FALSE(loadImage(file(c.name)));
  }
}

TEST_F(ImageLimits, OnlyRegularFilesAreRead) {
  const FileName fifo = file("pipe.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(loadImage(fifo)); // no writer: opening it would block
}

} // namespace
