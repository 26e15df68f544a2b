// Gathering: virtual lights of the two slots below the fill index, their
// clamp, and the background image look-up.

#include <cmath>
#include <utility>

#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/image/Image.h"
#include "brdfs/CompositedBRDF.h"
#include "brdfs/Lambertian.h"
#include "integrators/BackgroundPixel.h"
#include "integrators/vpl/VPLGather.h"
#include "materials/Material.h"
#include "integrators/vpl/tests/VPLFixture.h"

// Renders a tiny frame of a floor lit by one light, then reads the raw accumulation sums to see
// which light reached the pixels. The virtual light tests run a first frame with last argument 0,
// plant a light by hand in one slot, and accumulate a second frame on top. The point light tests
// set the light path depth to 0, so only direct light can show. FactorMaterial lets a test choose
// the roughness factor by itself, and the last test calls the background look-up directly, without
// a frame.
extern "C" void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLGather) : public ::testing::Test {
protected:
  // Googletest builds a new fixture for each test, so this member lives exactly as long as one
  // test body.
  ForceThisBuild build_;
};

// A white Lambertian floor at z = 0 seen from above, no lights: the only
// light is one very bright virtual light just above the floor, so every
// pixel that gathers it gets exactly the clamp 0.3 sqrt(n + 5).
TEST_F(ZELVIN_ISA_SUITE(VPLGather), TwoSlotsBelowTheFillIndexClamped) {
  struct Case {
    int fill, slot, iteration;
    bool lit;
  };
  // With fill 256 only slots 255 and 254 are read. Slot 255 stays dark for fills 254 and 0, so the
  // window neither reaches above the fill index nor wraps round below zero; fill 1 has just slot 0
  // left.
  const Case cases[] = {{256, 255, 1, true}, {256, 254, 1, true}, {256, 253, 1, false}, {254, 255, 1, false},
                        {1, 0, 1, true},     {0, 0, 1, false},    {0, 255, 1, false},   {200, 198, 44, true}};
  Owned<Material> white(newMatte(1.0f));
  const std::vector<Face> floor = {{{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}}, {{-2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}};
  Owned<Scene> scene(newScene(floor, white.get(), {}));
  Owned<Camera> camera(newTileCamera());
  for (const Case& c : cases) {
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(4, 4, 1, nullptr)));
    // A new record per case keeps a light planted for one case out of the next.
    Owned<VPL> record(newRecord(RecordParams()));
    // This frame must come before the planting: its pre-pass resets the slot counts, to zero here
    // as the scene has no lights. It adds black to the sums, so they end up holding the second
    // frame's light alone.
    record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), 0);
    VirtualLight_Constructor(record->virtualLights[c.slot][0], vec3f(0, 0, 0.05f), vec3f(0, 0, -1),
                             vec3f(1e9f, 1e9f, 1e9f), 1e-4f, 0.3f);
    // The count has to be set along with the light, as it tells how many entries of the slot are
    // in use.
    record->virtualLightCounts[c.slot] = 1;
    record->fillIndex = c.fill;
    record->base.iteration = c.iteration;
    record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), 1);
    // Iteration 1 gives 0.3 sqrt(6), about 0.735, and iteration 44 gives 0.3 sqrt(49) = 2.1.
    const float clamp = 0.3f * std::sqrt(float(c.iteration + 5));
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    for (int i = 0; i < 16; ++i) {
      // Weight 2 shows that both frames were accumulated, so a sum of zero means no light and not
      // a skipped pixel.
      ASSERT_EQ(accu->sums[i].weight, 2.0f);
      EXPECT_EQ(accu->sums[i].r, c.lit ? clamp : 0.0f) << "fill " << c.fill << " slot " << c.slot << " pixel " << i;
    }
  }
}

// A point light 4 above a white Lambertian floor, no virtual lights: the
// pixels below it show I cos / (pi d^2) (the sample's place in the pixel
// moves it by at most 0.3%).
TEST_F(ZELVIN_ISA_SUITE(VPLGather), DirectLightOfAPointLight) {
  Owned<Material> white(newMatte(1.0f));
  const std::vector<Face> floor = {{{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}}, {{-4, -4, 0}, {4, 4, 0}, {-4, 4, 0}}};
  Owned<Scene> scene(newScene(floor, white.get(), {newPointLight(vec3f(0, 0, 4), vec3f(1, 1, 1))}));
  Owned<Camera> camera(newTileCamera());
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(16, 16, 1, nullptr)));
  RecordParams p;
  p.lightPathDepth = 0;
  Owned<VPL> record(newRecord(p));
  uint32_t rays = record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), 0);
  EXPECT_EQ(rays, 256u * 3u) << "camera ray, BRDF sample ray and shadow ray per pixel";
  const AccuBuffer* accu = SwapChain__get_accu(chain.get());
  // With I = 1, cos = 1 and d = 4 this is 1 / (16 pi), about 0.0199.
  const float expected = 1.0f / (16.0f * float(M_PI));
  // The four pixels round the centre of the 16 x 16 image.
  for (int i : {7 * 16 + 7, 7 * 16 + 8, 8 * 16 + 7, 8 * 16 + 8})
    EXPECT_NEAR(accu->sums[i].g, expected, 0.01f * expected);
}

// A white Lambertian lobe that claims the given roughness factor.
struct FactorMaterial {
  // Must stay the first member: shade casts the Material pointer back to the whole struct.
  Material base;
  Lambertian lobe;
};

void FactorMaterial__shade(const Material* self, const RTCRay&, const DifferentialGeometry&, int32_t,
                           CompositedBRDF& brdf, const vbool&) {
  CompositedBRDF__add(brdf, &reinterpret_cast<const FactorMaterial*>(self)->lobe.base);
}

Material* newFactorMaterial(float factor) {
  FactorMaterial* m = kernelNew<FactorMaterial>();
  Material__Constructor(&m->base, &Material__Destructor, &FactorMaterial__shade, nullptr, nullptr, nullptr);
  Lambertian__Constructor(m->lobe, vec3f(1, 1, 1));
  // Set after the constructor, so that the chosen factor is the one that stands.
  m->lobe.base.factor = vfloat(factor);
  return &m->base;
}

// A point light lights only components rougher than 0.95.
TEST_F(ZELVIN_ISA_SUITE(VPLGather), DeltaLightsLightOnlyRoughComponents) {
  struct Case {
    float factor;
    bool lit;
  };
  // The bound is strict here: 0.95 itself stays dark, whereas the same factor does gather virtual
  // lights in the next test.
  const Case cases[] = {{0.5f, false}, {0.95f, false}, {0.9501f, true}, {1.0f, true}};
  const std::vector<Face> floor = {{{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}}, {{-4, -4, 0}, {4, 4, 0}, {-4, 4, 0}}};
  Owned<Camera> camera(newTileCamera());
  for (const Case& c : cases) {
    Owned<Material> material(newFactorMaterial(c.factor));
    Owned<Scene> scene(newScene(floor, material.get(), {newPointLight(vec3f(0, 0, 4), vec3f(1, 1, 1))}));
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(4, 4, 1, nullptr)));
    RecordParams p;
    p.lightPathDepth = 0;
    Owned<VPL> record(newRecord(p));
    record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), 0);
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    for (int i = 0; i < 16; ++i) {
      if (c.lit) EXPECT_GT(accu->sums[i].g, 0.0f) << c.factor;
      else EXPECT_EQ(accu->sums[i].g, 0.0f) << c.factor;
    }
  }
}

// Samples at least 0.95 rough gather virtual lights; smoother ones continue
// the path instead (here out of the scene).
TEST_F(ZELVIN_ISA_SUITE(VPLGather), RoughSamplesGatherVirtualLights) {
  const std::pair<float, bool> cases[] = {{0.9499f, false}, {0.95f, true}, {1.0f, true}};
  const std::vector<Face> floor = {{{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}}, {{-2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}};
  Owned<Camera> camera(newTileCamera());
  for (const auto& c : cases) {
    Owned<Material> material(newFactorMaterial(c.first));
    Owned<Scene> scene(newScene(floor, material.get(), {}));
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(4, 4, 1, nullptr)));
    Owned<VPL> record(newRecord(RecordParams()));
    record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), 0);
    // Fill index and iteration are left as the frames set them, so slot 253 has to be among the
    // two slots read, and the clamp below is that of iteration 1.
    VirtualLight_Constructor(record->virtualLights[253][0], vec3f(0, 0, 0.05f), vec3f(0, 0, -1),
                             vec3f(1e9f, 1e9f, 1e9f), 1e-4f, 0.3f);
    record->virtualLightCounts[253] = 1;
    record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), 1);
    const float clamp = 0.3f * std::sqrt(6.0f);
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(accu->sums[i].b, c.second ? clamp : 0.0f) << c.first;
  }
}

TEST_F(ZELVIN_ISA_SUITE(VPLGather), BackgroundImageRowsFlippedAndClamped) {
  // Pixel (x, y) of a 4 x 2 image holds the colour (x, y, 0).
  std::vector<float> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) pixels.insert(pixels.end(), {float(x), float(y), 0.0f});
  Owned<Image> image(Image3f__new(4, 2, pixels.data(), true));
  struct Case {
    float x, y;
    float column, row;
  };
  // Column 1.0 * 4 = 4 is clamped to 3, and y = 0 is the last stored row. For (0.3, 0.7), 0.3 * 4
  // = 1.2 gives column 1, and 0.7 * 2 = 1.4 gives row 1 from the bottom, stored row 0. The whole
  // numbers expected also rule out blending between neighbouring pixels.
  const Case cases[] = {{1.0f, 0.0f, 3, 1}, {0.0f, 1.0f, 0, 0}, {-0.5f, 2.0f, 0, 0}, {0.3f, 0.7f, 1, 0}};
  for (const Case& c : cases) {
    const vvec3f colour = backgroundPixel(image.get(), vvec2f(vfloat(c.x), vfloat(c.y)), true, vbool(true));
    EXPECT_EQ(colour.x[0], c.column) << c.x << ", " << c.y;
    EXPECT_EQ(colour.y[0], c.row) << c.x << ", " << c.y;
  }
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
