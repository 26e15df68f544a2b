// A path-traced frame of many passes ended from a second thread while it
// runs: the finish request reaches the renderer without the device mutex,
// which the frame holds, and ends the frame after the pass in flight. Run
// under ThreadSanitizer, this also checks the requests and the pass-start
// resets for data races.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <memory>
#include <thread>

#include "api/device.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;

TEST(DeviceFinish, AFrameOfManyPassesEndsWhenAnotherThreadFinishesIt) {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTShape* floor = d.rtNewShape(zelvin::kind::SingleTriangle);
  d.rtSetFloat3(floor, zelvin::key::TriangleCorner0, -2, -2, 0);
  d.rtSetFloat3(floor, zelvin::key::TriangleCorner1, 2, -2, 0);
  d.rtSetFloat3(floor, zelvin::key::TriangleCorner2, 0, 3, 0);
  d.rtCommit(floor);
  Device::__RTMaterial* matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
  d.rtCommit(matte);
  Device::__RTLight* point = d.rtNewLight(zelvin::kind::PointLight);
  d.rtSetFloat3(point, zelvin::key::LightPosition, 0, 0, 2);
  d.rtCommit(point);
  Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  Device::__RTPrimitive* shape = d.rtNewShapePrimitive(floor, matte, nullptr);
  Device::__RTPrimitive* light = d.rtNewLightPrimitive(point, nullptr, nullptr);
  uint32_t id = 0;
  d.rtSetPrimitive(scene, id, shape);
  id = 1;
  d.rtSetPrimitive(scene, id, light);
  d.rtCommit(scene);
  Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 0, 1);
  d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, -3, 2);
  d.rtCommit(camera);
  Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::PathTracer);
  d.rtCommit(renderer);
  Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  d.rtCommit(toneMapper);
  Device::__RTFrameBuffer* frameBuffer = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, 16, 16, 1, nullptr, nullptr);

  constexpr int kPasses = 1 << 30; // far more than the test could wait for
  std::future<void> frame = std::async(std::launch::async, [&] {
    Device::RenderFrameParams params{1, 0, kPasses};
    d.rtRenderFrame(renderer, camera, scene, toneMapper, frameBuffer, params);
  });
  // A request made before the frame starts is cleared by its first pass,
  // so the request is repeated until the frame has ended.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (frame.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the frame did not end";
    d.rtFinishFrame(renderer);
  }
  frame.get();
  EXPECT_LT(d.rtGetLastIterationNumber(renderer), kPasses);

  for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{frameBuffer, toneMapper, renderer, camera,
                                                                          light, shape, scene, point, matte, floor})
    d.rtDecRef(h);
}

} // namespace
