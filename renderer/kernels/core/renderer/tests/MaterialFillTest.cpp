/*
 * Checks how renderer_fill_materials turns a packet of four ray hits into shaded records. Lanes
 * that share a geometry and a sub-material are shaded in one call, each call takes the next record
 * of the scratch pad, and the lanes it covers receive that record's index. A recording material
 * logs what each shade call was given, and the tests compare the log, the running count and the
 * indices. Hits on placed scenes go through the host's look-up, a global pointer that the instance
 * tests set before the fill and clear afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/renderer/MaterialFill.h"
#include "core/renderer/tests/HostCallbacks.h"
#include "core/renderer/tests/SceneFixture.h"
#include "core/scene/DynamicScene.h"
#include "materials/Material.h"

extern "C" void* DynamicScene__new(void* handle, RTCScene scene, RTCScene portalScene, const void* name);

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::newFlatScene;
using testing_frame::Owned;

struct ShadeCall {
  const void* material;
  int subMaterial;
  int lanes; // movemask
  const CompositedBRDF* brdf;
};

// A material kind that records its shade calls and derives sub-material
// ids from the lane's medium (eta 2 gives id 1).
struct RecordingMaterial {
  // Must stay the first member, because recordShade casts the Material pointer back to this
  // struct.
  Material base;
  std::vector<ShadeCall>* calls;
};

void recordShade(const Material* m, const RTCRay&, const DifferentialGeometry&, int32_t subMaterial,
                 CompositedBRDF& brdf, const vbool& active) {
  EXPECT_EQ(brdf.numBrdfs, 0u) << "cleared before shade";
  reinterpret_cast<const RecordingMaterial*>(m)->calls->push_back({m, subMaterial, movemask(active), &brdf});
  // Leaves the record marked as used. The cases of one test share a pad, so the check above fails
  // from the second case on if the fill does not clear a record before reusing it.
  brdf.numBrdfs = 1;
}

vint subMaterialOfMedium(const Material*, const DifferentialGeometry&, const vMedium& medium, const vbool&) {
  return select(medium.eta == vfloat(2.0f), vint(1), vint(0));
}

RecordingMaterial* newMaterial(std::vector<ShadeCall>* calls) {
  RecordingMaterial* m = kernelNew<RecordingMaterial>();
  Material__Constructor(&m->base, &Material__Destructor, &recordShade, &subMaterialOfMedium, nullptr, nullptr);
  m->calls = calls;
  return m;
}

class ZELVIN_ISA_SUITE(MaterialFill) : public ::testing::Test {
protected:
  ForceThisBuild build;
  std::vector<ShadeCall> calls;
  Owned<RecordingMaterial> red{newMaterial(&calls)}, blue{newMaterial(&calls)};
  std::unique_ptr<ScratchPad> pad{new ScratchPad()};
  std::unique_ptr<LightPath> path{new LightPath()};
  DifferentialGeometry dg{};

  Material* material(RecordingMaterial* m) { return &m->base; }
  void hits(vint geomID, vint instID, vfloat eta = vfloat(1.0f)) {
    path->ray.geomID = geomID;
    path->ray.instID = instID;
    path->medium.eta = eta;
  }
};

TEST_F(ZELVIN_ISA_SUITE(MaterialFill), OneRecordPerGeometryAndSubMaterial) {
  Owned<Scene> scene(newFlatScene({{vec3f(0, 0, 0), vec3f(1, 0, 0), vec3f(0, 1, 0), material(red.get())},
                                   {vec3f(0, 0, 0), vec3f(1, 0, 0), vec3f(0, 1, 0), material(blue.get())},
                                   {vec3f(0, 0, 0), vec3f(1, 0, 0), vec3f(0, 1, 0), nullptr}}));
  struct Case {
    const char* name;
    vint geomID;
    vfloat eta;
    vbool active;
    std::vector<ShadeCall> expected; // brdf as a pad index
    vint padIndex;
  };
  // The pad's address is not known to the table, so an expected record is stored as its index
  // dressed up as a pointer and turned back into an index when compared.
  auto at = [](int i) { return reinterpret_cast<const CompositedBRDF*>(intptr_t(i)); };
  // Bit i of lanes stands for lane i. Geometries 1, 0, 1, 0 give blue the mask 0x5 and red 0xa,
  // and blue comes first because lane 0 hit it. Etas 1, 2, 2, 1 split a single geometry into 0x9
  // and 0x6 in the same way. The last case has a miss, a geometry without a material, an id past
  // the three geometries and an inactive lane, so nothing is shaded.
  const Case cases[] = {
      {"coherent", vint(0), vfloat(1.0f), vbool(true), {{red.get(), 0, 0xf, at(0)}}, vint(0)},
      {"two_geometries_lowest_lane_first",
       vint(1, 0, 1, 0),
       vfloat(1.0f),
       vbool(true),
       {{blue.get(), 0, 0x5, at(0)}, {red.get(), 0, 0xa, at(1)}},
       vint(0, 1, 0, 1)},
      {"sub_materials",
       vint(0),
       vfloat(1.0f, 2.0f, 2.0f, 1.0f),
       vbool(true),
       {{red.get(), 0, 0x9, at(0)}, {red.get(), 1, 0x6, at(1)}},
       vint(0, 1, 1, 0)},
      {"misses_no_material_and_inactive_keep_index",
       vint(-1, 2, 7, 1),
       vfloat(1.0f),
       vbool(true, true, true, false),
       {},
       vint(-9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    hits(c.geomID, vint(-1), c.eta);
    // A value the fill would not produce, so lanes it leaves alone can be told from those given
    // record 0.
    vint padIndex(-9);
    int32_t count = 0;
    renderer_fill_materials(pad.get(), scene.get(), *path, dg, padIndex, count, c.active);
    ASSERT_EQ(calls.size(), c.expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].material, c.expected[i].material);
      EXPECT_EQ(calls[i].subMaterial, c.expected[i].subMaterial);
      EXPECT_EQ(calls[i].lanes, c.expected[i].lanes);
      EXPECT_EQ(calls[i].brdf, &pad->compositedBRDFs[intptr_t(c.expected[i].brdf)]);
    }
    EXPECT_EQ(count, int32_t(c.expected.size()));
    EXPECT_TRUE(all(padIndex == c.padIndex));
  }
}

int gLookUps = 0;
void* countLookUp(void*, int, int) {
  ++gLookUps;
  return nullptr;
}

// A flat scene places no scenes: an instID left over in a lane is not
// looked up (the scene's record is no dynamic scene's), the hit is shaded
// as the flat scene's own geometry.
TEST_F(ZELVIN_ISA_SUITE(MaterialFill), AFlatSceneNeverLooksUpInstances) {
  Owned<Scene> scene(newFlatScene({{vec3f(0, 0, 0), vec3f(1, 0, 0), vec3f(0, 1, 0), material(red.get())}}));
  gLookUps = 0;
  testing_host::lookUp = &countLookUp;
  // The leftover ids differ between lanes, yet all four must end up in one shade call with mask
  // 0xf.
  hits(vint(0), vint(0, 7, -1, 0));
  vint padIndex(-9);
  int32_t count = 0;
  renderer_fill_materials(pad.get(), scene.get(), *path, dg, padIndex, count, vbool(true));
  // Cleared before the checks, since a failing ASSERT leaves the test at once and the pointer is
  // shared by the whole program.
  testing_host::lookUp = nullptr;
  EXPECT_EQ(gLookUps, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].material, red.get());
  EXPECT_EQ(calls[0].lanes, 0xf);
  EXPECT_TRUE(all(padIndex == vint(0)));
}

// The look-up is a plain function pointer and cannot capture the test's scene, so the scene is
// passed through this global. It is borrowed: the test's Owned keeps the scene alive during the
// fill.
Scene* gChild = nullptr;
void* childForInstance3(void*, int kind, int id) { return kind == 0 && id == 3 ? gChild : nullptr; }

TEST_F(ZELVIN_ISA_SUITE(MaterialFill), InstancedHitsResolveThroughThePlacedScene) {
  Owned<Scene> child(newFlatScene({{vec3f(0, 0, 0), vec3f(1, 0, 0), vec3f(0, 1, 0), material(blue.get())}}));
  RTCDevice device = rtcNewDevice(nullptr);
  RTCScene top = rtcNewScene(device);
  // The look-up used here ignores its handle, so the address of calls serves as an arbitrary one.
  Owned<Scene> scene(DynamicScene__new(&calls, top, nullptr, nullptr));
  gChild = child.get();
  testing_host::lookUp = &childForInstance3;

  // Lanes 0 and 2 hit geometry 0 of the scene placed as instance 3; lane 1
  // an instance the host does not know; lane 3 the top scene's geometry 0,
  // which the host has no record of either.
  hits(vint(0), vint(3, 5, 3, -1));
  vint padIndex(-9);
  // Starting at 2 shows that the fill continues the caller's numbering: the one shade call takes
  // record 2 and the count ends at 3.
  int32_t count = 2; // the caller's running index
  renderer_fill_materials(pad.get(), scene.get(), *path, dg, padIndex, count, vbool(true));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].material, blue.get());
  EXPECT_EQ(calls[0].lanes, 0x5);
  EXPECT_EQ(calls[0].brdf, &pad->compositedBRDFs[2]);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(all(padIndex == vint(2, -9, 2, -9)));

  testing_host::lookUp = nullptr;
  rtcReleaseScene(top);
  rtcReleaseDevice(device);
}

} // namespace
ZELVIN_KERNEL_END
