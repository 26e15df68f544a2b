// The pre-pass: light paths in a closed box and what they deposit.

#include <cmath>
#include <cstring>

#include "core/scene/Scene.h"
#include "integrators/vpl/VPLFrame.h"
#include "integrators/vpl/VPLSampling.h"
#include "integrators/vpl/tests/VPLFixture.h"

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

const vec3f kLightPosition(0.1f, 0.2f, 0.3f);

class ZELVIN_ISA_SUITE(VPLPrepass) : public ::testing::Test {
 protected:
  // Set-up and one pre-pass, as the first frame of a run does them.
  static void prepass(VPL* record, Scene* scene) {
    VPL__initSampler(record, scene);
    PrecomputedSampler__prepareSamples(&record->lightSampler, 0, 2);
    VPL_runPrepass(record, scene);
  }
  static VPL* recordOfDepth(int depth) {
    RecordParams p;
    p.lightPathDepth = depth;
    return newRecord(p);
  }
  ForceThisBuild build_;
};

// Inside a closed Lambertian box every path deposits at each of its L hits,
// and the power it carries drops by the albedo per bounce: 2 pi times a
// slot's power sum is 4 pi I (rho + ... + rho^L) whatever the paths.
TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), ClosedBoxSlotsCarryTheLightsPower) {
  const float rho = 0.5f, intensity = 2.0f;
  Owned<Material> matte(newMatte(rho));
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(),
                              {newPointLight(kLightPosition, vec3f(intensity, intensity, intensity))}));
  for (int depth : {1, 3, 7}) {
    Owned<VPL> record(recordOfDepth(depth));
    prepass(record.get(), scene.get());
    double expected = 0.0;
    for (int k = 1; k <= depth; ++k) expected += 4.0 * M_PI * intensity * std::pow(double(rho), k);
    for (int s = 0; s < kVplSlots; ++s) {
      ASSERT_EQ(record->virtualLightCounts[s], depth) << s;
      double sum = 0.0;
      for (int v = 0; v < depth; ++v) sum += record->virtualLights[s][v].power.y;
      EXPECT_NEAR(sum * 2.0 * M_PI, expected, 1e-4 * expected) << "slot " << s << " depth " << depth;
      const VirtualLight& first = record->virtualLights[s][0];
      EXPECT_GT(dot(first.normal, kLightPosition - first.position), 0.0f) << "faces the light";
      EXPECT_NEAR(length(first.normal), 1.0f, 1e-5f);
      EXPECT_GT(first.shortening, 0.0f);
      EXPECT_EQ(first.clampWeight, 0.3f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), PathsThatCannotStartLeaveTheSlotsEmpty) {
  Owned<Material> matte(newMatte(0.5f));
  struct Case {
    const char* what;
    std::vector<Light*> lights;
    int depth;
  };
  const vec3f white(1, 1, 1), black(0, 0, 0);
  Case cases[] = {{"no lights", {}, 3},
                  {"black lights", {newPointLight(kLightPosition, black), newPointLight(kLightPosition, black)}, 3},
                  {"depth 0", {newPointLight(kLightPosition, white)}, 0},
                  {"negative depth", {newPointLight(kLightPosition, white)}, -2}};
  for (Case& c : cases) {
    Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), c.lights));
    Owned<VPL> record(recordOfDepth(c.depth));
    for (int s = 0; s < kVplSlots; ++s) record->virtualLightCounts[s] = 9;  // a previous pre-pass
    prepass(record.get(), scene.get());
    for (int s = 0; s < kVplSlots; ++s) ASSERT_EQ(record->virtualLightCounts[s], 0) << c.what;
  }
}

// A light outside an open floor: paths that miss it deposit nothing.
TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), EscapedPathsKeepWhatTheyDeposited) {
  std::vector<Face> floor = {boxFaces(1.0f)[0], boxFaces(1.0f)[1]};  // z = -1
  Owned<Material> matte(newMatte(0.8f));
  Owned<Scene> scene(newScene(floor, matte.get(), {newPointLight(vec3f(0, 0, 0), vec3f(1, 1, 1))}));
  Owned<VPL> record(recordOfDepth(5));
  prepass(record.get(), scene.get());
  int empty = 0, one = 0;
  for (int s = 0; s < kVplSlots; ++s) {
    const int n = record->virtualLightCounts[s];
    ASSERT_LE(n, 1) << "a floor cannot be hit twice";
    (n == 0 ? empty : one) += 1;
    if (n == 1) {
      const VirtualLight& v = record->virtualLights[s][0];
      EXPECT_NEAR(v.position.z, -1.0f, 1e-5f);
      EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);
      // The full light power 4 pi over 2 pi, times the albedo.
      EXPECT_NEAR(v.power.x, 0.8f * 2.0f, 1e-4f);
    }
  }
  EXPECT_GT(empty, 64);
  EXPECT_GT(one, 16);
}

// Two rough lobes per hit at depth 61 would deposit 122 lights: the slot
// takes 64 and the path ends.
TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), SlotsTakeAtMost64) {
  const float colour[3] = {0.9f, 0.9f, 0.9f}, specular[3] = {0.9f, 0.9f, 0.9f}, offset[2] = {0, 0},
              scale[2] = {1, 1};
  Owned<Material> plastic(static_cast<Material*>(
      Plastic__new(colour, nullptr, offset, scale, specular, 1.5f, 1.0f, nullptr, offset, scale)));
  Owned<Scene> scene(newScene(boxFaces(1.0f), plastic.get(), {newPointLight(kLightPosition, vec3f(1, 1, 1))}));
  Owned<VPL> record(recordOfDepth(61));
  prepass(record.get(), scene.get());
  int full = 0;
  for (int s = 0; s < kVplSlots; ++s) {
    ASSERT_LE(record->virtualLightCounts[s], 64);
    full += record->virtualLightCounts[s] == 64;
  }
  EXPECT_GT(full, 0);
}

TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), SameSetsGiveTheSameLights) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), {newPointLight(kLightPosition, vec3f(1, 1, 1))}));
  Owned<VPL> a(recordOfDepth(4)), b(recordOfDepth(4));
  prepass(a.get(), scene.get());
  prepass(b.get(), scene.get());
  prepass(b.get(), scene.get());  // a second pre-pass replaces the first
  EXPECT_EQ(0, std::memcmp(a->virtualLightCounts, b->virtualLightCounts, sizeof(a->virtualLightCounts)));
  EXPECT_EQ(0, std::memcmp(a->virtualLights, b->virtualLights, sizeof(a->virtualLights)));
}

}  // namespace
}  // namespace testing_vpl
ZELVIN_KERNEL_END
