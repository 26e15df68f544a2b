/*
 * Tests how scenes take primitives, portals and material changes, with fake kernel entries
 * standing in so that identities, counts and recorded calls can be checked. The fixture installs
 * the fakes, and its helpers make committed objects and pass their references on. The flat-scene
 * tests go from filled slots through a commit to the recorded FlatScene__new call. The instancing
 * tests set primitives directly and look them up by the ids they get back. The instance fakes
 * share static fields, which the material test fills before it changes a material.
 */
#include "api/tests/device_fixture.h"

#include "api/render_gate.h"
#include "api/scene_handle.h"
#include "zelvin/keys.h"

namespace zelvin {
namespace testing {
namespace {

class SceneTest : public DeviceTest {
protected:
  void SetUp() override {
    // The base fixture is set up first, so the entries installed below are laid over whatever it
    // prepared and not the other way round.
    DeviceTest::SetUp();
    install<&KernelTable::PointLight__new>([](const float*, const float*) { return newFakeObject("point"); });
    install<&KernelTable::Matte__new>(
        [](const float*, void*, const float*, const float*, float) { return newFakeObject("matte"); });
    install<&KernelTable::Emitter__Create>([] { return newFakeObject("emitter"); });
    install<&KernelTable::Emitter__Update>([](void*, const float*, float, float, void*, const float*, const float*) {});
    install<&KernelTable::Emitter_GetLight>([](void*) { return lastEmitterLight; });
    const auto noMap = [](void*, void*, const float*, const float*) {};
    install<&KernelTable::Material__SetOpacityMap>(noMap);
    install<&KernelTable::Material__SetBumpMap>([](void*, void*, const float*, const float*, float) {});
    install<&KernelTable::Material__SetNormalMap>([](void*, void*, const float*, const float*, float) {});
    install<&KernelTable::Material__SetLightDepthCap>([](void*, bool) {});
    install<&KernelTable::Instance_getShape>([](void*) { return instanceShape; });
    install<&KernelTable::Instance_getMaterial>([](void*) { return instanceMaterial; });
    install<&KernelTable::Instance_getLight>([](void*) { return instanceLight; });
    // Writes the three fields that the getter fakes above read, so an update shows in the next
    // look-up. One set of fields serves every instance, so a test that relies on them should keep
    // a single instance in play.
    install<&KernelTable::Instance__update>([](void*, void* shape, void* material, void* light) {
      instanceShape = shape, instanceMaterial = material, instanceLight = light;
    });
  }

  // Sets the build flags at once, because a scene without them refuses its commit. The value 0
  // counts as set.
  D::__RTScene* newScene(uint16_t type) {
    D::__RTScene* scene = device->rtNewScene(type);
    device->rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    return scene;
  }
  // The caller owns the returned reference and must hand it to put or release it. The shape is
  // committed before a primitive is made from it, and a null material is allowed.
  D::__RTPrimitive* mesh(D::__RTMaterial* material = nullptr) {
    D::__RTShape* shape = device->rtNewShape(zelvin::kind::TriangleMesh);
    device->rtCommit(shape);
    D::__RTPrimitive* p = device->rtNewShapePrimitive(shape, material, nullptr);
    device->rtDecRef(shape); // the primitive keeps the mesh
    return p;
  }
  D::__RTPrimitive* pointLight() {
    D::__RTLight* light = device->rtNewLight(zelvin::kind::PointLight);
    device->rtCommit(light);
    D::__RTPrimitive* p = device->rtNewLightPrimitive(light, nullptr, nullptr);
    device->rtDecRef(light);
    return p;
  }
  D::__RTMaterial* material(uint16_t type) {
    D::__RTMaterial* m = device->rtNewMaterial(type);
    device->rtCommit(m);
    return m;
  }
  // Uses up the caller's reference, so the primitive must not be released again afterwards. The
  // instancing tests call rtSetPrimitive themselves, since they need the id it writes back.
  void put(D::__RTScene* scene, uint32_t slot, D::__RTPrimitive* p) {
    device->rtSetPrimitive(scene, slot, p);
    device->rtDecRef(p); // the flat scene keeps its primitives
  }

  // Static because the fakes are lambdas without captures and have no fixture object to reach.
  static void* instanceShape;
  static void* instanceMaterial;
  static void* instanceLight;
  static void* lastEmitterLight;
};

void* SceneTest::instanceShape = nullptr;
void* SceneTest::instanceMaterial = nullptr;
void* SceneTest::instanceLight = nullptr;
void* SceneTest::lastEmitterLight = nullptr;

TEST_F(SceneTest, FlatSlotsMustAddTheirGeometryIdInOrder) {
  D::__RTScene* gap = newScene(kind::FlatScene);
  put(gap, 0, mesh());
  put(gap, 1, mesh());
  // The third mesh gets the next geometry id, 2, which differs from its slot, 3.
  put(gap, 3, mesh());
  EXPECT_EQ(thrownText([&] { device->rtCommit(gap); }), "ID does not match");
  EXPECT_FALSE(inside<SceneHandle>(gap)->kernelScene());

  D::__RTScene* lightFirst = newScene(kind::FlatScene);
  // A light takes no geometry id, so the mesh in slot 1 gets id 0 and the commit fails.
  put(lightFirst, 0, pointLight());
  put(lightFirst, 1, mesh());
  EXPECT_EQ(thrownText([&] { device->rtCommit(lightFirst); }), "ID does not match");

  D::__RTScene* meshFirst = newScene(kind::FlatScene);
  put(meshFirst, 0, mesh());
  put(meshFirst, 1, pointLight());
  device->rtCommit(meshFirst);
  EXPECT_EQ(lastCall("FlatScene__new").values, (std::vector<double>{0, 1, 0, 1}));
  for (D::__RTScene* s : {gap, lightFirst, meshFirst}) device->rtDecRef(s);
}

TEST_F(SceneTest, AFlatCommitBuildsFreshSoAFailureKeepsTheBuiltSceneAndASecondCommitWorks) {
  // Counted before the scene exists, so the comparison at the end covers everything this test
  // makes.
  const int live = liveFakeObjects();
  // Made without newScene, because the first commit has to find the flags unset.
  D::__RTScene* scene = device->rtNewScene(zelvin::kind::FlatScene);
  EXPECT_EQ(thrownText([&] { device->rtCommit(scene); }), "scene flags not set");
  device->rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  put(scene, 0, mesh());
  device->rtCommit(scene);
  const SceneHandle* handle = inside<SceneHandle>(scene);
  void* first = handle->kernelScene().ptr();
  RTCScene firstEmbree = handle->mainScene();
  put(scene, 2, mesh()); // a gap at slot 1
  EXPECT_EQ(thrownText([&] { device->rtCommit(scene); }), "ID does not match");
  EXPECT_EQ(handle->kernelScene().ptr(), first);
  EXPECT_EQ(handle->mainScene(), firstEmbree);
  // Fills the gap: slots 0, 1 and 2 now match their ids, and the same scene commits without being
  // set up anew.
  put(scene, 1, mesh());
  device->rtCommit(scene);
  // The old kernel scene is still held while the new one is built, so the two cannot share an
  // address.
  EXPECT_NE(handle->kernelScene().ptr(), first);
  EXPECT_EQ(lastCall("FlatScene__new").values[3], 3);
  EXPECT_EQ(inside<FlatSceneHandle>(scene)->type(), kind::FlatScene);
  device->rtDecRef(scene);
  EXPECT_EQ(liveFakeObjects(), live); // every mesh, instance and scene released
}

TEST_F(SceneTest, PortalsBeyondTheKernelSlotsAreRefusedAndAFlatCommitRegistersThePortals) {
  D::__RTScene* scene = newScene(kind::FlatScene);
  D::__RTPrimitive* portalMesh = mesh();
  std::vector<D::__RTPortal*> portals;
  for (int i = 0; i < SceneHandle::kPortalSlots; ++i) portals.push_back(device->rtNewPortal(scene, portalMesh));
  // Mesh ids count from 0, so the hundredth portal gets 99.
  EXPECT_EQ(lastCall("PortalLight__setMeshID").values[0], 99);
  EXPECT_EQ(thrownText([&] { device->rtNewPortal(scene, portalMesh); }), "too many portals");
  EXPECT_EQ(inside<SceneHandle>(scene)->portalCount(), 100);

  device->rtRemovePortal(scene, portals[5]);
  EXPECT_EQ(inside<SceneHandle>(scene)->portalCount(), 99);
  put(scene, 0, mesh());
  // Clears the record so that the count below covers the commit alone.
  calls().clear();
  device->rtCommit(scene);
  int registered = 0;
  for (const Call& c : calls()) registered += c.name == "Scene__AddPortalLight";
  EXPECT_EQ(registered, 99);
  EXPECT_EQ(lastCall("FlatScene__new").values[0], 0); // the portal table counts them as they go in
  // Runs over the removed portal too, since taking it out of the scene leaves the test's own
  // reference to release.
  for (D::__RTPortal* p : portals) device->rtDecRef(p);
  device->rtDecRef(portalMesh);
  device->rtDecRef(scene);
}

TEST_F(SceneTest, InstancingIdsLightsAndLookUps) {
  D::__RTScene* scene = newScene(kind::InstancingScene);
  auto* handle = inside<InstancingSceneHandle>(scene);
  // An arbitrary start value, to show that rtSetPrimitive overwrites the id and does not read a
  // slot from it.
  uint32_t id = 77;
  D::__RTPrimitive* a = mesh();
  device->rtSetPrimitive(scene, id, a);
  EXPECT_EQ(id, 0u);
  device->rtSetPrimitive(scene, id, a);
  EXPECT_EQ(id, 1u);
  D::__RTPrimitive* light = pointLight();
  device->rtSetPrimitive(scene, id, light);
  EXPECT_EQ(id, 0u); // the light's index
  EXPECT_TRUE(handle->getLightPrimitive(0));
  EXPECT_FALSE(handle->getLightPrimitive(1));
  // The second argument chooses what is looked up: 1 finds shapes, while 2 gives null here
  // although shape 0 and light 0 both exist.
  EXPECT_EQ(DynamicSceneGetInstance(handle, 2, 0), nullptr);
  EXPECT_EQ(DynamicSceneGetInstance(handle, 1, 1), handle->getShapePrimitive(1).ptr());
  EXPECT_EQ(DynamicSceneGetInstance(handle, 1, 5), nullptr);
  device->rtDeleteObject(42, scene); // never added: nothing
  device->rtDeleteObject(1, scene);
  EXPECT_EQ(DynamicSceneGetInstance(handle, 1, 1), nullptr);
  for (D::__RTHandle* h : std::initializer_list<D::__RTHandle*>{a, light, scene}) device->rtDecRef(h);
}

TEST_F(SceneTest, ChangingAMaterialToAndFromTheEmitterChangesTheLightList) {
  D::__RTScene* scene = newScene(kind::InstancingScene);
  auto* handle = inside<InstancingSceneHandle>(scene);
  D::__RTMaterial* matte = material(kind::MatteMaterial);
  D::__RTMaterial* emitter = material(kind::EmitterMaterial);
  D::__RTPrimitive* p = mesh(matte);
  uint32_t id = 0;
  device->rtSetPrimitive(scene, id, p);
  EXPECT_EQ(handle->lightCount(), 0u);
  // Gives the getter fakes the state of the instance just made, as the recorded creation call
  // shows it.
  instanceShape = lastCall("Instance__new").objects[0];
  instanceMaterial = lastCall("Instance__new").objects[1];
  instanceLight = nullptr;

  void* emitterObject = inside<SimdNormalHandle>(emitter)->object().ptr();
  DynamicSceneUpdateMaterial(handle, int(id), emitterObject);
  EXPECT_EQ(handle->lightCount(), 1u);
  EXPECT_EQ(lastCall("DynamicScene__updateLight").values[0], 1);
  // The update fake has stored the emitter's light in instanceLight. Copying it makes
  // Emitter_GetLight return the light the scene now lists, for the change back to matte.
  lastEmitterLight = instanceLight;

  EXPECT_TRUE(handle->updateMaterial(id, inside<SimdNormalHandle>(matte)->object()));
  EXPECT_EQ(handle->lightCount(), 0u);
  EXPECT_FALSE(handle->updateMaterial(9, inside<SimdNormalHandle>(matte)->object()));
  for (D::__RTHandle* h : std::initializer_list<D::__RTHandle*>{p, matte, emitter, scene}) device->rtDecRef(h);
}

} // namespace
} // namespace testing
} // namespace zelvin
