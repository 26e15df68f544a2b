// Frames: the virtual light schedule, the tiles and the image of a closed
// Lambertian sphere.

#include <cmath>
#include <cstring>
#include <vector>

#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "cameras/CameraExports.h"
#include "cameras/MultiCamera.h"
#include "core/scene/Scene.h"
#include "integrators/vpl/tests/VPLFixture.h"
#include "integrators/tests/HugeRequests.h"

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLFrame) : public ::testing::Test {
protected:
  ForceThisBuild build_;
};

uint32_t frame(VPL* record, Camera* camera, Scene* scene, SwapChain* chain, int accumulate) {
  return record->base.renderFrame(&record->base, camera, scene, nullptr, chain, accumulate);
}

TEST_F(ZELVIN_ISA_SUITE(VPLFrame), ScheduleOfPrepassesAndGatheredSlots) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  Owned<Camera> camera(newTileCamera());
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(1, 1, 1, nullptr)));
  Owned<VPL> record(newRecord(RecordParams()));
  // The fill index a frame gathers from (slots fill - 1 and fill - 2).
  auto gathered = [&](int accumulate) {
    frame(record.get(), camera.get(), scene.get(), chain.get(), accumulate);
    return record->fillIndex + 2; // the frame leaves the next frame's value
  };
  EXPECT_EQ(gathered(0), 256);
  EXPECT_EQ(record->virtualLightCounts[0], 3) << "the first frame ran a pre-pass";
  EXPECT_EQ(gathered(1), 254);
  EXPECT_EQ(gathered(1), 252);
  for (int k = 3; k < 128; ++k) gathered(1);
  EXPECT_EQ(record->base.iteration, 128);
  EXPECT_EQ(record->fillIndex, 0);
  record->virtualLightCounts[0] = 0;
  EXPECT_EQ(gathered(1), 256);
  EXPECT_EQ(record->virtualLightCounts[0], 3) << "frame 128 ran a new pre-pass";
  // A counter that went back runs a pre-pass and gathers its own slots.
  record->base.iteration = 5;
  record->lastCounter = 40;
  record->virtualLightCounts[0] = 0;
  EXPECT_EQ(gathered(1), 246);
  EXPECT_EQ(record->virtualLightCounts[0], 3);
  EXPECT_EQ(record->lastCounter, 5);
}

// Camera inside a closed sphere of radius R with a point light I at its
// centre: every surface point gets I / R^2 directly and the walls'
// interreflection adds rho^k of it per bounce, so the image's radiance is
// rho I / (pi R^2) (1 + rho + ... + rho^L) for light paths of L bounces.
TEST_F(ZELVIN_ISA_SUITE(VPLFrame), ClosedSphereRadiance) {
  const float rho = 0.5f, radius = 4.0f, intensity = 1.0f;
  Owned<Material> matte(newMatte(rho));
  Owned<Scene> scene(newScene(sphereFaces(radius, 48, 96), matte.get(),
                              {newPointLight(vec3f(0, 0, 0), vec3f(intensity, intensity, intensity))}));
  Owned<Camera> camera(newTileCamera());
  const int size = 8;
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(size, size, 1, nullptr)));
  RecordParams p;
  p.lightPathDepth = 2;
  Owned<VPL> record(newRecord(p));
  uint32_t rays = 0;
  for (int f = 0; f < 128; ++f) rays += frame(record.get(), camera.get(), scene.get(), chain.get(), f == 0 ? 0 : 1);
  EXPECT_GT(rays, uint32_t(128 * size * size));
  const AccuBuffer* accu = SwapChain__get_accu(chain.get());
  double mean = 0.0;
  for (int i = 0; i < size * size; ++i) {
    ASSERT_EQ(accu->sums[i].weight, 128.0f);
    EXPECT_EQ(accu->alphaSums[i], 128.0f);
    mean += accu->sums[i].g / accu->sums[i].weight;
  }
  mean /= size * size;
  const double expected = rho * intensity / (M_PI * radius * radius) * (1 + rho + rho * rho);
  EXPECT_NEAR(mean, expected, 0.01 * expected);
}

// Inside a closed mirror box only the depth limit ends a camera path; a
// negative limit counts as 0 and ends them at the first hit.
TEST_F(ZELVIN_ISA_SUITE(VPLFrame), NegativeCameraDepthEndsPaths) {
  const float white[3] = {1, 1, 1};
  Owned<Material> mirror(static_cast<Material*>(Mirror__new(white)));
  Owned<Scene> scene(newScene(boxFaces(2.0f), mirror.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  Owned<Camera> camera(newTileCamera());
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(4, 4, 1, nullptr)));
  RecordParams p;
  p.cameraPathDepth = -5;
  Owned<VPL> record(newRecord(p));
  const uint32_t rays = frame(record.get(), camera.get(), scene.get(), chain.get(), 0);
  EXPECT_EQ(rays, 16u * 2u) << "the camera ray and one mirror sample per pixel";
}

TEST_F(ZELVIN_ISA_SUITE(VPLFrame), CropWindowAndOddSizes) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  Owned<Camera> camera(newTileCamera());
  struct Case {
    int width, height;
    vec2f lower, upper;
    int rendered;
  };
  const Case cases[] = {
      {13, 9, {0, 0}, {0, 0}, 13 * 9}, {24, 24, {10, 10}, {20, 20}, 11 * 11}, {24, 24, {3, 4}, {3, 4}, 1}};
  for (const Case& c : cases) {
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(c.width, c.height, 1, nullptr)));
    RecordParams p;
    p.cropLower = c.lower;
    p.cropUpper = c.upper;
    Owned<VPL> record(newRecord(p));
    frame(record.get(), camera.get(), scene.get(), chain.get(), 0);
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    int rendered = 0;
    for (int i = 0; i < c.width * c.height; ++i) rendered += accu->sums[i].weight == 1.0f;
    EXPECT_EQ(rendered, c.rendered) << c.width << "x" << c.height;
  }
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

// A square at z = 0.5 shadows the ground from a point light off to the
// side; the camera looks straight down onto the ground plane.
class ZELVIN_ISA_SUITE(VPLGround) : public ::testing::Test {
protected:
  struct Image {
    std::vector<float> green, alpha;
  };
  Image render(bool groundActive) {
    Owned<Material> matte(newMatte(0.5f));
    const float h = 0.3f;
    const std::vector<Face> occluder = {{{-h, -h, 0.5f}, {h, -h, 0.5f}, {h, h, 0.5f}},
                                        {{-h, -h, 0.5f}, {h, h, 0.5f}, {-h, h, 0.5f}}};
    Owned<Scene> scene(newScene(occluder, matte.get(), {newPointLight(vec3f(2, 0, 2), vec3f(1, 1, 1))}));
    Owned<Camera> camera(newTileCamera());
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(8, 8, 1, nullptr)));
    const float diffuse[3] = {0.5f, 0.5f, 0.5f}, ior = 1.4f, reflection[3] = {0, 0, 0}, shininess = 100.0f;
    Owned<Material> ground(static_cast<Material*>(MatteObject__new(diffuse, &ior, reflection, &shininess)));
    RecordParams p;
    p.groundActive = groundActive;
    p.groundMaterial = ground.get();
    Owned<VPL> record(newRecord(p));
    frame(record.get(), camera.get(), scene.get(), chain.get(), 0);
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    Image image;
    for (int i = 0; i < 64; ++i) {
      image.green.push_back(accu->sums[i].g);
      image.alpha.push_back(accu->alphaSums[i]);
    }
    return image;
  }
  ForceThisBuild build_;
};

TEST_F(ZELVIN_ISA_SUITE(VPLGround), CatchesTheShadowOnly) {
  const Image on = render(true), off = render(false);
  int shadowed = 0, open = 0, objects = 0;
  for (int i = 0; i < 64; ++i) {
    const int x = i % 8;
    if (off.alpha[i] != 0.0f) { // the camera ray hit the square
      EXPECT_EQ(on.alpha[i], off.alpha[i]);
      EXPECT_EQ(on.green[i], off.green[i]) << "the ground never hides geometry";
      ++objects;
      continue;
    }
    EXPECT_EQ(off.green[i], 0.0f) << "without the ground an escaped ray shows the black background";
    if (on.green[i] < 0.0f) {
      ++shadowed;
      EXPECT_GT(on.alpha[i], 0.0f);
      EXPECT_LE(on.alpha[i], 1.0f);
      EXPECT_LT(x, 4) << "the shadow falls away from the light";
    } else {
      ++open;
      EXPECT_EQ(on.green[i], 0.0f) << "an unshadowed ground point adds nothing";
      EXPECT_EQ(on.alpha[i], 0.0f);
    }
  }
  EXPECT_GE(objects, 4);
  EXPECT_GE(shadowed, 2);
  EXPECT_GE(open, 30);
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

class ZELVIN_ISA_SUITE(VPLMultiFrame) : public ::testing::Test {
protected:
  ForceThisBuild build_;
};

// A pixel whose sample count is already above the iteration counter is
// left alone; every other pixel is rendered and counted once.
TEST_F(ZELVIN_ISA_SUITE(VPLMultiFrame), SkipsPixelsAheadAndCountsTheOthers) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  Owned<Camera> main(newTileCamera()), inset(newTileCamera());
  Owned<MultiCamera> multi(MultiCamera__new());
  const float origin[2] = {0, 0}, whole[2] = {8, 8}, corner[2] = {4, 4}, small[2] = {3, 3}, colour[3] = {1, 1, 1};
  const int ids[2] = {0, 1};
  ASSERT_TRUE(MultiCamera__addCamera(multi.get(), origin, whole, &ids[0], colour, main.get()));
  ASSERT_TRUE(MultiCamera__addCamera(multi.get(), corner, small, &ids[1], colour, inset.get()));
  Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(8, 8, 1, nullptr)));
  int32_t* counts = SwapChain__get_sppcounter(chain.get())->counts;
  counts[2 * 8 + 5] = 7;
  Owned<VPL> record(newRecord(RecordParams()));
  record->base.renderFrameMulti(&record->base, multi.get(), scene.get(), nullptr, chain.get(), 0);
  const AccuBuffer* accu = SwapChain__get_accu(chain.get());
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(counts[i], i == 2 * 8 + 5 ? 7 : 1) << i;
    EXPECT_EQ(accu->sums[i].weight, i == 2 * 8 + 5 ? 0.0f : 1.0f) << i;
  }
  EXPECT_EQ(record->base.iteration, 1);
}

// Sample counts whose tables cannot be had: at 1 << 24 the camera table
// asks for more than the address space, at 1 << 25 its sizes overflow.
// Either pass, single or multi-camera, traces and writes nothing and still
// counts.
TEST_F(ZELVIN_ISA_SUITE(VPLMultiFrame), APassWithoutSampleTablesRendersNothing) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(2.0f), matte.get(), {newPointLight(vec3f(0.1f, 0.2f, 0.3f), vec3f(1, 1, 1))}));
  Owned<Camera> camera(newTileCamera());
  Owned<MultiCamera> multi(MultiCamera__new());
  const float origin[2] = {0, 0}, whole[2] = {8, 8}, colour[3] = {1, 1, 1};
  const int id = 0;
  ASSERT_TRUE(MultiCamera__addCamera(multi.get(), origin, whole, &id, colour, camera.get()));
  std::vector<int> counts{1 << 25};
#if !defined(__SANITIZE_ADDRESS__) // which aborts on the oversized request
  if (hugeRequestsAreRefused()) counts.push_back(1 << 24);
#endif
  for (const int spp : counts) {
    RecordParams p;
    p.spp = spp;
    Owned<VPL> record(newRecord(p));
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(8, 8, 1, nullptr)));
    Renderer* base = &record->base;
    EXPECT_EQ(base->renderFrame(base, camera.get(), scene.get(), nullptr, chain.get(), 0), 0u) << spp;
    EXPECT_EQ(base->renderFrameMulti(base, multi.get(), scene.get(), nullptr, chain.get(), 1), 0u) << spp;
    EXPECT_EQ(SwapChain__get_accu(chain.get())->sums[9].weight, 0.0f) << spp;
    EXPECT_EQ(SwapChain__get_sppcounter(chain.get())->counts[9], 0) << spp;
    EXPECT_EQ(record->virtualLightCounts[0], 0) << "no pre-pass ran at " << spp;
    EXPECT_FALSE(record->cameraSampler.ready) << spp;
    EXPECT_EQ(record->base.iteration, 2) << spp;
  }
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END

// Each build's image, called from either build's test: the fixtures are
// made by the build of the source they are in, so each build renders its
// own and only the floats cross.
namespace zelvin {
namespace sse2 {
namespace testing_vpl {
std::vector<float> sphereImageOfThisBuild();
} // namespace testing_vpl
} // namespace sse2
namespace sse41 {
namespace testing_vpl {
std::vector<float> sphereImageOfThisBuild();
} // namespace testing_vpl
} // namespace sse41
} // namespace zelvin

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {

// The accumulated image of a few frames of the closed sphere, every object
// made and rendered by this build.
std::vector<float> sphereImageOfThisBuild() {
  forceKernelLevel(ZELVIN_ISA_LEVEL);
  std::vector<AccuPixel> pixels;
  {
    Owned<Material> matte(newMatte(0.6f));
    Owned<Scene> scene(
        newScene(sphereFaces(3.0f, 16, 32), matte.get(), {newPointLight(vec3f(0.5f, 0, 0), vec3f(1, 1, 1))}));
    Owned<Camera> camera(newTileCamera());
    Owned<SwapChain> chain(static_cast<SwapChain*>(SwapChainRGBFloat32__new(8, 8, 1, nullptr)));
    RecordParams p;
    p.lightPathDepth = 4;
    Owned<VPL> record(newRecord(p));
    for (int f = 0; f < 4; ++f)
      record->base.renderFrame(&record->base, camera.get(), scene.get(), nullptr, chain.get(), f == 0 ? 0 : 1);
    const AccuBuffer* accu = SwapChain__get_accu(chain.get());
    pixels.assign(accu->sums, accu->sums + 64);
  }
  forceKernelLevel(-1);
  std::vector<float> floats(pixels.size() * sizeof(AccuPixel) / sizeof(float));
  std::memcpy(floats.data(), pixels.data(), floats.size() * sizeof(float));
  return floats;
}

namespace {

// Exact IEEE arithmetic only: both builds give the same bits.
TEST(ZELVIN_ISA_SUITE(VPLBuilds), SameImageInBothBuilds) {
  const std::vector<float> sse2 = ::zelvin::sse2::testing_vpl::sphereImageOfThisBuild();
  const std::vector<float> sse41 = ::zelvin::sse41::testing_vpl::sphereImageOfThisBuild();
  ASSERT_EQ(sse2.size(), sse41.size());
  EXPECT_EQ(0, std::memcmp(sse2.data(), sse41.data(), sse2.size() * sizeof(float)));
  EXPECT_GT(sse2[27 * sizeof(AccuPixel) / sizeof(float) + 1], 0.0f); // pixel 27's green sum
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
