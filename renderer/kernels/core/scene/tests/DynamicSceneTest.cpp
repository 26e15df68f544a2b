/*
 * Checks the dynamic scene record in two ways: by tracing four-lane packets through Embree, and by
 * calling the record's slots with hit packets written by hand. The fixture pairs an Embree scene
 * with a fake host, whose tables from geometry id to instance and to child scene answer the
 * record's lookups. A traced test therefore needs the geometry attached, the host entry filled and
 * the scene committed, while a test with a written packet can do without tracing. Lanes often
 * carry different cases, so that an answer leaking from one lane to another shows up.
 */
#include "core/scene/DynamicScene.h"
#include "core/scene/tests/FakeSceneHost.h"
#include "core/scene/tests/SceneFixtures.h"

extern "C" {
// C linkage leaves the parameter types out of the symbol, so the linker does not notice when these
// declarations stop matching the definitions. Change both together.
void* DynamicScene__new(void* handle, RTCScene scene, RTCScene portalScene, const void* name);
void DynamicScene__updateGeometry(void* scene, void* instance, uint32_t id);
void DynamicScene__RemoveMaterial(void* scene, int32_t id);
void DynamicScene__updateLight(void* scene, void** lights, int32_t count);
void DynamicScene__updateEnvLight(void* scene, void** lights, int32_t count);
void* Shape__transform(void* shape, const float* vx, const float* vy, const float* vz, const float* p);
}

ZELVIN_KERNEL_BEGIN
namespace {

using test::FlatSceneBuilder;
using test::Held;
using test::TestLight;

class ZELVIN_ISA_SUITE(DynamicScene) : public test::EmbreeTest {
protected:
  void SetUp() override {
    embree = rtcNewScene(device);
    scene = Held<DynamicScene>(DynamicScene__new(&host, embree, nullptr, "default"));
  }
  void TearDown() override {
    // The record stores the Embree scene's handle, so it is let go while that scene still exists.
    scene = Held<DynamicScene>();
    rtcReleaseScene(embree);
  }

  // A primitive of the scene itself, as the host adds one.
  uint32_t addPrimitive(Shape* shape, Material* material, AreaLight* light = nullptr) {
    vec3f lower, upper;
    // The id Embree assigns goes into the instance, keys the host's table and names the geometry
    // in the update, and the three must agree.
    const uint32_t id = Shape__add(embree, shape, &lower.x, &upper.x);
    instances.emplace_back(Instance__new(shape, material, light, id));
    host.instances[int(id)] = instances.back().get();
    // Sets or clears the geometry's filters according to the instance's material. The caller still
    // has to commit the scene before tracing.
    DynamicScene__updateGeometry(scene.get(), instances.back().get(), id);
    return id;
  }

  // Places `child` (built and committed) as an Embree instance.
  uint32_t place(const Held<FlatScene>& child, const AffineSpace3f& x) {
    RTCGeometry instance = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
    rtcSetGeometryInstancedScene(instance, child->base.scene);
    // Embree reads twelve floats from here, so vx, vy, vz and p must lie one after another without
    // padding.
    rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, &x.vx.x);
    rtcCommitGeometry(instance);
    const uint32_t id = rtcAttachGeometry(embree, instance);
    // The scene took its own reference when the geometry was attached, so the local one can go at
    // once.
    rtcReleaseGeometry(instance);
    // Ties the Embree instance id to the child's record. The test must keep the child alive for as
    // long as it is used.
    host.scenes[int(id)] = child.get();
    return id;
  }

  // The filters receive the scene as the geometry's user data, so finding it there tells that they
  // are installed. rtcGetGeometry adds no reference, so nothing is released here.
  bool filtered(uint32_t id) const { return rtcGetGeometryUserData(rtcGetGeometry(embree, id)) == scene.get(); }

  Scene* base() const { return &scene->base; }

  FakeSceneHost host;
  RTCScene embree = nullptr;
  Held<DynamicScene> scene;
  std::vector<Held<Instance>> instances;
};

// Rays along -y from y = 10, at (x, z) per lane.
RTCRay alongMinusY(const vfloat& x, const vfloat& z) {
  // Borrowed for the remaining ray fields; origin and direction are replaced below.
  RTCRay ray = test::EmbreeTest::downwards(x, vfloat(0.0f));
  ray.org = vvec3f(x, vfloat(10.0f), z);
  ray.dir = vvec3f(vfloat(0.0f), vfloat(-1.0f), vfloat(0.0f));
  return ray;
}

// A hit inside a placed child gets the record a flat scene of the child's
// mesh baked with the same transform gives: the normals in world space.
TEST_F(ZELVIN_ISA_SUITE(DynamicScene), InstancedHitsGetWorldSpaceNormals) {
  test::MeshData data = test::square(0.0f);
  // The normals differ at each vertex, so a wrong interpolation or transform changes the result in
  // the compared lanes.
  data.normals = {vec3fa(1, 0, 1), vec3fa(0, 1, 1), vec3fa(-1, 0, 1), vec3fa(0.2f, 0.3f, 1)};
  const Held<TriangleMesh> mesh = data.build();
  // The square's plane z = 0 is stood up as the plane y = 1, stretched.
  const AffineSpace3f transforms[] = {
      {vec3f(2, 0, 0), vec3f(0, 0, 1), vec3f(0, -0.5f, 0), vec3f(0, 1, 0)},
      {vec3f(-2, 0, 0), vec3f(0, 0, 1), vec3f(0, -0.5f, 0), vec3f(0, 1, 0)}, // mirrored
      {vec3f(1.5f, 0, 0.5f), vec3f(0.3f, 0, 1), vec3f(0, -3, 0), vec3f(0.1f, 1, 0.2f)},
  };
  // The first transform takes the point (0.5, -0.4, 0) to (1, 1, -0.4). Its vz moves no vertex,
  // since all have z = 0, but it does affect the transformed normals, which is why the cases vary
  // it.
  for (const AffineSpace3f& x : transforms) {
    SCOPED_TRACE(testing::Message() << "vx.x " << x.vx.x << " vz.y " << x.vz.y);
    FlatSceneBuilder childBuilder(device);
    childBuilder.add({&mesh->base, nullptr, nullptr});
    const Held<FlatScene> child = childBuilder.build();
    const uint32_t id = place(child, x);
    rtcCommitScene(embree);

    // The reference has the transform applied to the mesh itself, so its hits need no instance.
    const Held<TriangleMesh> baked(Shape__transform(mesh.get(), &x.vx.x, &x.vy.x, &x.vz.x, &x.p.x));
    FlatSceneBuilder bakedBuilder(device);
    bakedBuilder.add({&baked->base, nullptr, nullptr});
    const Held<FlatScene> reference = bakedBuilder.build();

    // All four points fall inside the square under each of the three transforms, so no lane
    // misses.
    const vfloat px(-1.0f, 0.5f, 1.2f, -0.3f), pz(0.2f, -0.4f, 0.7f, 0.1f);
    RTCRay instanced = alongMinusY(px, pz), flat = alongMinusY(px, pz);
    rtcIntersect4(vbool(true), embree, instanced);
    rtcIntersect4(vbool(true), reference->base.scene, flat);
    // Stops here if a lane missed or hit something else, because the records compared below would
    // then mean nothing.
    ASSERT_TRUE(all(instanced.instID == vint(int32_t(id))));
    ASSERT_TRUE(all(flat.geomID == vint(0)));
    DifferentialGeometry got = test::markedRecord(), expected = test::markedRecord();
    base()->postIntersect(base(), instanced, got, vbool(true));
    reference->base.postIntersect(&reference->base, flat, expected, vbool(true));
    for (int lane = 0; lane < 4; ++lane) {
      SCOPED_TRACE(lane);
      EXPECT_NEAR(got.P.y[lane], expected.P.y[lane], 1e-4f);
      EXPECT_NEAR(got.Ng.x[lane], expected.Ng.x[lane], 1e-4f);
      EXPECT_NEAR(got.Ng.y[lane], expected.Ng.y[lane], 1e-4f);
      EXPECT_NEAR(got.Ng.z[lane], expected.Ng.z[lane], 1e-4f);
      EXPECT_NEAR(got.Ns.x[lane], expected.Ns.x[lane], 1e-4f);
      EXPECT_NEAR(got.Ns.y[lane], expected.Ns.y[lane], 1e-4f);
      EXPECT_NEAR(got.Ns.z[lane], expected.Ns.z[lane], 1e-4f);
      EXPECT_NEAR(got.st.x[lane], expected.st.x[lane], 1e-4f);
      EXPECT_NEAR(got.st.y[lane], expected.st.y[lane], 1e-4f);
    }
    // The next pass must trace only its own instance; the commit at its start makes the removal
    // take effect.
    rtcDetachGeometry(embree, id);
    host.scenes.erase(int(id));
  }
}

TEST_F(ZELVIN_ISA_SUITE(DynamicScene), LightDepthCapHidesFromBouncesAndShadows) {
  const Held<TriangleMesh> capped = test::square(5.0f).build(), floor = test::square(0.0f).build();
  const Held<Material> cap = test::bareMaterial();
  cap->lightDepthCap = true;
  // The order of adding fixes the ids: the capped square at z = 5 becomes geometry 0, the floor
  // geometry 1.
  addPrimitive(&capped->base, cap.get());
  addPrimitive(&floor->base, nullptr);
  rtcCommitScene(embree);

  // Camera rays (-1) and rays of depth up to 1 see it; deeper ones pass.
  RTCRay ray = downwards(vfloat(0.1f), vfloat(0.2f), vfloat(0.0f), vint(-1, 2, 1, 0));
  rtcIntersect4(vbool(true), embree, ray);
  EXPECT_EQ(ray.geomID[0], 0);
  // Depth 2 is beyond the limit of 1, so this lane passes the upper square and reaches the floor.
  EXPECT_EQ(ray.geomID[1], 1);
  EXPECT_EQ(ray.geomID[2], 0);
  EXPECT_EQ(ray.geomID[3], 0);

  // No shadow ray is blocked by it; the floor still blocks a depth-0 one.
  RTCRay shadow = downwards(vfloat(0.1f), vfloat(0.2f), vfloat(0.0f), vint(-1, 0, 1, 3));
  // Ends the rays short of the floor, which would otherwise block them, and leaves the capped
  // square as the only possible blocker.
  shadow.tfar = 8.0f;
  rtcOccluded4(vbool(true), embree, shadow);
  EXPECT_TRUE(all(shadow.geomID < vint(0)));
  RTCRay toFloor = downwards(vfloat(0.1f), vfloat(0.2f), vfloat(0.0f), vint(0));
  rtcOccluded4(vbool(true), embree, toFloor);
  // Here 0 marks a blocked lane and is not a geometry id: the floor is geometry 1.
  EXPECT_TRUE(all(toFloor.geomID == vint(0)));
}

TEST_F(ZELVIN_ISA_SUITE(DynamicScene), FiltersFollowOpacityMapsAndTheDepthCap) {
  const Held<TriangleMesh> mesh = test::square(0.0f).build();
  const Held<Material> plain = test::bareMaterial(), cap = test::bareMaterial(), mapped = test::bareMaterial();
  cap->lightDepthCap = true;
  // A black map has opacity 0, which rejects a hit whatever the ray's time.
  test::setMap(mapped->opacityMap, test::constantTexture(vec3f(0, 0, 0)));

  const uint32_t g = addPrimitive(&mesh->base, cap.get());
  EXPECT_TRUE(filtered(g)); // the cap alone installs them
  DynamicScene__RemoveMaterial(scene.get(), int32_t(g));
  EXPECT_TRUE(filtered(g)); // no opacity map: left for the update that follows
  Instance* instance = instances.back().get();
  Instance__update(instance, &mesh->base, plain.get(), nullptr);
  // The update reads the material from the instance, so Instance__update has to come first.
  DynamicScene__updateGeometry(scene.get(), instance, g);
  EXPECT_FALSE(filtered(g));

  Instance__update(instance, &mesh->base, mapped.get(), nullptr);
  DynamicScene__updateGeometry(scene.get(), instance, g);
  EXPECT_TRUE(filtered(g));
  rtcCommitScene(embree);
  RTCRay ray = downwards(vfloat(0.1f), vfloat(0.2f));
  rtcIntersect4(vbool(true), embree, ray);
  EXPECT_TRUE(all(ray.geomID < vint(0))); // the black map lets everything through
  // This time the material has an opacity map, and removing it clears the filters at once, unlike
  // the capped material above.
  DynamicScene__RemoveMaterial(scene.get(), int32_t(g));
  EXPECT_FALSE(filtered(g));

  // A null material clears them; a primitive without a shape is left alone.
  Instance__update(instance, &mesh->base, cap.get(), nullptr);
  DynamicScene__updateGeometry(scene.get(), instance, g);
  Instance__update(instance, &mesh->base, nullptr, nullptr);
  DynamicScene__updateGeometry(scene.get(), instance, g);
  EXPECT_FALSE(filtered(g));
  // The capped material would install the filters if the geometry had a shape. They are clear
  // beforehand, so finding them still clear shows that the call changed nothing.
  const Held<Instance> shapeless(Instance__new(nullptr, cap.get(), nullptr, g));
  DynamicScene__updateGeometry(scene.get(), shapeless.get(), g);
  EXPECT_FALSE(filtered(g));
}

// A scene record that only logs the lanes each slot is called with.
struct RecordingScene {
  // Must stay the first member: logCall casts the Scene pointer it is given back to the recording
  // record.
  Scene base;
  std::vector<std::pair<char, int>>* log;
};
void logCall(const Scene* self, char slot, const vbool& lanes) {
  // movemask puts lane i in bit i, so lanes 0 and 1 give 0x3 and lane 2 alone gives 0x4.
  reinterpret_cast<const RecordingScene*>(self)->log->emplace_back(slot, movemask(lanes));
}
void recordPostIntersect(const Scene* self, const RTCRay&, DifferentialGeometry&, const vbool& lanes) {
  logCall(self, 'p', lanes);
}

TEST_F(ZELVIN_ISA_SUITE(DynamicScene), PacketSplitsBetweenPlacedChildrenAndOwnPrimitives) {
  std::vector<std::pair<char, int>> sceneLog;
  // The other slots stay null, so the packet may reach this child only through postIntersect.
  RecordingScene child{};
  child.base.postIntersect = &recordPostIntersect;
  child.log = &sceneLog;
  // Instances 0 to 3 of an empty scene, the last one answered by the recording scene.
  RTCScene empty = rtcNewScene(device);
  // An empty scene will do, because no ray is traced: the instances only have to exist under the
  // ids 0 to 3 that the packet names.
  rtcCommitScene(empty);
  const AffineSpace3f identity{vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(0, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    RTCGeometry instance = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
    rtcSetGeometryInstancedScene(instance, empty);
    rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, &identity.vx.x);
    rtcCommitGeometry(instance);
    rtcAttachGeometry(embree, instance);
    rtcReleaseGeometry(instance);
  }
  // The attached instances hold references to the empty scene, so the creator's own can go.
  rtcReleaseScene(empty);
  host.scenes[3] = &child;
  std::vector<test::PostIntersectCall> shapeLog;
  const Held<test::RecordingShape> shape = test::recordingShape(7, &shapeLog);
  const Held<Material> material = test::bareMaterial();
  instances.emplace_back(Instance__new(&shape->mesh.base, material.get(), nullptr, 7));
  host.instances[7] = instances.back().get();

  // Lanes 0 and 1 in instance 3, 2 on primitive 7, 3 in an instance the host does not know.
  DifferentialGeometry dg = test::markedRecord();
  // The first argument is the geometry id per lane, the second the instance id; -1 there means a
  // primitive of the scene itself.
  const RTCRay ray = test::hitPacket(vint(0, 0, 7, 0), vint(3, 3, -1, 9));
  base()->postIntersect(base(), ray, dg, vbool(true));
  // Lanes 0 and 1 share instance 3 and must arrive in one call, not two.
  ASSERT_EQ(sceneLog.size(), 1u);
  EXPECT_EQ(sceneLog[0], std::make_pair('p', 0x3));
  ASSERT_EQ(shapeLog.size(), 1u);
  EXPECT_EQ(shapeLog[0].lanes, 0x4);
  EXPECT_EQ(dg.material, material.get());
  EXPECT_EQ(dg.light[2], nullptr);
  EXPECT_EQ(dg.light[3], reinterpret_cast<AreaLight*>(uintptr_t(0x77))); // unanswered
  // The mark that markedRecord left, still in place because no shape served this lane.
  EXPECT_EQ(dg.P.x[3], 7.0f);
}

TEST_F(ZELVIN_ISA_SUITE(DynamicScene), LightQueriesReachIntoPlacedChildren) {
  const Held<TriangleMesh> mesh = test::square(0.0f).build();
  const Held<TestLight> lamp = test::testLight(LIGHT_AREA, &mesh->base, vec3f(3, 2, 1));
  FlatSceneBuilder childBuilder(device);
  childBuilder.add({&mesh->base, nullptr, &lamp->base});
  const Held<FlatScene> child = childBuilder.build();
  // The host's entry is enough to resolve instance 2, as the packet below is written by hand and
  // nothing is traced.
  host.scenes[2] = child.get();
  addPrimitive(&mesh->base, nullptr); // geometry 0 of this scene, not emitting

  // Lanes 0 and 1 hit the lamp inside the child, lane 2 hits this scene's own geometry 0, and lane
  // 3 has no hit even though it names an instance.
  const RTCRay ray = test::hitPacket(vint(0, 0, 0, -1), vint(2, 2, -1, 2));
  const vbool all(true);
  EXPECT_EQ(movemask(base()->checkIfLightIsHit(base(), ray, vptr<Light>(test::asLight(lamp)), all)), 0x3);
  // A null light asks for any hit at all, which adds lane 2 and still leaves out lane 3.
  EXPECT_EQ(movemask(base()->checkIfLightIsHit(base(), ray, vptr<Light>(nullptr), all)), 0x7);
  vvec3f colour(vfloat(9.0f));
  EXPECT_EQ(movemask(base()->getLightLe(base(), ray, test::markedRecord(), colour, all)), 0x3);
  EXPECT_EQ(colour.x[1], 3.0f);
  // Lane 2 hit something that does not emit, so its colour keeps the starting value 9.
  EXPECT_EQ(colour.x[2], 9.0f);
  EXPECT_EQ(base()->getGeometry(base(), 0), instances.back().get());
  EXPECT_EQ(base()->getGeometry(base(), 5), nullptr);
  EXPECT_EQ(DynamicScene__GetInstance(base(), 2), &child->base);
}

TEST_F(ZELVIN_ISA_SUITE(DynamicScene), LightArraysAndMaterialUpdatesBelongToTheHost) {
  const Held<TestLight> a = test::testLight(LIGHT_INFINITE), b = test::testLight(LIGHT_AREA);
  void* lights[2] = {a.get(), b.get()};
  DynamicScene__updateLight(scene.get(), lights, 2);
  // Only the first entry is passed on, so the environment list holds the infinite light and not
  // the area light.
  DynamicScene__updateEnvLight(scene.get(), lights, 1);
  EXPECT_EQ(base()->numLights, 2u);
  EXPECT_EQ(base()->lights[1], test::asLight(b));
  EXPECT_EQ(base()->numEnvLights, 1u);
  EXPECT_EQ(a.count(), 1); // pointed at, not held
  // The count arrives signed but numLights is unsigned: -4 stored as it is would read as
  // 4294967292 lights, so a negative count must empty the list just as 0 does.
  for (int32_t count : {0, -4}) {
    DynamicScene__updateLight(scene.get(), lights, count);
    EXPECT_EQ(base()->numLights, 0u);
  }

  const Held<Material> material = test::bareMaterial();
  // Geometry 12 was never added. The call goes through the scene's updateMaterial slot to the
  // host, which logs the id and the material.
  EXPECT_TRUE(Scene_UpdateMaterial(scene.get(), 12, material.get()));
  ASSERT_EQ(host.materialUpdates.size(), 1u);
  EXPECT_EQ(host.materialUpdates[0], std::make_pair(12, static_cast<void*>(material.get())));
}

} // namespace
ZELVIN_KERNEL_END
