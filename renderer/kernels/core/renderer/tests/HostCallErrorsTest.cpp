// Host calls that name something that is not there: each gives a clear
// ZelvinException (no crash, no abort inside Embree) and the device keeps
// rendering afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/exception.h"
#include "kernels/core/renderer/tests/DeviceStage.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;
using zelvin::ZelvinException;
using zelvin::testing_stage::DeviceStage;

struct Refusal {
  std::string text;
  int type = -1;
};

Refusal refusalOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ZelvinException& e) {
    return {e.what(), int(e.type())};
  } catch (const std::exception& e) {
    return {std::string("not a ZelvinException: ") + e.what(), -1};
  }
  return {"nothing thrown", -1};
}

class HostCallErrors : public ::testing::Test {
protected:
  DeviceStage stage;
  Device& d = stage.device();

  void expectRefused(const std::function<void()>& call, const std::string& text, int type) {
    const Refusal r = refusalOf(call);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.type, type);
    EXPECT_TRUE(stage.stillRenders());
  }
};

TEST_F(HostCallErrors, RenderingThroughAnEmptyMultiCamera) {
  Device::__RTMultiCamera* multi = d.rtNewMultiCamera();
  Device::RenderFrameParams params{0, 0, 1};
  expectRefused([&] { d.rtRenderFrame(stage.renderer(), multi, stage.scene(), nullptr, stage.frameBuffer(), params); },
                "multicamera has no camera to render through", zelvin::ERROR_INVALID_PROPERTY);
  d.rtDecRef(multi);
}

TEST_F(HostCallErrors, MappingABufferPastTheSwapChain) {
  Device::__RTFrameBuffer* two = d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, 2, 2, 2, nullptr, nullptr);
  EXPECT_NE(d.rtMapFrameBuffer(two, false, 1), nullptr);
  for (int index : {2, 1000}) {
    SCOPED_TRACE(index);
    expectRefused([&] { d.rtMapFrameBuffer(two, false, index); },
                  "frame buffer index " + std::to_string(index) + " past the swap chain's 2 buffers",
                  zelvin::ERROR_INVALID_PROPERTY);
  }
  d.rtDecRef(two);
}

TEST_F(HostCallErrors, GeometryIdsThatNameNoGeometry) {
  // The stage's flat scene holds geometry 0 only.
  d.rtDisableObject(0, stage.scene());
  d.rtEnableObject(0, stage.scene());
  for (uint32_t id : {1u, 77u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    const std::string text = "no geometry with id " + std::to_string(id) + " in the scene";
    expectRefused([&] { d.rtEnableObject(id, stage.scene()); }, text, zelvin::ERROR_INVALID_PRIMITIVE);
    expectRefused([&] { d.rtDisableObject(id, stage.scene()); }, text, zelvin::ERROR_INVALID_PRIMITIVE);
  }

  Device::__RTScene* placed = d.rtNewScene(zelvin::kind::InstancingScene);
  d.rtSetInt1(placed, zelvin::key::SceneBuildFlags, 0);
  d.rtCommit(placed);
  zelvin::AffineSpace3f identity(zelvin::LinearSpace3f({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 0});
  uint32_t instance = 99;
  d.rtAddInstance(placed, stage.scene(), instance, identity);
  d.rtInstanceTransform(placed, instance, identity);
  expectRefused([&] { d.rtInstanceTransform(placed, instance + 5, identity); },
                "no instance with id " + std::to_string(instance + 5) + " in the scene",
                zelvin::ERROR_INVALID_PRIMITIVE);
  expectRefused([&] { d.rtEnableObject(instance + 5, placed); },
                "no geometry with id " + std::to_string(instance + 5) + " in the scene",
                zelvin::ERROR_INVALID_PRIMITIVE);
  d.rtDisableObject(instance, placed);
  d.rtDecRef(placed);
}

TEST_F(HostCallErrors, PrimitiveIdsPastTheSlotLimit) {
  Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  for (uint32_t id : {1u << 24, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    uint32_t slot = id;
    expectRefused([&] { d.rtSetPrimitive(scene, slot, nullptr); },
                  "primitive id " + std::to_string(id) + " past the limit of 16777215",
                  zelvin::ERROR_INVALID_PRIMITIVE);
  }
  uint32_t last = (1u << 24) - 1;
  d.rtSetPrimitive(scene, last, nullptr); // the largest id still grows the table
  d.rtDecRef(scene);
}

} // namespace
