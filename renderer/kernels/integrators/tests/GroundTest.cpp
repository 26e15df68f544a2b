// The ground plane of both path tracers through the device: a box floats
// over the default ground (a faint diffuse part that catches shadows and
// a mirror) under a uniform environment map; a camera looks down on it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "api/device.h"
#include "host.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

constexpr int kSize = 24;

struct GroundStage {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTScene* scene;
  Device::__RTCamera* camera;
  Device::__RTToneMapper* toneMapper;
  Device::__RTFrameBuffer* frame;

  // unlit: point lights of no intensity after the environment, which
  // change only how the lights share the sampler's slots.
  explicit GroundStage(int unlit = 0) {
    scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    Device::__RTMaterial* matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
    d.rtSetFloat3(matte, zelvin::key::Colour, 0.5f, 0.5f, 0.5f);
    d.rtCommit(matte);
    zelvin_host::QuadMesh top; // a square lid at z = 1 over [-0.5, 0.5]^2, facing up
    top.positions = {-0.5f, -0.5f, 1, 0.5f, -0.5f, 1, 0.5f, 0.5f, 1, -0.5f, 0.5f, 1};
    zelvin_host::QuadMesh bottom = top; // and its underside at z = 0.5
    bottom.positions = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    bottom.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    uint32_t slot = 0;
    auto put = [&](Device::__RTPrimitive* p) {
      uint32_t id = slot++; // an instancing scene writes its own id back
      d.rtSetPrimitive(scene, id, p);
      d.rtDecRef(p);
    };
    for (const auto* m : {&top, &bottom}) {
      Device::__RTShape* shape = zelvin_host::newTriangleMesh(d, *m);
      d.rtCommit(shape);
      put(d.rtNewShapePrimitive(shape, matte, nullptr));
      d.rtDecRef(shape);
    }
    std::vector<float> pixels(16 * 8 * 3, 1.0f);
    Device::__RTImage* image = d.rtNewImage(zelvin::kind::ImageRgbFloat, 16, 8, pixels.data(), true);
    Device::__RTLight* sky = d.rtNewLight(zelvin::kind::HdriLight);
    d.rtSetImage(sky, zelvin::key::EnvironmentImage, image);
    d.rtCommit(sky);
    put(d.rtNewLightPrimitive(sky, nullptr, nullptr));
    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{sky, image, matte}) d.rtDecRef(h);
    for (int i = 0; i < unlit; ++i) {
      Device::__RTLight* point = d.rtNewLight(zelvin::kind::PointLight);
      d.rtSetFloat3(point, zelvin::key::LightPosition, float(i) - 6.0f, 3.0f, 5.0f);
      d.rtSetFloat1(point, zelvin::key::LightIntensity, 0.0f);
      d.rtCommit(point);
      put(d.rtNewLightPrimitive(point, nullptr, nullptr));
      d.rtDecRef(point);
    }
    d.rtCommit(scene);
    camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 1, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, 0, 4);
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 60);
    d.rtCommit(camera);
    toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtCommit(toneMapper);
    frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kSize, kSize, 1, nullptr, nullptr);
  }
  ~GroundStage() {
    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{frame, toneMapper, camera, scene})
      d.rtDecRef(h);
  }
  std::vector<float> render(uint16_t type, int depth, int passes) {
    Device::__RTRenderer* r = d.rtNewRenderer(type);
    d.rtSetInt1(r, 1280, depth);
    d.rtCommit(r);
    Device::RenderFrameParams params{0, 0, passes};
    d.rtRenderFrame(r, camera, scene, toneMapper, frame, params);
    d.rtDecRef(r);
    const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
    std::vector<float> out(rgb, rgb + 3 * kSize * kSize);
    d.rtUnmapFrameBuffer(frame, 0);
    return out;
  }
};

double at(const std::vector<float>& image, int x, int y) {
  const float* p = &image[size_t(3 * (y * kSize + x))];
  return double(p[0] + p[1] + p[2]) / 3;
}

// Depth 100 (clamped to 37 and 38) over the mirror: every level of the
// catcher's recursion on the worker threads' stacks, finite throughout.
TEST(PathTracerGround, CatchesTheShadowAndStaysFiniteAtFullDepth) {
  GroundStage stage;
  for (uint16_t type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer}) {
    const std::vector<float> image = stage.render(type, 100, 16);
    for (float v : image) ASSERT_TRUE(std::isfinite(v)) << std::hex << type;
    // The ground just outside the box's shadow against the lid's edge:
    // the corner pixel sees open ground, the pixel next to the lid's side
    // lies in the shadow under it.
    const double open = at(image, 0, 0), shadowed = at(image, kSize / 2, kSize / 2 + 7);
    EXPECT_LT(shadowed, open) << std::hex << type;
  }
}

double mean(const std::vector<float>& image) {
  double sum = 0;
  for (float v : image) sum += v;
  return sum / double(image.size());
}

// More lights than the sampler's slots: the environment no longer has a
// slot that every ground point traces, yet the ground catches the shadow it
// catches under the environment alone (the 12 added lights give no light).
TEST(PathTracerGround, CatchesTheSameShadowBesideMoreLightsThanSlots) {
  const struct {
    const char* name;
    uint16_t type;
  } tracers[] = {{"mis", zelvin::kind::MisPathTracer},
                 {"path tracer", zelvin::kind::PathTracer},
                 {"fast path tracer", zelvin::kind::FastPathTracer},
                 {"vpl", zelvin::kind::VplRenderer}};
  for (const auto& tracer : tracers) {
    SCOPED_TRACE(tracer.name);
    const uint16_t type = tracer.type;
    GroundStage alone, crowded(12);
    const std::vector<float> expected = alone.render(type, 3, 1024), image = crowded.render(type, 3, 1024);
    const double open = at(expected, 0, 0);
    double caught = 0, shadow = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        caught += open - at(image, x, y);
        shadow += open - at(expected, x, y);
      }
    }
    ASSERT_GT(shadow, 1.0);
    EXPECT_NEAR(caught / shadow, 1.0, 0.05) << mean(image) << " against " << mean(expected);
  }
}

} // namespace
