// The pre-pass: light paths in a closed box and what they deposit.

#include <cmath>
#include <cstring>

#include <memory>

#include "core/scene/Scene.h"
#include "lights/PortalLight.h"
#include "integrators/vpl/VPLFrame.h"
#include "integrators/vpl/VPLSampling.h"
#include "integrators/vpl/tests/VPLFixture.h"

extern "C" {
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* HDRILight__new(const float* vx, const float* vy, const float* vz, const float* p, const float* scale, void* image,
                     bool hemisphere);
void Scene__AddPortalLight(void* scene, void* portal, int32_t slot);
}

ZELVIN_KERNEL_BEGIN
namespace testing_vpl {
namespace {

const vec3f kLightPosition(0.1f, 0.2f, 0.3f);

// A closed matte box of half size 2 whose environment light shines in
// through portals just under its ceiling: the portal groups, each of
// triangles of the square [-1, 1]^2 at z = 1.9 (normals down, into the
// box), and the environment lights (uniform images of the radiances).
class PortalBox {
public:
  PortalBox(const std::vector<std::vector<Face>>& portals, const std::vector<float>& radiances)
      : matte_(newMatte(0.5f)) {
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene portalScene = rtcNewScene(device);
    rtcReleaseDevice(device);
    std::vector<uint32_t> slots;
    for (const std::vector<Face>& faces : portals) {
      TriangleMesh* mesh = newMesh(faces);
      vec3f lower, upper;
      slots.push_back(mesh->base.add(portalScene, &mesh->base, lower, upper));
      portals_.push_back(std::make_unique<Owned<PortalLight>>(PortalLight__New(&mesh->base)));
    }
    rtcCommitScene(portalScene);
    std::vector<Light*> lights;
    for (float radiance : radiances) {
      std::vector<vec3f> texels(8 * 4, vec3f(radiance));
      void* image = Image3f__new(8, 4, texels.data(), true);
      const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, origin[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
      lights.push_back(static_cast<Light*>(HDRILight__new(x, y, z, origin, scale, image, false)));
    }
    scene_ = std::make_unique<Owned<Scene>>(
        newScene(boxFaces(2.0f), std::vector<Material*>(12, matte_.get()), lights, portalScene));
    rtcReleaseScene(portalScene);
    for (size_t k = 0; k < slots.size(); ++k) Scene__AddPortalLight(scene(), portals_[k]->get(), int32_t(slots[k]));
  }
  ~PortalBox() { scene_.reset(); } // before the portals it points to
  Scene* scene() const { return scene_->get(); }

  // The square's two triangles.
  static std::vector<Face> square() {
    const float z = 1.9f;
    return {{{-1, -1, z}, {1, 1, z}, {1, -1, z}}, {{-1, -1, z}, {-1, 1, z}, {1, 1, z}}};
  }

private:
  Owned<Material> matte_;
  std::vector<std::unique_ptr<Owned<PortalLight>>> portals_;
  std::unique_ptr<Owned<Scene>> scene_;
};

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
  Owned<Scene> scene(
      newScene(boxFaces(1.0f), matte.get(), {newPointLight(kLightPosition, vec3f(intensity, intensity, intensity))}));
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
    for (int s = 0; s < kVplSlots; ++s) record->virtualLightCounts[s] = 9; // a previous pre-pass
    prepass(record.get(), scene.get());
    for (int s = 0; s < kVplSlots; ++s) ASSERT_EQ(record->virtualLightCounts[s], 0) << c.what;
  }
}

// A light outside an open floor: paths that miss it deposit nothing.
TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), EscapedPathsKeepWhatTheyDeposited) {
  std::vector<Face> floor = {boxFaces(1.0f)[0], boxFaces(1.0f)[1]}; // z = -1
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
  const float colour[3] = {0.9f, 0.9f, 0.9f}, specular[3] = {0.9f, 0.9f, 0.9f}, offset[2] = {0, 0}, scale[2] = {1, 1};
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

// The flux through a portal of area A under a uniform environment of
// radiance L is pi L A; each path's first deposit on the albedo-rho walls
// carries rho / (2 pi) of it. Splitting the portal in two, or the light in
// 14 of a 14th of the radiance each, must not change what the paths carry.
TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), PortalPowerDoesNotDependOnHowPortalsOrLightsAreSplit) {
  const std::vector<Face> square = PortalBox::square();
  struct Case {
    const char* what;
    std::vector<std::vector<Face>> portals;
    std::vector<float> radiances;
  };
  const Case cases[] = {{"one portal", {square}, {1.0f}},
                        {"two portals", {{square[0]}, {square[1]}}, {1.0f}},
                        {"14 lights", {square}, std::vector<float>(14, 1.0f / 14.0f)}};
  const double expected = M_PI * 1.0 * 4.0 * 0.5 / (2.0 * M_PI);
  double means[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    PortalBox box(cases[c].portals, cases[c].radiances);
    ASSERT_EQ(box.scene()->numPortals, int32_t(cases[c].portals.size()));
    Owned<VPL> record(recordOfDepth(1));
    prepass(record.get(), box.scene());
    double sum = 0;
    int deposits = 0;
    for (int s = 0; s < kVplSlots; ++s) {
      deposits += record->virtualLightCounts[s];
      if (record->virtualLightCounts[s] > 0) sum += record->virtualLights[s][0].power.y;
    }
    means[c] = sum / kVplSlots;
    // A path whose 8 direction proposals all lie behind the portal (one in
    // 2^8 under a uniform sky) is black and ends; all others hit the box.
    EXPECT_GE(deposits, kVplSlots - 4) << cases[c].what;
    EXPECT_NEAR(means[c], expected, 0.05 * expected) << cases[c].what;
  }
  EXPECT_NEAR(means[1], means[0], 1e-4 * means[0]);
  EXPECT_NEAR(means[2], means[0], 1e-4 * means[0]);
}

TEST_F(ZELVIN_ISA_SUITE(VPLPrepass), SameSetsGiveTheSameLights) {
  Owned<Material> matte(newMatte(0.5f));
  Owned<Scene> scene(newScene(boxFaces(1.0f), matte.get(), {newPointLight(kLightPosition, vec3f(1, 1, 1))}));
  Owned<VPL> a(recordOfDepth(4)), b(recordOfDepth(4));
  prepass(a.get(), scene.get());
  prepass(b.get(), scene.get());
  prepass(b.get(), scene.get()); // a second pre-pass replaces the first
  EXPECT_EQ(0, std::memcmp(a->virtualLightCounts, b->virtualLightCounts, sizeof(a->virtualLightCounts)));
  EXPECT_EQ(0, std::memcmp(a->virtualLights, b->virtualLights, sizeof(a->virtualLights)));
}

} // namespace
} // namespace testing_vpl
ZELVIN_KERNEL_END
