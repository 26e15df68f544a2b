/*
 * Tests the QuarelImage functions that work on files: resizing, opacity and normal maps, raw data,
 * texture lookup, HDR conversion and panorama metadata. The Images fixture points the library's
 * temporary folder at the test's own directory. Most tests save a small picture, call the function
 * with its path and load the result again. Several functions change the extension of the requested
 * target, so the returned name is the one to use.
 */
#include "QuarelImage.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace Quarel;

namespace {

CQuarelString S(const QString& s) { return CQuarelString(s.toUtf8().constData()); }
QString Q(const CQuarelString& s) { return QString::fromStdString(s.Utf8()); }

struct Images : ::testing::Test {
    QTemporaryDir dir;
    QString p(const char* name) const { return dir.filePath(name); }
    // Temporary names then lie in a folder that is deleted with the fixture. TearDown unsets the
    // variable, or later tests in the process would be sent to a folder that is gone.
    void SetUp() override { qputenv("QUAREL_TEMP_DIR", dir.path().toUtf8()); }
    void TearDown() override { qunsetenv("QUAREL_TEMP_DIR"); }
    QString savePng(const char* name, const QImage& image) const {
        image.save(p(name));
        return p(name);
    }
};

QImage filled(int w, int h, QRgb c) {
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(c);
    return i;
}

TEST_F(Images, ResizeKeepsAspectAndCentres) {
    QImage image = filled(4, 2, qRgb(255, 0, 0));
    QImage same = image;
    // A zero side leaves the image as it is.
    QuarelImage::ResizeImage(same, 0, 100);
    EXPECT_EQ(same, image);
    // The 4 x 2 picture already fills the width, so it keeps its size and is centred with (4 - 2)
    // / 2 = 1 empty row above and below.
    QuarelImage::ResizeImage(image, 4, 4);
    ASSERT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(image.pixel(1, 0), 0u);  // outside the picture: transparent black
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
}

TEST_F(Images, AlphaOpacityMapsAndTheirCache) {
    QImage image = filled(2, 2, qRgba(10, 20, 30, 255));
    QuarelImage::SetImageAlpha(image, 0.5);
    // 0.5 x 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 128);
    EXPECT_TRUE(QuarelImage::CreateOpacityMap(S(p("x.jpg")), CQuarelColor(1, 1, 1)).IsEmpty());
    // The left pixel is opaque and the right one fully clear, so the map must be white on the left
    // and black on the right.
    QImage alpha = filled(2, 1, qRgba(0, 0, 0, 255));
    alpha.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QString png = savePng("a.png", alpha);
    EXPECT_TRUE(QuarelImage::IsAlphaChannelUsed(S(png)));
    // Alpha of 255 in every pixel counts as unused, even though the image was built in a format
    // with alpha.
    EXPECT_FALSE(QuarelImage::IsAlphaChannelUsed(S(savePng("b.png", filled(2, 2, qRgb(1, 2, 3))))));
    CQuarelString map = QuarelImage::CreateOpacityMap(S(png), CQuarelColor(1, 1, 1), S(p("map.png")));
    // The map is written as .jpg although .png was asked for.
    EXPECT_EQ(Q(map), p("map.jpg"));
    QImage m(p("map.jpg"));
    // JPEG is lossy, so the values are compared with limits instead of exactly.
    EXPECT_GT(qRed(m.pixel(0, 0)), 240);
    EXPECT_LT(qRed(m.pixel(1, 0)), 15);
    CQuarelString cached = QuarelImage::CreateOpacityMap(S(png), CQuarelColor(1, 1, 1));
    // Another colour still gives the name from the first call, so the colour does not lead to a
    // new map.
    EXPECT_EQ(QuarelImage::CreateOpacityMap(S(png), CQuarelColor(0, 0, 0)), cached);
}

TEST_F(Images, RawDataFlipCombineAndSingleColour) {
    QImage image = filled(2, 2, qRgb(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QString png = savePng("c.png", image);
    int h = 0, w = 0;
    // Height and width are output arguments, height first.
    unsigned char* raw = QuarelImage::getImageAsRawData(S(png), QuarelImage::PixelFormatRGBA, h, w);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(w, 2);
    // Only the top-left pixel is red. Finding red in the first four bytes shows that the data
    // starts with the top row.
    EXPECT_EQ(raw[2], 255);  // blue, green, red, alpha in memory
    EXPECT_EQ(raw[0], 0);
    // The buffer belongs to the caller and is released with delete[].
    delete[] raw;
    EXPECT_EQ(QuarelImage::getImageAsRawData(S(p("none.png")), QuarelImage::PixelFormatRGBA, h, w), nullptr);
    // On failure h is reset; it still held 2 from the call before.
    EXPECT_EQ(h, 0);
    ASSERT_TRUE(QuarelImage::Flip(S(png), S(p("flipped.png")), true));
    // With true the picture is turned upside down: red moves from (0, 0) to (0, 1).
    EXPECT_EQ(QImage(p("flipped.png")).pixel(0, 1), qRgb(255, 0, 0));
    // A null second image leaves the first one unchanged.
    EXPECT_EQ(QuarelImage::CombineImages(image, QImage(), QuarelImage::BlendOver, false), image);
    CQuarelString single = QuarelImage::CreateSingleColorImage(CQuarelColor(1, 0.5, 0), 3, 2);
    QImage s(Q(single));
    ASSERT_EQ(s.size(), QSize(3, 2));
    // Here 0.5 x 255 = 127.5 is cut to 127, unlike the alpha value above, which is rounded up.
    EXPECT_EQ(s.pixel(2, 1), qRgb(255, 127, 0));
}

TEST_F(Images, NormalMapOfAFlatTextureWrapsAtTheEdges) {
    const QString png = savePng("flat.png", filled(3, 3, qRgb(80, 80, 80)));
    CQuarelString target = S(p("normal.jpg"));
    EXPECT_EQ(Q(QuarelImage::GenerateNormalFromTexture(S(png), target)), p("normal.png"));
    // The target argument is rewritten to the name really used, so it has to be a variable.
    EXPECT_EQ(Q(target), p("normal.png"));
    QImage n(p("normal.png"));
    // Without slopes the x and y parts are zero, stored as 127, and z is full at 255. The corner
    // is checked because its neighbours come from the opposite edges.
    EXPECT_EQ(n.pixel(0, 0), qRgb(127, 127, 255));
    CQuarelString none;
    EXPECT_TRUE(QuarelImage::GenerateNormalFromTexture(S(p("missing.png")), none).IsEmpty());
}

TEST_F(Images, TextureFoldersCaseAndClimbing) {
    QStringList none;
    // Registered folders belong to the class and not to an object, so the test begins by handing
    // in an empty list.
    QuarelImage::RegisterTexturePaths(none);
    QString lib = p("Lib"), upper = p("LIB");
    QuarelImage::RegisterTexturePath(lib);
    // The two folders differ only in case and only Lib is created. Treating them as one entry
    // could lose the folder that holds wood.png.
    QuarelImage::RegisterTexturePath(upper);
    QDir().mkpath(lib);
    savePng("Lib/wood.png", filled(1, 1, qRgb(1, 1, 1)));
    savePng("secret.png", filled(1, 1, qRgb(1, 1, 1)));

    CQuarelTexture empty{CQuarelString()};
    QuarelImage::FixTexturePath(empty);
    EXPECT_TRUE(empty.Filename().IsEmpty());
    CQuarelTexture wood{CQuarelString("/elsewhere/wood.png")};
    wood.SetFolder("/nowhere");
    QuarelImage::FixTexturePath(wood);  // "elsewhere/wood.png" is in no registered folder
    EXPECT_EQ(wood.Filename(), CQuarelString("/elsewhere/wood.png"));
    CQuarelTexture relative{CQuarelString("wood.png")};
    relative.SetFolder("/nowhere");
    QuarelImage::FixTexturePath(relative);
    // The folder set on the texture does not exist, so the file is found through the registered
    // one.
    EXPECT_EQ(Q(relative.FullFilename(false)), lib + "/wood.png");
    // Joined to Lib this path would reach secret.png, which does exist, so a plain existence check
    // would accept it.
    CQuarelTexture climbing{CQuarelString("../secret.png")};
    // From the root, the relative path cannot reach the secret file through the current directory.
    QDir::setCurrent(QDir::rootPath());
    QuarelImage::FixTexturePath(climbing);
    EXPECT_EQ(climbing.Filename(), CQuarelString("../secret.png"));
    EXPECT_TRUE(climbing.Folder().IsEmpty());
}

TEST_F(Images, HdrToPngAndPanoramaMetadata) {
    FIBITMAP* hdr = FreeImage_AllocateT(FIT_RGBF, 4, 2);
    for (unsigned y = 0; y < 2; ++y) {
        auto* line = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(hdr, y));
        // Red rises to 3 and blue is 2, beyond the 0 to 1 range, as real HDR data may be.
        for (unsigned x = 0; x < 4; ++x) line[x] = {float(x), 0.5f, 2.0f};
    }
    const QByteArray hdrPath = p("sky.hdr").toUtf8();
    ASSERT_TRUE(FreeImage_Save(FIF_HDR, hdr, hdrPath.constData(), 0));
    FreeImage_Unload(hdr);
    EXPECT_EQ(Q(QuarelImage::ConvertHdrToPng(S(p("sky.hdr")), S(p("out.jpg")))), p("out.png"));
    EXPECT_EQ(QImage(p("out.png")).size(), QSize(4, 2));
    CQuarelString a = QuarelImage::ConvertHdrToPng(S(p("sky.hdr")), CQuarelString());
    CQuarelString b = QuarelImage::ConvertHdrToPng(S(p("sky.hdr")), CQuarelString());
    // Without a target each call picks a new name, so the second result does not overwrite the
    // first.
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFile::exists(Q(a)));
    EXPECT_TRUE(QuarelImage::ConvertHdrToPng(S(p("out.png")), CQuarelString()).IsEmpty());

    filled(8, 4, qRgb(9, 9, 9)).save(p("pano.jpg"), "jpg");
    EXPECT_TRUE(QuarelImage::SaveQImageWithXMPMetaData(S(p("pano.jpg")), 8, 4, "JPG"));
    // The file was rewritten in place; FreeImage reads it back because it exposes the XMP packet.
    FIBITMAP* back = FreeImage_Load(FIF_JPEG, p("pano.jpg").toUtf8().constData(), 0);
    ASSERT_NE(back, nullptr);
    FITAG* tag = nullptr;
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_XMP, back, "XMLPacket", &tag));
    EXPECT_NE(std::strstr(static_cast<const char*>(FreeImage_GetTagValue(tag)),
                          "<GPano:FullPanoWidthPixels>8</GPano:FullPanoWidthPixels>"),
              nullptr);
    // The tag belongs to the bitmap, so it is examined before the bitmap is unloaded.
    FreeImage_Unload(back);
    // The picture itself is readable here, so the refusal comes from the format name.
    EXPECT_FALSE(QuarelImage::SaveQImageWithXMPMetaData(S(p("pano.jpg")), 8, 4, "gif"));
    QFile broken(p("broken.png"));
    broken.open(QIODevice::WriteOnly);
    broken.write("not a png");
    broken.close();
    EXPECT_FALSE(QuarelImage::SaveQImageWithXMPMetaData(S(p("broken.png")), 8, 4, "png"));
    QFile again(p("broken.png"));
    again.open(QIODevice::ReadOnly);
    // A file that cannot be decoded must keep its old bytes, and the next check finds no leftover
    // beside it.
    EXPECT_EQ(again.readAll(), QByteArray("not a png"));
    EXPECT_EQ(QDir(dir.path()).entryList({"broken.png.*"}).size(), 0);
}

}  // namespace
