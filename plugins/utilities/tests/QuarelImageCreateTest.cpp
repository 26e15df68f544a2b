/*
 * Writes small raw pixel buffers to PNG files with QuarelImage::createImage and reads them back
 * through QImage. The buffers begin with the bottom row while QImage counts y from the top, so the
 * expected rows are swapped. The last test passes input that must produce no file.
 */
#include "QuarelImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

using Quarel::QuarelImage;

namespace {

struct CreateImage : ::testing::Test {
    QTemporaryDir dir;
    Quarel::CQuarelString path(const char* name) {
        return Quarel::CQuarelString(dir.filePath(name).toUtf8().constData());
    }
};

TEST_F(CreateImage, FourChannelsBottomRowFirstComeOutUpright) {
    // Bottom-left red, bottom-right green, top-left blue, top-right half-clear white.
    const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    QuarelImage::createImage(px, 2, 2, path("a.png"), QuarelImage::PixelDataTypeUnsignedByte,
                             QuarelImage::PixelFormatRGBA);
    QImage img(dir.filePath("a.png"));
    ASSERT_EQ(img.size(), QSize(2, 2));
    // The first four bytes, red, land at y = 1, the lower row of the picture.
    EXPECT_EQ(img.pixel(0, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(img.pixel(1, 1), qRgba(0, 255, 0, 255));
    EXPECT_EQ(img.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(img.pixel(1, 0)), 128);
}

TEST_F(CreateImage, ThreeChannelRowsAreTightAndUpright) {
    // Width 3: 9-byte rows, which a 4-byte row layout would overrun.
    std::vector<unsigned char> px{255, 0, 0, 0, 255, 0, 0, 0, 255,  // bottom row
                                  9,   9, 9, 8, 8,   8, 7, 7, 7};
    // Height comes before width in the call: 2, 3 gives an image 3 wide and 2 high.
    QuarelImage::createImage(px.data(), 2, 3, path("b.png"), QuarelImage::PixelDataTypeUnsignedByte,
                             QuarelImage::PixelFormatRGB);
    QImage img(dir.filePath("b.png"));
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 1), qRgb(0, 0, 255));
    // This is the last pixel, bytes 15 to 17. With rows padded to 12 bytes the second row would be
    // read from byte 12 instead of 9.
    EXPECT_EQ(img.pixel(2, 0), qRgb(7, 7, 7));
}

TEST_F(CreateImage, NothingForUnknownFormatsOrMissingPixels) {
    const unsigned char px[16] = {};
    QuarelImage::createImage(px, 2, 2, path("c.png"), QuarelImage::PixelDataTypeUnsignedByte,
                             static_cast<QuarelImage::PixelFormat>(2));
    QuarelImage::createImage(nullptr, 2, 2, path("d.png"), QuarelImage::PixelDataTypeUnsignedByte,
                             QuarelImage::PixelFormatRGBA);
    QuarelImage::createImage(px, 0, 2, path("e.png"), QuarelImage::PixelDataTypeUnsignedByte,
                             QuarelImage::PixelFormatRGBA);
    // One look at the folder covers the three calls: unhandled format, null pixels and zero size.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
