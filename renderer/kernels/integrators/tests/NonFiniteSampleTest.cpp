// Every tracer's last defence: a sample whose colour is not finite is
// dropped, not accumulated, and counted on the renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/renderer/Renderer.h"
#include "core/renderer/tests/HostCallbacks.h"
#include "core/scene/Scene.h"
#include "core/tests/ThisBuild.h"
#include "integrators/tests/ElementTracerTesting.h"

extern "C" {
// These entries have C linkage, so their symbol names carry no parameter types. A declaration here
// that drifts from its definition still links and then passes wrong arguments, so both must be
// changed together.
void* PathTracer__new(const int* depth, const float* minContribution, const float* epsilon, const int* samples,
                      const int* filter, const bool* groundActive, void* image, void* backplate, void* groundMaterial,
                      const float* cropStart, const float* cropEnd);
void* MisPathTracer__new(const int* depth, const float* minContribution, const float* epsilon, const int* samples,
                         const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,
                         void* image, void* backplate, void* groundMaterial, const float* cropStart,
                         const float* cropEnd);
void* FastPathTracer__new(const int* depth, const float* minContribution, const float* epsilon, const int* samples,
                          const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,
                          void* image, void* backplate, void* groundMaterial, const float* cropStart,
                          const float* cropEnd);
// Takes two depths where the path tracers take one; the arguments after them follow the order of
// the MIS and fast path tracers.
void* VPL__new(const int* firstDepth, const int* secondDepth, const float* minContribution, const float* epsilon,
               const int* samples, const int* filter, const bool* groundActive, const bool* flag50f,
               const bool* flag514, void* image, void* backplate, void* groundMaterial, const float* cropStart,
               const float* cropEnd);
void* TriangleLight__new(const float* a, const float* b, const float* c, const float* L);
void* Matte__new(const float* colour, void* texture, const float* offset, const float* scale, float roughness);
}

ZELVIN_KERNEL_BEGIN
namespace {

using testing_element::Frame;
using testing_frame::newFlatScene;
using testing_frame::Owned;

// The factories take their settings by address, so these are named constants rather than literals.
// At namespace scope they also outlive each call, and the lambdas below can use them without a
// capture. One sample per pixel is what the drop count's upper bound in the first test rests on.
const int kDepth = 3, kSamples = 1, kFilter = 0x2002;
const float kMinContribution = 0.01f, kEpsilon = 1.0f / 262144.0f;
const bool kOff = false;
const float kNoCrop[2] = {0, 0};

// Holds a way to make a tracer rather than a tracer, so each test gets new ones whose drop counts
// owe nothing to another test. The name only labels failures.
struct Tracer {
  const char* name;
  std::function<void*()> make;
};

const Tracer kTracers[] = {
    {"path tracer",
     [] {
       return PathTracer__new(&kDepth, &kMinContribution, &kEpsilon, &kSamples, &kFilter, &kOff, nullptr, nullptr,
                              nullptr, kNoCrop, kNoCrop);
     }},
    {"MIS path tracer",
     [] {
       return MisPathTracer__new(&kDepth, &kMinContribution, &kEpsilon, &kSamples, &kFilter, &kOff, &kOff, &kOff,
                                 nullptr, nullptr, nullptr, kNoCrop, kNoCrop);
     }},
    {"fast path tracer",
     [] {
       return FastPathTracer__new(&kDepth, &kMinContribution, &kEpsilon, &kSamples, &kFilter, &kOff, &kOff, &kOff,
                                  nullptr, nullptr, nullptr, kNoCrop, kNoCrop);
     }},
    {"VPL",
     [] {
       return VPL__new(&kDepth, &kDepth, &kMinContribution, &kEpsilon, &kSamples, &kFilter, &kOff, &kOff, &kOff,
                       nullptr, nullptr, nullptr, kNoCrop, kNoCrop);
     }},
    // The light-sampling element: the lighting element clamps its colour.
    {"element tracer",
     [] {
       // Apart from the mode, this tracer runs on the defaults of Settings; the constants above do
       // not reach it.
       testing_element::Settings s;
       s.mode = ELEMENT_LIGHT_SAMPLING;
       return testing_element::newTracer(s);
     }},
};

// A matte floor under a small triangle light of radiance (red, rest, rest).
struct LitFloor {
  static void* newWhiteMatte() {
    const float white[3] = {0.75f, 0.75f, 0.75f}, offset[2] = {0, 0}, scale[2] = {1, 1};
    return Matte__new(white, nullptr, offset, scale, 0.0f);
  }
  // Member order matters: the scene's initialiser reads matte, so matte must be declared first.
  // Destruction runs in reverse, so the scene's reference goes before the matte's.
  Owned<Material> matte{newWhiteMatte()};
  Owned<Scene> scene{newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), matte.get()}})};
  Owned<Camera> camera{testing_element::newCamera()};
  // The light hangs at z = 0.5 over the floor at z = 0. Red is separate so that one channel can be
  // NaN while the other two stay finite.
  LitFloor(float red, float rest) {
    const float a[3] = {-0.2f, -0.2f, 0.5f}, b[3] = {0.2f, -0.2f, 0.5f}, c[3] = {0, 0.2f, 0.5f};
    const float L[3] = {red, rest, rest};
    Scene__AddLight(scene.get(), static_cast<Light*>(TriangleLight__new(a, b, c, L)));
  }
};

TEST(ZELVIN_ISA_SUITE(NonFiniteSamples), AreDroppedAndCountedByEveryTracer) {
  // A named local, so it lasts until the test ends; an unnamed temporary would be destroyed at the
  // end of this line.
  ForceThisBuild build;
  // A matte floor under a triangle light with a NaN channel: every light
  // sample of the floor is NaN.
  const LitFloor floor(std::nanf(""), 1);
  // The floor is shared by all tracers, while the renderer and the swap chain are new for each, so
  // the count and the pixels checked belong to one tracer and one pass.
  for (const Tracer& t : kTracers) {
    Owned<Renderer> tracer(static_cast<Renderer*>(t.make()));
    Owned<SwapChain> chain(testing_element::newFloatChain(8, 8));
    tracer->renderFrame(tracer.get(), floor.camera.get(), floor.scene.get(), nullptr, chain.get(), 0);
    const Frame f = testing_element::readFrame(chain.get(), 0);
    for (float v : f.rgb) ASSERT_TRUE(std::isfinite(v)) << t.name;
    // Finite pixels alone would also come from a tracer that never sampled the light; a count
    // above zero shows that NaN samples did arise and were dropped.
    EXPECT_GT(tracer->droppedSamples, 0u) << t.name;
    // 8 x 8 pixels at one sample each make 64 samples, so a larger count would mean some sample
    // was counted twice.
    EXPECT_LE(tracer->droppedSamples, 64u) << t.name << ": one sample per pixel";
  }
}

TEST(ZELVIN_ISA_SUITE(NonFiniteSamples), HugeFiniteSamplesAccumulateToFinitePixels) {
  ForceThisBuild build;
  // A triangle light of radiance 3e38 lights the floor's pixels with about
  // 1.6e37 a pass: 32 passes add up past the largest float.
  const LitFloor floor(3e38f, 3e38f);
  for (const Tracer& t : kTracers) {
    Owned<Renderer> tracer(static_cast<Renderer*>(t.make()));
    Owned<SwapChain> chain(testing_element::newFloatChain(8, 8));
    // The largest float is about 3.4e38. At 1.6e37 a pass the plain sum is 3.36e38 after 21 passes
    // and 3.52e38 after 22, so a much shorter loop would not reach the overflow. The mean stays
    // near 1.6e37, which a float holds easily. The first pass gives 0 to start the image and the
    // others 1 to add to it.
    for (int pass = 0; pass < 32; ++pass)
      tracer->renderFrame(tracer.get(), floor.camera.get(), floor.scene.get(), nullptr, chain.get(), pass == 0 ? 0 : 1);
    const Frame f = testing_element::readFrame(chain.get(), 0);
    for (float v : f.rgb) ASSERT_TRUE(std::isfinite(v)) << t.name;
  }
}

} // namespace
ZELVIN_KERNEL_END
