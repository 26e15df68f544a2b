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

  GroundStage() {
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
    for (const auto* m : {&top, &bottom}) {
      Device::__RTShape* shape = zelvin_host::newTriangleMesh(d, *m);
      d.rtCommit(shape);
      Device::__RTPrimitive* p = d.rtNewShapePrimitive(shape, matte, nullptr);
      uint32_t id = slot++;
      d.rtSetPrimitive(scene, id, p);
      d.rtDecRef(p);
      d.rtDecRef(shape);
    }
    std::vector<float> pixels(16 * 8 * 3, 1.0f);
    Device::__RTImage* image = d.rtNewImage(zelvin::kind::ImageRgbFloat, 16, 8, pixels.data(), true);
    Device::__RTLight* sky = d.rtNewLight(zelvin::kind::HdriLight);
    d.rtSetImage(sky, zelvin::key::EnvironmentImage, image);
    d.rtCommit(sky);
    Device::__RTPrimitive* lp = d.rtNewLightPrimitive(sky, nullptr, nullptr);
    uint32_t id = slot++;
    d.rtSetPrimitive(scene, id, lp);
    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{lp, sky, image, matte}) d.rtDecRef(h);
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

} // namespace
