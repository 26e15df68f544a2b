#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/image/Image.h"
#include "core/tests/ThisBuild.h"

extern "C" {
void* Image3c__new(int32_t width, int32_t height, void* data, bool copy);
void* Image3ca__new(int32_t width, int32_t height, void* data, bool copy);
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* Image3fa__new(int32_t width, int32_t height, void* data, bool copy);
void* FloattImage__new(int32_t width, int32_t height, float* data, bool copy);
bool RefCount__decref(void* object);
void RefCount__incref(void* object);
}

ZELVIN_KERNEL_BEGIN
namespace {

class ZELVIN_ISA_SUITE(KernelImage) : public ::testing::Test {
protected:
  ForceThisBuild build;

  // A float image whose red channel is `red` (row-major), green 10 * x and blue y.
  Image* floatImage(int width, int height, const std::vector<float>& red) {
    pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[x + y * width] = vec3f(red[x + y * width], 10.0f * x, float(y));
    return keep(Image3f__new(width, height, pixels.data(), true));
  }

  Image* keep(void* object) {
    RefCount__incref(object);
    images.push_back(object);
    return static_cast<Image*>(object);
  }

  void TearDown() override {
    for (void* image : images) RefCount__decref(image);
  }

  static vvec3f bilinear(const Image* image, float u, float v) {
    return image->get_bilinear_varying(image, vfloat(u), vfloat(v), vbool(true));
  }

  std::vector<vec3f> pixels;
  std::vector<void*> images;
};

TEST_F(ZELVIN_ISA_SUITE(KernelImage), PixelFormatsReadAsLinearRGB) {
  vec3uc rgb[1] = {{255, 128, 0}};
  uint32_t rgba[1] = {0x7f00ff80u}; // a 0x7f, b 0, g 0xff, r 0x80
  vec3f rgbf[1] = {vec3f(0.25f, 2.0f, -1.0f)};
  vec3fa rgbfa[1] = {vec3fa(0.5f, 0.75f, 3.0f, 99.0f)};
  struct Case {
    const char* name;
    Image* image;
    vec3f expected;
  } cases[] = {
      {"Image3c", keep(Image3c__new(1, 1, rgb, true)), vec3f(1.0f, 0.5019608f, 0.0f)},
      {"Image3ca", keep(Image3ca__new(1, 1, rgba, true)), vec3f(0.5019608f, 1.0f, 0.0f)},
      {"Image3f", keep(Image3f__new(1, 1, rgbf, true)), vec3f(0.25f, 2.0f, -1.0f)},
      {"Image3fa", keep(Image3fa__new(1, 1, rgbfa, true)), vec3f(0.5f, 0.75f, 3.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vec3f uniform = c.image->get_nearest_uniform(c.image, 0, 0);
    const vvec3f lanes = c.image->get_nearest_varying(c.image, vint(0), vint(0), vbool(true));
    EXPECT_NEAR(uniform.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(uniform.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(uniform.z, c.expected.z, 1e-6f);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(lanes.x[lane], uniform.x);
      EXPECT_EQ(lanes.y[lane], uniform.y);
      EXPECT_EQ(lanes.z[lane], uniform.z);
    }
    EXPECT_EQ(c.image->width, 1u);
    EXPECT_EQ(c.image->height, 1u);
  }
}

TEST_F(ZELVIN_ISA_SUITE(KernelImage), NearestReadsOnlyActiveLanes) {
  const Image* image = floatImage(2, 2, {1, 2, 3, 4});
  // Inactive lanes hold positions far outside the image.
  const vvec3f c = image->get_nearest_varying(image, vint(1, 100000, 0, -100000), vint(1, 100000, 1, 7),
                                              vbool(true, false, true, false));
  EXPECT_EQ(c.x[0], 4.0f);
  EXPECT_EQ(c.x[2], 3.0f);
}

TEST_F(ZELVIN_ISA_SUITE(KernelImage), BilinearWrapsWithPeriodOneAndHasNoHalfPixelOffset) {
  // Four columns and rows; red = column + 4 * row.
  std::vector<float> red(16);
  for (int i = 0; i < 16; ++i) red[i] = float(i);
  const Image* image = floatImage(4, 4, red);
  struct Case {
    float u, v, red;
  } cases[] = {
      {0.0f, 0.0f, 0.0f},    // v = 0 is row 0
      {0.5f, 0.25f, 6.0f},   // pixel (2, 1) at (2 / 4, 1 / 4), unblended
      {1.5f, 1.25f, 6.0f},   // the same, one period on
      {-0.5f, -0.75f, 6.0f}, // and one period back
      {0.125f, 0.0f, 0.5f},  // half a pixel: the mean of columns 0 and 1
      {0.0f, 0.125f, 2.0f},  // half a pixel down: rows 0 and 1
      {0.875f, 0.0f, 1.5f},  // the last column blends with column 0
      {0.0f, 0.875f, 12.0f}, // the last row does not blend with row 0
      {1e10f, 0.25f, 4.0f},  // no fraction left: u' = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    EXPECT_NEAR(bilinear(image, c.u, c.v).x[0], c.red, 1e-5f);
  }
  // Just below 1: column 3 mixed with column 0, row 3 with itself.
  const float below1 = std::nextafter(1.0f, 0.0f);
  EXPECT_LT(bilinear(image, below1, 0.0f).x[0], 3.0f);
  EXPECT_NEAR(bilinear(image, 0.0f, below1).x[0], 12.0f, 1e-5f);
}

TEST_F(ZELVIN_ISA_SUITE(KernelImage), OnePixelImageIsFlat) {
  const Image* image = floatImage(1, 1, {0.75f});
  for (float u : {0.0f, 0.3f, 0.99f, -2.5f, 1e9f}) {
    EXPECT_FLOAT_EQ(bilinear(image, u, 0.6f).x[0], 0.75f) << u;
    vfloat du(9.0f), dv(9.0f);
    image->get_bump_bilinear_varying(image, vfloat(u), vfloat(0.6f), du, dv, vbool(true));
    EXPECT_EQ(du[0], 0.0f);
    EXPECT_EQ(dv[0], 0.0f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(KernelImage), BumpGivesHeightDifferencesPerPixelStep) {
  // A horizontal ramp of red values 0, 0.25, 0.5, 0.75 in every row.
  std::vector<float> red(16);
  for (int i = 0; i < 16; ++i) red[i] = 0.25f * float(i % 4);
  const Image* image = floatImage(4, 4, red);
  vfloat du(9.0f), dv(9.0f);
  image->get_bump_bilinear_varying(image, vfloat(0.25f, 0.3f, 0.0f, 0.5f), vfloat(0.5f), du, dv,
                                   vbool(true, true, true, false));
  EXPECT_FLOAT_EQ(du[0], 0.25f);
  EXPECT_FLOAT_EQ(du[1], 0.25f);
  EXPECT_FLOAT_EQ(dv[0], 0.0f);
  EXPECT_FLOAT_EQ(du[2], 0.25f);
  EXPECT_EQ(du[3], 9.0f); // inactive
  EXPECT_EQ(dv[3], 9.0f);
  // Both axes wrap: at column 2 the step after next is back at column 0.
  image->get_bump_bilinear_varying(image, vfloat(0.5f + 0.125f), vfloat(0.0f), du, dv, vbool(true));
  EXPECT_FLOAT_EQ(du[0], 0.5f * 0.25f + 0.5f * -0.75f);
}

TEST_F(ZELVIN_ISA_SUITE(KernelImage), CopyDecidesWhetherCallerChangesShow) {
  vec3f data[2] = {vec3f(1.0f, 0.0f, 0.0f), vec3f(2.0f, 0.0f, 0.0f)};
  const Image* copied = keep(Image3f__new(2, 1, data, true));
  const Image* shared = keep(Image3f__new(2, 1, data, false));
  data[1].x = 5.0f;
  EXPECT_EQ(copied->get_nearest_uniform(copied, 1, 0).x, 2.0f);
  EXPECT_EQ(shared->get_nearest_uniform(shared, 1, 0).x, 5.0f);
  EXPECT_TRUE(reinterpret_cast<const Image3f*>(copied)->owned);
  EXPECT_FALSE(reinterpret_cast<const Image3f*>(shared)->owned);
}

// Sizes that leave no pixel to read would make every look-up divide by zero
// or read nothing that exists: such an image is one black pixel.
TEST_F(ZELVIN_ISA_SUITE(KernelImage), ImagesWithoutPixelsBecomeOneBlackPixel) {
  vec3f data[1] = {vec3f(1.0f, 1.0f, 1.0f)};
  struct Case {
    int width, height;
    vec3f* data;
  } cases[] = {{0, 4, data}, {4, 0, data}, {-3, 2, data}, {2, 2, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Image* image = keep(Image3f__new(c.width, c.height, c.data, true));
    EXPECT_EQ(image->width, 1u);
    EXPECT_EQ(image->height, 1u);
    const vvec3f colour = bilinear(image, 0.7f, 0.2f);
    EXPECT_EQ(colour.x[0], 0.0f);
    EXPECT_EQ(colour.y[3], 0.0f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(KernelImage), FloatImageKeepsOneFloatPerPixel) {
  float data[6] = {0, 1, 2, 3, 4, 5};
  auto* image = static_cast<FloatImage*>(FloattImage__new(3, 2, data, true));
  RefCount__incref(image);
  data[5] = -1.0f;
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->data[2 + 1 * 3], 5.0f);
  EXPECT_TRUE(image->owned);
  EXPECT_TRUE(RefCount__decref(image));
}

} // namespace
ZELVIN_KERNEL_END
