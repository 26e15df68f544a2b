/*
 * Renders small frames with the debug renderer and checks the pixels, the returned ray count and
 * the iteration counter. The fixture supplies an orthographic camera, an empty scene and a scene
 * whose single triangle fills the image, so each expected colour follows from the pixel position
 * alone. Most tests go through render, which calls the renderer's slot directly for one pass; the
 * frame loop test uses the exported functions instead. The remaining tests cover the creator, the
 * split of rows among servers and the id colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/records/MultiCameraRecord.h"
#include "core/debug/DebugRenderer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/RendererExports.h"
#include "core/renderer/tests/HostCallbacks.h"
#include "core/renderer/tests/SceneFixture.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::newFlatScene;
using testing_frame::newOrthoCamera;
using testing_frame::Owned;
using testing_host::Servers;

DebugRenderer* newDebugRenderer(int samplesPerPixel) {
  // The creator copies both values while it runs, so pointers to a local and a parameter are
  // enough.
  const int depth = 1;
  return static_cast<DebugRenderer*>(DebugRenderer__new(&depth, &samplesPerPixel));
}

class ZELVIN_ISA_SUITE(DebugRenderer) : public ::testing::Test {
protected:
  // Declared first, so it is constructed before the camera and scenes below are created and
  // destroyed after them.
  ForceThisBuild build;
  Owned<Camera> camera{newOrthoCamera()};
  Owned<Scene> empty{newFlatScene({})};
  // Covers the whole image: barycentric u = x / 2 and v = (1 - y) / 2 of
  // the image position (x, y).
  Owned<Scene> cover{newFlatScene({{vec3f(-1, -1, 0), vec3f(3, -1, 0), vec3f(-1, 3, 0), nullptr}})};

  // One pass into a new chain of the given kind; its pixels.
  template <class Pixel>
  std::vector<Pixel> render(void* (*creator)(int, int, int, void**), int width, int height, Scene* scene,
                            int samplesPerPixel = 1, uint32_t* rays = nullptr) {
    Owned<SwapChain> chain(creator(width, height, 1, nullptr));
    Owned<DebugRenderer> r(newDebugRenderer(samplesPerPixel));
    // The tone mapper may be null because the pass never uses it. One direct call is one pass,
    // hence the iteration of 1 expected below.
    const uint32_t n = r->base.renderFrame(&r->base, camera.get(), scene, nullptr, chain.get(), 0);
    if (rays) *rays = n;
    EXPECT_EQ(r->base.iteration, 1);
    const Pixel* p = static_cast<const Pixel*>(SwapChain__map(chain.get(), -1));
    // RGBA8 packs a pixel into one 32-bit element; the other formats used here take three elements
    // per pixel.
    const size_t channels = creator == &SwapChainRGBA8__new ? 1 : 3;
    // Copies the pixels out, because the chain that owns them is released on return.
    return std::vector<Pixel>(p, p + size_t(width) * height * channels);
  }
  std::vector<uint8_t> renderBytes(int width, int height, Scene* scene, int spp = 1, uint32_t* rays = nullptr) {
    return render<uint8_t>(&SwapChainRGB8__new, width, height, scene, spp, rays);
  }
  static std::vector<uint8_t> rowOf(const std::vector<uint8_t>& rgb, int width, int y) {
    // Three bytes per pixel without padding: row 16 at width 17 is bytes 816 to 866.
    return std::vector<uint8_t>(rgb.begin() + 3 * width * y, rgb.begin() + 3 * width * (y + 1));
  }
  static std::vector<uint8_t> blueRow(int width) {
    std::vector<uint8_t> row;
    // The colour of a miss, (0, 0, 1), as bytes.
    for (int x = 0; x < width; ++x) row.insert(row.end(), {0, 0, 255});
    return row;
  }
};

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), CreatorFillsTheBase) {
  const int depth = 7, spp = 2;
  Owned<DebugRenderer> r(DebugRenderer__new(&depth, &spp));
  EXPECT_EQ(r->depth, 7);
  EXPECT_EQ(r->samplesPerPixel, 2);
  EXPECT_EQ(r->base.pauseResume, nullptr);
  EXPECT_EQ(r->base.finish, nullptr);
  EXPECT_EQ(r->base.groundMaterial, nullptr);
  EXPECT_EQ(r->base.iteration, 0);
  EXPECT_EQ(DebugRenderer__frameID, 0);
}

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), EmptySceneIsBlueAndTilesCoverOddSizes) {
  // 17 x 17: 2 x 2 tiles of 16, the last column and row one pixel wide.
  uint32_t rays = 0;
  const std::vector<uint8_t> rgb = renderBytes(17, 17, empty.get(), 1, &rays);
  for (int y = 0; y < 17; ++y) ASSERT_EQ(rowOf(rgb, 17, y), blueRow(17)) << "row " << y;
  // Packets at the right edge have lanes outside the frame; the exact 289 shows that those are not
  // counted.
  EXPECT_EQ(rays, 17u * 17u);

  const std::vector<uint32_t> rgba = render<uint32_t>(&SwapChainRGBA8__new, 5, 3, empty.get());
  // Blue sits in bits 16 to 23, and the top byte stays 0.
  EXPECT_EQ(rgba, std::vector<uint32_t>(15, 0x00ff0000u));
}

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), HitsShowTheirBarycentrics) {
  const int width = 8, height = 4;
  const std::vector<float> rgb = render<float>(&SwapChainRGBFloat32__new, width, height, cover.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixel (0, 0) of the 8 x 4 image has u = 0.0625 / 2 = 0.03125 and v = (1 - 0.125) / 2 =
      // 0.4375, which leaves 0.53125 for blue.
      const float u = (x + 0.5f) / width / 2, v = (1 - (y + 0.5f) / height) / 2;
      const float* p = &rgb[3 * (x + y * width)];
      EXPECT_NEAR(p[0], u, 1e-5f) << x << ", " << y;
      EXPECT_NEAR(p[1], v, 1e-5f);
      EXPECT_NEAR(p[2], 1 - u - v, 1e-5f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), SamplesPerPixelZeroWritesNothing) {
  // Starts at 1 so that the 0 expected below must come from the pass.
  uint32_t rays = 1;
  EXPECT_EQ(renderBytes(6, 5, empty.get(), 0, &rays), std::vector<uint8_t>(6 * 5 * 3, 0));
  EXPECT_EQ(rays, 0u);
  // Three samples repeat the same ray, so the image equals that of one sample while the count
  // triples to 90.
  EXPECT_EQ(renderBytes(6, 5, empty.get(), 3, &rays), renderBytes(6, 5, empty.get(), 1));
  EXPECT_EQ(rays, 6u * 5u * 3u);
}

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), DistributedRows) {
  const int width = 4, height = 16;
  struct Case {
    const char* name;
    int id, count;
    std::vector<int> sourceOfRow; // per output row: the frame row drawn there, -1 none
  };
  // Rows are dealt out in bands of four and packed from the top of the output. Server 1 of 2 draws
  // frame rows 4 to 7 and 12 to 15 into output rows 0 to 7; server 0 of 3 draws bands 0 and 3.
  // Output rows beyond a server's share stay unwritten.
  const Case cases[] = {
      {"one_server", 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"second_of_two", 1, 2, {4, 5, 6, 7, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"first_of_three", 0, 3, {0, 1, 2, 3, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"count_zero_is_one_server", 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Servers servers(c.id, c.count);
    const std::vector<float> rgb = render<float>(&SwapChainRGBFloat32__new, width, height, cover.get());
    for (int row = 0; row < height; ++row) {
      // Green is v, which depends only on the frame row and so tells which one was drawn: row 4
      // gives (1 - 4.5 / 16) / 2 = 0.359375. Even row 15 gives about 0.0156, so an exact 0 means
      // that nothing was written.
      const float green = rgb[3 * width * row + 1];
      if (c.sourceOfRow[row] < 0) {
        EXPECT_EQ(green, 0.0f) << "row " << row;
      } else {
        EXPECT_NEAR(green, (1 - (c.sourceOfRow[row] + 0.5f) / height) / 2, 1e-5f) << "row " << row;
      }
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), FrameLoopAndMultiCamera) {
  Owned<SwapChain> chain(SwapChainRGB8__new(4, 4, 1, nullptr));
  Owned<DebugRenderer> r(newDebugRenderer(1));
  Renderer__renderFrame(r.get(), camera.get(), empty.get(), nullptr, chain.get(), 0, 0, 3);
  EXPECT_EQ(Renderer__GetIterationNumber(r.get()), 3);

  // A multi-camera renders through its first camera only.
  MultiCamera* multi = kernelNew<MultiCamera>();
  // No reference is taken for the camera, and the record skips its constructor: the zero-filled
  // header has a null destructor, so freeing the record does not release the fixture's camera.
  multi->cameras[0] = camera.get();
  multi->count = 1;
  Owned<MultiCamera> owned(multi);
  Owned<SwapChain> other(SwapChainRGB8__new(4, 4, 1, nullptr));
  Renderer__renderFrameMulti(r.get(), multi, empty.get(), nullptr, other.get(), 1, 0, 0);
  // The counter stood at 3 after the first call; ending at 1 shows that this call started over.
  EXPECT_EQ(Renderer__GetIterationNumber(r.get()), 1) << "the sample counts set the counter";
  const uint8_t* p = static_cast<const uint8_t*>(SwapChain__map(other.get(), -1));
  EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(ZELVIN_ISA_SUITE(DebugRenderer), RandomIdColours) {
  // Each lane checks one channel of its id. Lane 3 covers a negative id: -391 + 5083 = 4692, which
  // is 84 mod 256.
  const vvec3f c = randomID(vint(0, 1, 2, -1));
  EXPECT_FLOAT_EQ(c.x[0], float(5083 % 256) / 255);
  EXPECT_FLOAT_EQ(c.y[1], float((143 + 2145) % 256) / 255);
  EXPECT_FLOAT_EQ(c.z[2], float((266 + 2261) % 256) / 255);
  EXPECT_FLOAT_EQ(c.x[3], float((5083 - 391) % 256) / 255);
}

} // namespace
ZELVIN_KERNEL_END
