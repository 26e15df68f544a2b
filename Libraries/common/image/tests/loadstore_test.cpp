/*
 * Writes small pictures to a temporary folder with storeImage and reads them back, both with
 * loadImage and with FreeImage directly. The direct read shows which way up the file itself is,
 * which a round trip alone could not tell. The other tests cover alpha, clamping, detection by
 * content, the cache, and damaged or unwritable files. Rows come back reversed: stored row y is
 * loaded row height - 1 - y, and the expected values below allow for that.
 */
#include "image/image.h"
#include "image_files_fixture.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace zelvin;
using namespace zelvin::testing_images;

namespace {

// The colour of picture pixel (x, y) counted from the picture's top row,
// read with FreeImage itself.
Color4 pictureTopDown(const FileName& name, unsigned x, unsigned y) {
  // The type is taken from the file's content, so a file written in a format other than its name
  // says would still be read here.
  FIBITMAP* raw = FreeImage_Load(FreeImage_GetFileType(name.c_str(), 0), name.c_str(), 0);
  EXPECT_NE(raw, nullptr);
  // EXPECT_NE only records the failure, and ASSERT cannot be used in a function that returns a
  // value, so the null is caught by hand.
  if (!raw) return {};
  const int row = int(FreeImage_GetHeight(raw) - 1 - y);
  Color4 color{0, 0, 0, 1};
  // RGBF has no alpha, so the pixel is read as it is and alpha is set to 1.
  if (FreeImage_GetImageType(raw) == FIT_RGBF) {
    const FIRGBF& p = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(raw, row))[x];
    color = {p.red, p.green, p.blue, 1.0f};
  } else {
    // FIT_RGBAF as it is; 8-bit pixels become [0, 1] floats.
    FIBITMAP* rgba = FreeImage_ConvertToRGBAF(raw);
    const FIRGBAF& p = reinterpret_cast<const FIRGBAF*>(FreeImage_GetScanLine(rgba, row))[x];
    color = {p.red, p.green, p.blue, p.alpha};
    FreeImage_Unload(rgba);
  }
  FreeImage_Unload(raw);
  return color;
}

// Alpha is left out, so pictures stored with and without it can be compared; tests that care check
// it themselves.
void expectNear(const Color4& got, const Color4& want, float tolerance) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

} // namespace

TEST_F(ImageFiles, RoundTripsStoreRowZeroAtTheTopAndLoadItAtTheBottom) {
  // Values exact in 8 bits (PNG) and in half floats (EXR); HDR keeps 8 bits
  // of mantissa.
  const struct {
    const char* name;
    float scale;
    float tolerance;
  } cases[] = {{"round.png", 1.0f / 255.0f, 1e-6f},
               {"round.exr", 0.25f, 0.0f},
               {"round.hdr", 0.5f, 0.02f},
               {"round.pfm", 0.3f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<Image> stored = picture(c.scale);
    const FileName name = file(c.name);
    storeImage(stored, name);
    // The file must show stored row 0 at its top, so both sides use the same y.
    for (unsigned y = 0; y < 2; ++y)
      for (unsigned x = 0; x < 3; ++x) expectNear(pictureTopDown(name, x, y), stored->get(x, y), c.tolerance);

    const Ref<Image> loaded = loadImage(name);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded.dynamicCast<Image3f>());
    ASSERT_EQ(loaded->width, 3u);
    ASSERT_EQ(loaded->height, 2u);
    EXPECT_EQ(loaded->name, name.str());
    // Loaded rows run from the bottom up: loaded (x, 0) is compared with stored (x, 1).
    for (size_t y = 0; y < 2; ++y)
      for (size_t x = 0; x < 3; ++x) expectNear(loaded->get(x, y), stored->get(x, 1 - y), c.tolerance);
  }
}

TEST_F(ImageFiles, AlphaIsStoredWhereTheFormatHoldsItAndDroppedOnLoad) {
  const float alpha[6] = {0.0f, 0.25f, 0.5f, 0.75f, 0.125f, 1.0f}; // exact in half floats
  const FileName png = file("alpha.png"), exr = file("alpha.exr"), hdr = file("alpha.hdr"), jpg = file("alpha.jpg");
  for (const FileName& name : {png, exr, hdr, jpg}) storeImage(picture(0.1f), name, alpha);
  // Alpha is indexed like the pixels, x + 3 * y: (1, 1) is entry 4, which is 0.125. PNG rounds it
  // to 8 bits, hence the tolerance of one step.
  EXPECT_NEAR(pictureTopDown(png, 1, 1).a, 0.125f, 1.0f / 255.0f);
  EXPECT_EQ(pictureTopDown(exr, 2, 0).a, 0.5f);
  // Radiance and JPEG files have no alpha (32-bit JPEG is CMYK): the colours are stored alone.
  expectNear(pictureTopDown(hdr, 0, 0), picture(0.1f)->get(0, 0), 0.01f);
  EXPECT_GT(readBytes(jpg).size(), 100u);

  const Ref<Image> loaded = loadImage(png);
  ASSERT_TRUE(loaded.dynamicCast<Image3f>());
  // This is stored pixel (0, 0), whose alpha was 0. Loading gives 1 because the result is a
  // three-channel image.
  EXPECT_EQ(loaded->get(0, 1).a, 1.0f);
  expectNear(loaded->get(0, 1), picture(0.1f)->get(0, 0), 1.0f / 255.0f);
}

TEST_F(ImageFiles, ValuesAboveOneClampInBytesAndStayInFloats) {
  Ref<Image> bright = new Image3f(1, 1, Col3f{7.5f, -2.0f, 0.5f});
  storeImage(bright, file("bright.png"));
  storeImage(bright, file("bright.exr"));
  const Color4 png = loadImage(file("bright.png"))->get(0, 0);
  EXPECT_EQ(png.r, 1.0f);
  EXPECT_EQ(png.g, 0.0f);
  // 0.5 * 255 is 127.5, cut to 127, so the value comes back slightly below 0.5.
  EXPECT_NEAR(png.b, 127.0f / 255.0f, 1e-6f);
  const Color4 exr = loadImage(file("bright.exr"))->get(0, 0);
  EXPECT_EQ(exr.r, 7.5f);
  EXPECT_EQ(exr.g, -2.0f);
}

TEST_F(ImageFiles, ContentDecidesOverTheExtension) {
  storeImage(picture(0.25f), file("real.exr"));
  writeBytes(file("named.png"), readBytes(file("real.exr")));
  const Ref<Image> loaded = loadImage(file("named.png"));
  ASSERT_TRUE(loaded);
  // Loaded row 1 is stored row 0, so both sides are 0.25 * 3 = 0.75.
  EXPECT_EQ(loaded->get(2, 1).r, picture(0.25f)->get(2, 0).r);
}

TEST_F(ImageFiles, AFormatThatRefusesThePictureLeavesNoFile) {
  // Icons take no picture of 3 by 2 pixels; the store gives up without an
  // empty file that a later load would stumble on.
  const FileName name = file("small.ico");
  storeImage(picture(0.1f), name);
  EXPECT_FALSE(std::filesystem::exists(name.str()));
}

// The cache outlives the test and its folder. Names stay distinct because the folder's name holds
// the test's name and the process id.
TEST_F(ImageFiles, CacheKeepsOneImagePerNameFailuresIncluded) {
  const FileName name = file("cached.png");
  storeImage(picture(0.1f), name);
  const Ref<Image> first = loadImage(name, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(loadImage(name, true), first);
  // An uncached load reads the file again and gives a new object, leaving the cached one alone.
  EXPECT_NE(loadImage(name, false), first);

  const FileName late = file("late.png");
  EXPECT_FALSE(loadImage(late, true));
  storeImage(picture(0.1f), late);
  // The file exists by now, but the null kept from the first attempt is returned without looking
  // at the disk.
  EXPECT_FALSE(loadImage(late, true)) << "a failed name stays failed";
  EXPECT_TRUE(loadImage(late, false));
}

TEST_F(ImageFiles, MissingOrCorruptFilesGiveNullSilently) {
  storeImage(picture(0.1f), file("good.png"));
  storeImage(picture(0.1f), file("good.exr"));
  storeImage(picture(0.1f), file("good.hdr"));
  const std::string png = readBytes(file("good.png"));
  const std::string exr = readBytes(file("good.exr"));
  const std::string hdr = readBytes(file("good.hdr"));
  ASSERT_GT(png.size(), 40u);

  writeBytes(file("empty.png"), "");
  writeBytes(file("garbage.png"), std::string(500, '\x5a'));
  writeBytes(file("garbage"), "not an image at all");
  writeBytes(file("cut.png"), png.substr(0, png.size() / 2));
  // 20 bytes end right after the width in the PNG header, before the height.
  writeBytes(file("header.png"), png.substr(0, 20));
  writeBytes(file("cut.exr"), exr.substr(0, exr.size() / 2));
  // 12 bytes hold the magic number, the version and the first 4 bytes of the header's attributes.
  writeBytes(file("header.exr"), exr.substr(0, 12));
  writeBytes(file("tail.exr"), exr.substr(0, exr.size() - 8)); // cut in the pixels
  writeBytes(file("cut.hdr"), hdr.substr(0, hdr.size() - 10));
  std::string bad = png;
  // Starting at 40 keeps the 8-byte signature and the 25-byte header chunk whole, so the damage
  // lies behind a valid size.
  for (size_t i = 40; i < bad.size(); i += 7) bad[i] = char(~bad[i]);
  writeBytes(file("flipped.png"), bad);

  for (const char* name : {"missing.png", "missing", "empty.png", "garbage.png", "garbage", "cut.png", "header.png",
                           "cut.exr", "header.exr", "tail.exr", "cut.hdr", "flipped.png"}) {
    ::testing::internal::CaptureStdout();
    const Ref<Image> image = loadImage(file(name));
    // loadImage prints only when an exception was caught, so empty output means the loader
    // returned null without throwing.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << name;
    EXPECT_FALSE(image) << name;
  }
  EXPECT_FALSE(loadImage(FileName(dir.string()))); // a folder
}

TEST_F(ImageFiles, NamesWithoutAFormatWriteNothing) {
  storeImage(picture(0.1f), file("picture.unknownformat"));
  storeImage(picture(0.1f), file("noextension"));
  storeImage(nullptr, file("null.png"));
  // The folder must stay empty: a null picture or an unknown format must not even create a file.
  EXPECT_TRUE(fs::is_empty(dir));
}
