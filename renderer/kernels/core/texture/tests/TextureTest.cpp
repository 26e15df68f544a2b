/*
 * Checks the textures through their exported creators and updaters and through the function slots
 * of the records these return. The fixture owns a 2 x 2 image with four distinct pixels; the tests
 * sample it at chosen coordinates and compare with values worked out from those pixels. The update
 * test also follows reference counts, which makes the order of increments and releases in it part
 * of what is checked.
 */
#include <gtest/gtest.h>

#include "core/tests/ThisBuild.h"
#include "core/texture/Texture.h"

extern "C" {
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* Bilinear__new(void* image, const float* scale);
void* NearestNeighbor__new(void* image, const float* scale);
void Bilinear__Update(void* texture, void* image, const float* scale);
void NearestNeighbor__Update(void* texture, void* image, const float* scale);
bool RefCount__decref(void* object);
void RefCount__incref(void* object);
void RefCount__SetType(void* object, uint16_t type);
uint16_t RefCount__GetType(void* object);
}

ZELVIN_KERNEL_BEGIN
namespace {

// 2 x 2 pixels: (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) white / 2.
vec3f kPixels[4] = {vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(0.5f, 0.5f, 0.5f)};

class ZELVIN_ISA_SUITE(KernelTexture) : public ::testing::Test {
protected:
  // A member rather than a local in SetUp, so the dispatch stays forced from before SetUp until
  // after TearDown.
  ForceThisBuild build;

  void SetUp() override {
    image = static_cast<Image*>(Image3f__new(2, 2, kPixels, true));
    // Takes the fixture's own reference. The count of 2 asserted in the update test, for this one
    // and the texture's, relies on new objects starting without an owner.
    RefCount__incref(image);
  }
  void TearDown() override { RefCount__decref(image); }

  static Texture* make(void* (*creator)(void*, const float*), Image* image, vec3f scale) {
    // The creator reads three consecutive floats from &scale.x. scale is a local copy that ends
    // with this call, so the texture must not keep the pointer.
    auto* texture = static_cast<Texture*>(creator(image, &scale.x));
    RefCount__incref(texture);
    return texture;
  }

  static vec3f at(const Texture* t, float u, float v) {
    // The same coordinates go into all lanes, so reading lane 0 is enough.
    const vvec3f c = t->get(t, vvec2f(vfloat(u), vfloat(v)), vbool(true));
    return vec3f(c.x[0], c.y[0], c.z[0]);
  }

  Image* image = nullptr;
};

void expectColour(const vec3f& actual, const vec3f& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

// Both textures give the same bump differences along a row at height v.
void expectSameBump(const Texture* a, const Texture* b, float v) {
  vfloat du1(7.0f), dv1(7.0f), du2(7.0f), dv2(7.0f);
  const vvec2f uv(vfloat(0.1f, 0.3f, 0.6f, 0.8f), vfloat(v));
  a->get_bump(a, uv, du1, dv1, vbool(true));
  b->get_bump(b, uv, du2, dv2, vbool(true));
  for (int lane = 0; lane < 4; ++lane) {
    // Exact equality is justified because both kinds forward to the same bump function of the same
    // image.
    EXPECT_EQ(du1[lane], du2[lane]) << lane;
    EXPECT_EQ(dv1[lane], dv2[lane]) << lane;
  }
}

TEST_F(ZELVIN_ISA_SUITE(KernelTexture), NearestNeighbourPicksTheTexelUnderTheWrappedCoordinates) {
  Texture* texture = make(&NearestNeighbor__new, image, vec3f(1, 1, 1));
  struct Case {
    float u, v;
    int pixel;
  } cases[] = {{0.49f, 0.51f, 2}, {0.5f, 0.5f, 3}, {-0.01f, 0.0f, 1}, {0.0f, 0.0f, 0}, {1.75f, -1.25f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
    expectColour(at(texture, c.u, c.v), kPixels[c.pixel]);
  }
  RefCount__decref(texture);
}

TEST_F(ZELVIN_ISA_SUITE(KernelTexture), BilinearBlendsAndScalesPerChannel) {
  Texture* plain = make(&Bilinear__new, image, vec3f(1, 1, 1));
  Texture* redOnly = make(&Bilinear__new, image, vec3f(2, 0, 0));
  // (0.25, 0.25) lies half way between all four pixels.
  const vec3f mean = (kPixels[0] + kPixels[1] + kPixels[2] + kPixels[3]) * 0.25f;
  // The mean is (1 + 0 + 0 + 0.5) / 4 = 0.375 in each channel, so the scale (2, 0, 0) below turns
  // it into (0.75, 0, 0).
  expectColour(at(plain, 0.25f, 0.25f), mean);
  // u = 0.5 scales to exactly 1 on the two columns, so the whole weight falls on pixel 1 and no
  // blending shows.
  expectColour(at(plain, 0.5f, 0.0f), kPixels[1]);
  expectColour(at(redOnly, 0.25f, 0.25f), vec3f(2 * mean.x, 0, 0));

  // Bump differences do not see the scale.
  expectSameBump(plain, redOnly, 0.2f);
  vfloat du(0.0f), dv(0.0f);
  plain->get_bump(plain, vvec2f(vfloat(0.1f), vfloat(0.2f)), du, dv, vbool(true));
  // Equal differences could both be zero; this shows that the image really yields a slope.
  EXPECT_NE(du[0], 0.0f);
  RefCount__decref(plain);
  RefCount__decref(redOnly);
}

TEST_F(ZELVIN_ISA_SUITE(KernelTexture), NearestNeighbourGivesBilinearBumpDifferences) {
  Texture* nearest = make(&NearestNeighbor__new, image, vec3f(1, 1, 1));
  Texture* bilinear = make(&Bilinear__new, image, vec3f(1, 1, 1));
  expectSameBump(nearest, bilinear, 0.7f);
  RefCount__decref(nearest);
  RefCount__decref(bilinear);
}

TEST_F(ZELVIN_ISA_SUITE(KernelTexture), UpdateSwapsTheImageAndKeepsTheHeader) {
  struct Kind {
    void* (*create)(void*, const float*);
    void (*update)(void*, void*, const float*);
  } kinds[] = {{&Bilinear__new, &Bilinear__Update}, {&NearestNeighbor__new, &NearestNeighbor__Update}};
  // Uniform pixels make the result independent of the filter, so both kinds share one expectation:
  // 0.25 red times the scale of 4 is 1.
  vec3f wide[6] = {vec3f(0.25f, 0, 0), vec3f(0.25f, 0, 0), vec3f(0.25f, 0, 0),
                   vec3f(0.25f, 0, 0), vec3f(0.25f, 0, 0), vec3f(0.25f, 0, 0)};
  for (const Kind& kind : kinds) {
    Texture* texture = make(kind.create, image, vec3f(1, 1, 1));
    // A marker for both kinds: the update has to leave it in the header.
    RefCount__SetType(texture, 0x5001);
    // Holds for the second kind as well, because the first round's update gave its reference to
    // this image back.
    EXPECT_EQ(image->header.count, 2); // ours and the texture's
    Image* other = static_cast<Image*>(Image3f__new(3, 2, wide, true));
    RefCount__incref(other);
    const vec3f scale(4, 4, 4);
    kind.update(texture, other, &scale.x);
    EXPECT_EQ(texture->width, 3u);
    EXPECT_EQ(texture->height, 2u);
    EXPECT_EQ(texture->header.count, 1);
    EXPECT_EQ(RefCount__GetType(texture), 0x5001);
    EXPECT_EQ(image->header.count, 1); // released
    EXPECT_EQ(other->header.count, 2);
    expectColour(at(texture, 0.4f, 0.6f), vec3f(1, 0, 0));
    // Updating with the image it already holds keeps that image alive.
    RefCount__decref(other);
    kind.update(texture, other, &scale.x);
    // The test's own reference is gone, so the one left is the texture's.
    EXPECT_EQ(other->header.count, 1);
    expectColour(at(texture, 0.4f, 0.6f), vec3f(1, 0, 0));
    EXPECT_TRUE(RefCount__decref(texture)); // and the image with it
  }
}

// The host's texture handle passes no image when its image key is unset:
// such a texture reads black instead of following a null pointer.
TEST_F(ZELVIN_ISA_SUITE(KernelTexture), TextureWithoutImageReadsBlack) {
  for (auto create : {&Bilinear__new, &NearestNeighbor__new}) {
    Texture* texture = make(create, nullptr, vec3f(1, 1, 1));
    expectColour(at(texture, 0.3f, 0.3f), vec3f(0, 0, 0));
    vfloat du(5.0f), dv(5.0f);
    // Only lane 0 is active: it must become 0, while lane 1 keeps its starting 5.
    texture->get_bump(texture, vvec2f(vfloat(0.3f)), du, dv, vbool(true, false, false, false));
    EXPECT_EQ(du[0], 0.0f);
    EXPECT_EQ(du[1], 5.0f);
    RefCount__decref(texture);
  }
}

} // namespace
ZELVIN_KERNEL_END
