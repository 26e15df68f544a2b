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
  // Stays -1 for an outcome other than a ZelvinException.
  int type = -1;
};

// Turns the outcome of a call into a value, so a failed comparison prints what happened instead.
// The ZelvinException handler stands first to keep its type from being lost to the general one; a
// thrown object that is not a std::exception passes through.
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
  // Bound to the stage's device, so stage has to be declared, and therefore built, first.
  Device& d = stage.device();

  // Compares the whole message, not a part of it, and renders after each refusal to show that the
  // failed call left the device usable.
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
  // Index 1 is the last of the two buffers and must still map, which makes 2 the first index to be
  // refused.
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
  // Switching geometry 0 off and on again shows that a valid id is accepted, and leaves it enabled
  // for the renders that follow.
  d.rtEnableObject(0, stage.scene());
  // 1 is the first id past the only geometry. The largest id must be reported as 4294967295, not
  // treated as -1.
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
  // The ids below are built from what rtAddInstance leaves here, so the test does not depend on
  // how instances are numbered.
  uint32_t instance = 99;
  d.rtAddInstance(placed, stage.scene(), instance, identity);
  d.rtInstanceTransform(placed, instance, identity);
  expectRefused([&] { d.rtInstanceTransform(placed, instance + 5, identity); },
                "no instance with id " + std::to_string(instance + 5) + " in the scene",
                zelvin::ERROR_INVALID_PRIMITIVE);
  // Enabling and disabling take instance ids in an instancing scene, but report an unknown one as
  // a geometry, unlike rtInstanceTransform above.
  expectRefused([&] { d.rtEnableObject(instance + 5, placed); },
                "no geometry with id " + std::to_string(instance + 5) + " in the scene",
                zelvin::ERROR_INVALID_PRIMITIVE);
  d.rtDisableObject(instance, placed);
  d.rtDecRef(placed);
}

// An instancing scene holds flat scenes only: a second instance level (or a
// scene in itself) is refused when placed, and the scene that refused it
// still commits, renders in every tracer and answers picks.
struct NestingCase {
  // Becomes part of the generated test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  bool self; // the target itself, or another instancing scene
};

class InstanceNesting : public HostCallErrors, public ::testing::WithParamInterface<NestingCase> {};

TEST_P(InstanceNesting, IsRefusedAndTheSceneStaysUsable) {
  const zelvin::AffineSpace3f identity(zelvin::LinearSpace3f({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 0});
  const auto instancing = [&] {
    Device::__RTScene* s = d.rtNewScene(zelvin::kind::InstancingScene);
    d.rtSetInt1(s, zelvin::key::SceneBuildFlags, 0);
    d.rtCommit(s);
    return s;
  };
  Device::__RTScene* target = instancing();
  uint32_t placedFlat = 0;
  // Gives the target valid content before the refusal, so the later pick has something to hit.
  d.rtAddInstance(target, stage.scene(), placedFlat, identity);
  // In the self case this is a second name for target and not a new reference, which is why inner
  // is released below only when it is another scene.
  Device::__RTScene* inner = GetParam().self ? target : instancing();
  if (!GetParam().self) {
    uint32_t innerId = 0;
    d.rtAddInstance(inner, stage.scene(), innerId, identity);
  }

  // A marker value: a refused placement must leave the caller's id as it was.
  uint32_t id = 77;
  expectRefused(
      [&] { d.rtAddInstance(target, inner, id, identity); },
      GetParam().self ? "a scene cannot be placed in itself" : "an instancing scene cannot be placed in another scene",
      zelvin::ERROR_INVALID_PRIMITIVE);
  EXPECT_EQ(id, 77u);

  // Committing after the refusal shows that no half-added instance stayed behind to break the
  // build of the scene.
  d.rtCommit(target);
  Device::__RTCamera* camera = stage.pinhole();
  for (uint16_t tracer : {zelvin::kind::PathTracer, zelvin::kind::MisPathTracer, zelvin::kind::FastPathTracer,
                          zelvin::kind::VplRenderer, zelvin::kind::ElementTracer}) {
    SCOPED_TRACE(tracer);
    Device::__RTRenderer* renderer = d.rtNewRenderer(tracer);
    d.rtCommit(renderer);
    Device::RenderFrameParams params{0, 0, 1};
    d.rtRenderFrame(renderer, camera, target, stage.toneMapper(), stage.frameBuffer(), params);
    d.rtDecRef(renderer);
  }
  float hx = 0, hy = 0, hz = 0;
  EXPECT_TRUE(d.rtPick(0.5f, 0.5f, hx, hy, hz, camera, target)); // through the placed flat scene
  d.rtDecRef(camera);
  if (!GetParam().self) d.rtDecRef(inner);
  d.rtDecRef(target);
  EXPECT_TRUE(stage.stillRenders());
}

INSTANTIATE_TEST_SUITE_P(Placing, InstanceNesting,
                         ::testing::Values(NestingCase{"AnotherInstancingScene", false},
                                           NestingCase{"TheSceneItself", true}),
                         [](const ::testing::TestParamInfo<NestingCase>& info) { return info.param.name; });

TEST_F(HostCallErrors, PrimitiveIdsPastTheSlotLimit) {
  Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  // 1 << 24 is 16777216, the first id past the limit; the other value is the largest an id can
  // hold.
  for (uint32_t id : {1u << 24, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    // The call gets a copy, so id keeps the value named in the expected text whatever happens to
    // the argument.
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
