/*
 * Checks the in-memory image types without touching files: how set and get convert pixels, who
 * owns the buffer after each constructor, and how a pixel type is told apart behind the common
 * base.
 */
#include "image/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace zelvin;

// A byte is the clamped value times 255 with the fraction cut off: 0.5 gives 127.5 and so 127,
// 0.999 gives 254.7 and so 254. NaN has to end as 0.
TEST(ImageT, BytePixelsClampAndTruncate) {
  const struct {
    float in;
    unsigned char out;
  } cases[] = {{-0.5f, 0},
               {0.0f, 0},
               {0.5f, 127},
               {0.999f, 254},
               {1.0f, 255},
               {3.0f, 255},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  Image3c image(1, 1);
  for (const auto& c : cases) {
    image.set(0, 0, {c.in, c.in, c.in, 0.0f});
    EXPECT_EQ(image.ptr()[0].r, c.out) << c.in;
    EXPECT_EQ(image.ptr()[0].b, c.out) << c.in;
  }
  image.ptr()[0] = {51, 102, 255};
  const Color4 got = image.get(0, 0);
  EXPECT_FLOAT_EQ(got.r, 0.2f);
  EXPECT_FLOAT_EQ(got.g, 0.4f);
  EXPECT_FLOAT_EQ(got.b, 1.0f);
  EXPECT_EQ(got.a, 1.0f);
}

TEST(ImageT, FloatPixelsKeepValuesAndIgnoreAlpha) {
  Image3f image(2, 3, "name");
  image.set(1, 2, {-1.0f, 7.5f, 1e6f, 0.25f});
  // Pixels lie row by row, so (1, 2) in an image 2 wide is at index 1 + 2 * 2 = 5.
  const Col3f& stored = image.ptr()[1 + 2 * 2];
  EXPECT_EQ(stored.r, -1.0f);
  EXPECT_EQ(stored.g, 7.5f);
  EXPECT_EQ(stored.b, 1e6f);
  EXPECT_EQ(image.get(1, 2).a, 1.0f);
  EXPECT_EQ(image.name, "name");
}

TEST(ImageT, ConstructorsFillCopyAdoptAndSteal) {
  Image3c zeros(3, 2);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(zeros.ptr()[i].g, 0);
  Image3f filled(3, 2, Col3f{1, 2, 3});
  EXPECT_EQ(filled.get(2, 1).b, 3.0f);

  Col3f source[2] = {{1, 1, 1}, {2, 2, 2}};
  Image3f copied(2, 1, source, true);
  EXPECT_NE(copied.ptr(), source);
  EXPECT_EQ(copied.get(1, 0).r, 2.0f);

  // The block comes from malloc because an adopted buffer is released with free.
  auto* owned = static_cast<Col3f*>(std::malloc(sizeof(Col3f)));
  *owned = {4, 5, 6};
  Image3f adopted(1, 1, owned, false);
  EXPECT_EQ(adopted.ptr(), owned);
  Col3f* stolen = adopted.steal_ptr();
  EXPECT_EQ(stolen, owned);
  EXPECT_EQ(adopted.ptr(), nullptr);
  std::free(stolen); // the image no longer frees it
}

TEST(ImageT, SizeBeyondMemoryThrows) {
  EXPECT_THROW(Image3f(SIZE_MAX / 2, 4), std::runtime_error);
  // 2^40 times 2^30 is 2^70, which wraps to 0 in 64 bits, so the size has to be checked before
  // multiplying.
  EXPECT_THROW(Image3f(size_t(1) << 40, size_t(1) << 30), std::runtime_error);
}

TEST(ImageT, RecognisedByPixelType) {
  Ref<Image> image = new Image4f(1, 1, Col4f{0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_TRUE(image.dynamicCast<Image4f>());
  EXPECT_FALSE(image.dynamicCast<Image3f>());
  EXPECT_FLOAT_EQ(image->get(0, 0).a, 0.4f);
}
