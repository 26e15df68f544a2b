// The element tracer's multi-camera pass: viewports, their edges and
// overlaps, and the per-pixel sample counts.

#include <gtest/gtest.h>

#include "cameras/MultiCamera.h"
#include "integrators/tests/ElementTracerTesting.h"

extern "C" void* MultiCamera__new();
// Position and size are read as float arrays. The fixture passes the address of a vec2f's x, which
// relies on y following directly after it.
extern "C" bool MultiCamera__addCamera(void* object, const float* position, const float* size, const int* id,
                                       const float* colour, void* camera);
extern "C" void MultiCamera__setFirstCameraSize(void* object, const int* width, const int* height);

ZELVIN_KERNEL_BEGIN
namespace {

using namespace testing_element;
using testing_frame::newFlatScene;

// Rays far to the side of every scene: its pixels miss.
void BlindCamera__rayWithSize(Camera* self, RTCRay& ray, const vvec2f& rcpSize, const vvec2f& pixel,
                              const vvec2f& jitter, const vvec2f& lens, const vbool& active) {
  OrthoCamera__rayWithSize(self, ray, rcpSize, pixel, jitter, lens, active);
  // Only active lanes are moved. The triangle of the fixture ends at x = 10, so an origin shifted
  // by 100 passes it by.
  maskedAssign(active, ray.org.x, ray.org.x + vfloat(100.0f));
}

// Differs from an ordinary camera in this one function pointer, so a pixel's coverage tells which
// camera rendered it: 0 for blind, 1 for seeing.
Camera* newBlindCamera() {
  Camera* camera = newCamera();
  camera->ray_with_size = &BlindCamera__rayWithSize;
  return camera;
}

class ZELVIN_ISA_SUITE(ElementTracerMulti) : public ::testing::Test {
protected:
  ForceThisBuild build;
  // Large enough to fill the view, so every pixel of an ordinary camera hits.
  Owned<Scene> cover{newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), nullptr}})};
  Owned<MultiCamera> multi{MultiCamera__new()};
  Owned<SwapChain> chain{newFloatChain(16, 8)};
  Owned<ElementTracer> tracer{newTracer(coverageSettings())};

  static Settings coverageSettings() {
    Settings s;
    s.mode = ELEMENT_COVERAGE;
    return s;
  }
  void add(Camera* camera, vec2f position, vec2f size) {
    // Taken before the camera is added, so ids run 0, 1, 2 in the order of the calls.
    const int id = multi->count;
    const float colour[3] = {1, 1, 1};
    ASSERT_TRUE(MultiCamera__addCamera(multi.get(), &position.x, &size.x, &id, colour, camera));
  }
  Frame pass(int accumulate) {
    const uint32_t rays =
        tracer->base.renderFrameMulti(&tracer->base, multi.get(), cover.get(), nullptr, chain.get(), accumulate);
    return readFrame(chain.get(), rays);
  }
};

// Camera 0 spans the whole frame but gives way wherever a later viewport claims a pixel. Among the
// later ones the lowest index wins.
TEST_F(ZELVIN_ISA_SUITE(ElementTracerMulti), ViewportsClaimTheirEdgesAndTheLowestWins) {
  Owned<Camera> main(newCamera()), blind(newBlindCamera()), seeing(newCamera()), empty(newBlindCamera());
  add(main.get(), vec2f(0, 0), vec2f(16, 8));
  add(blind.get(), vec2f(4, 2), vec2f(4, 3));  // columns 4 to 8, rows 2 to 5
  add(seeing.get(), vec2f(6, 2), vec2f(4, 3)); // under camera 1 up to column 8
  // Far edges are inclusive, so a width of 0 at x = 12 could still claim column 12. The case (12,
  // 3) expects camera 0 there.
  add(empty.get(), vec2f(12, 0), vec2f(0, 8)); // claims nothing
  const Frame f = pass(0);
  // Overlapping viewports cost nothing extra: each pixel is traced for one camera only.
  EXPECT_EQ(f.rays, 16u * 8u);
  struct Case {
    int x, y;
    float expected;
  };
  // Pixel (8, 3) lies in cameras 1 and 2 and goes to blind camera 1. Pixel (8, 6) is one row below
  // both and falls back to camera 0.
  for (const Case c : {Case{3, 3, 1}, Case{4, 3, 0}, Case{8, 3, 0}, Case{8, 5, 0}, Case{8, 6, 1}, Case{4, 1, 1},
                       Case{9, 3, 1}, Case{10, 5, 1}, Case{12, 3, 1}})
    EXPECT_EQ(f.at(c.x, c.y)[0], c.expected) << c.x << ", " << c.y;
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracerMulti), PixelsAheadOfTheIterationWait) {
  Owned<Camera> main(newCamera());
  add(main.get(), vec2f(0, 0), vec2f(16, 8));
  pass(0);
  int32_t* counts = SwapChain__get_sppcounter(chain.get())->counts;
  EXPECT_EQ(counts[0], 1);
  // At iteration 5: a pixel sampled 5 times renders, one sampled 6 times waits.
  tracer->base.iteration = 5;
  counts[0] = 5;
  counts[1] = 6;
  AccuBuffer* accu = SwapChain__get_accu(chain.get());
  const float weightBefore = accu->sums[1].weight;
  const Frame f = pass(1);
  // The other pixels have a count of 1, which is not ahead of iteration 5, so only pixel 1 is left
  // out.
  EXPECT_EQ(f.rays, 16u * 8u - 1u);
  EXPECT_EQ(counts[0], 6);
  EXPECT_EQ(counts[1], 6);
  EXPECT_EQ(accu->sums[1].weight, weightBefore);
  // One sample from the first pass and one from this pass. Setting the count to 5 by hand did not
  // touch the sums.
  EXPECT_EQ(accu->sums[0].weight, 2.0f);
}

TEST_F(ZELVIN_ISA_SUITE(ElementTracerMulti), NoCameraRendersNothing) {
  const Frame f = pass(0);
  EXPECT_EQ(f.rays, 0u);
  // The iteration advances even though no pixel was rendered.
  EXPECT_EQ(tracer->base.iteration, 1);
}

} // namespace
ZELVIN_KERNEL_END
