// The scene base: light lists, portal slots, and instances.
#include "core/scene/tests/SceneFixtures.h"

extern "C" {
// The portal and instance functions are reached by untyped C handles, so the compiler checks no
// argument type: a pointer of the wrong kind passes silently.
void Scene__AddPortalLight(void* scene, void* portal, int32_t slot);
int32_t Scene__RemovePortalLight(void* scene, void* portal);
void* Instance_getShape(void* instance);
void* Instance_getMaterial(void* instance);
void* Instance_getLight(void* instance);
}

ZELVIN_KERNEL_BEGIN
namespace {

using test::Held;
using test::TestLight;

class ZELVIN_ISA_SUITE(SceneBase) : public test::EmbreeTest {
protected:
  // An empty flat scene: the lists start empty.
  Held<FlatScene> emptyScene() { return test::FlatSceneBuilder(device).build(); }

  // Copies the counted range into a vector, so one comparison checks length, order and identity; a
  // count of 0 gives an empty vector.
  static std::vector<Light*> list(Light** lights, uint32_t count) { return {lights, lights + count}; }
};

TEST_F(ZELVIN_ISA_SUITE(SceneBase), LightListsKeepInsertionOrderAndCountReferences) {
  const Held<FlatScene> scene = emptyScene();
  Scene* s = &scene->base;
  const Held<TriangleMesh> a = test::square(0.0f).build(), b = test::square(1.0f).build();
  const Held<TestLight> first = test::testLight(LIGHT_AREA, &a->base);
  const Held<TestLight> second = test::testLight(LIGHT_AREA, &b->base);
  const Held<TestLight> ambient = test::testLight(LIGHT_INFINITE);
  const Held<TestLight> hdri = test::testLight(LIGHT_ENVIRONMENT);
  Light* L1 = test::asLight(first);
  Light* L2 = test::asLight(second);
  Light* L4 = test::asLight(ambient);
  Light* L12 = test::asLight(hdri);

  // The infinite light goes in between the two area lights, so a list that grouped lights by kind
  // would fail the order check.
  Scene__AddLight(s, L1);
  Scene__AddLight(s, L4);
  Scene__AddLight(s, L2);
  Scene__AddLight(s, L12);
  EXPECT_EQ(list(s->lights, s->numLights), (std::vector<Light*>{L1, L4, L2, L12}));
  // Only a light of type exactly 4 is a light at infinity here.
  EXPECT_EQ(list(s->envLights, s->numEnvLights), (std::vector<Light*>{L4}));
  // Joining the second list costs a second reference: 1 from the test, 1 from lights, 1 from
  // envLights. The environment light joins only lights and stays at 2.
  EXPECT_EQ(ambient.count(), 3); // ours and one per list
  EXPECT_EQ(hdri.count(), 2);
  EXPECT_EQ(first.count(), 2);

  // Removing drops the entries with the removed light's shape, in order.
  Scene__RemoveLight(s, L1);
  EXPECT_EQ(list(s->lights, s->numLights), (std::vector<Light*>{L4, L2, L12}));
  EXPECT_EQ(first.count(), 1);
  // A light with nothing to match changes nothing.
  Scene__RemoveLight(s, L1);
  // The only entry over mesh a went with the first removal, so the second finds no match and must
  // not release L1 again.
  EXPECT_EQ(s->numLights, 3u);
}

TEST_F(ZELVIN_ISA_SUITE(SceneBase), RemovingALightDropsEveryEntryWithItsShape) {
  const Held<FlatScene> scene = emptyScene();
  Scene* s = &scene->base;
  const Held<TriangleMesh> mesh = test::square(0.0f).build(), other = test::square(1.0f).build();
  const Held<TestLight> made = test::testLight(LIGHT_AREA, &mesh->base);
  const Held<TestLight> twin = test::testLight(LIGHT_AREA, &mesh->base); // another light over the same mesh
  const Held<TestLight> elsewhere = test::testLight(LIGHT_AREA, &other->base);
  const Held<TestLight> point = test::testLight(LIGHT_POINT);
  // The two lights over the shared mesh land at indices 0 and 2, with the point light between
  // them. Removal therefore has to close two separate gaps and still keep the survivors, from
  // indices 1 and 3, in order.
  for (const Held<TestLight>* l : {&made, &point, &twin, &elsewhere}) Scene__AddLight(s, test::asLight(*l));

  Scene__RemoveLight(s, test::asLight(made));
  EXPECT_EQ(list(s->lights, s->numLights), (std::vector<Light*>{test::asLight(point), test::asLight(elsewhere)}));
  // The twin was never passed to the removal, yet the list's reference to it has to be released
  // too, leaving only the test's.
  EXPECT_EQ(twin.count(), 1);
  EXPECT_EQ(point.count(), 2);
}

TEST_F(ZELVIN_ISA_SUITE(SceneBase), PortalSlotsAreIndexedByTheMeshGeometryId) {
  const Held<FlatScene> scene = emptyScene();
  Scene* s = &scene->base;
  const Held<TestLight> p3 = test::testLight(LIGHT_AREA), p7 = test::testLight(LIGHT_AREA);
  // These are ordinary area lights under a cast. That is enough here because the test only looks
  // at slot positions, counts and pointer identity, never at portal fields.
  auto* portal3 = reinterpret_cast<PortalLight*>(p3.get());
  auto* portal7 = reinterpret_cast<PortalLight*>(p7.get());
  Scene__AddPortalLight(s, portal3, 3);
  Scene__AddPortalLight(s, portal7, 7);
  EXPECT_EQ(s->numPortals, 2);
  EXPECT_EQ(s->portals[3], portal3);
  EXPECT_EQ(p3.count(), 1); // the slots hold no references

  // Removal searches for the pointer and returns the slot it emptied; -1 means it was in no slot,
  // and then the count must not drop.
  EXPECT_EQ(Scene__RemovePortalLight(s, portal7), 7);
  EXPECT_EQ(s->portals[7], nullptr);
  EXPECT_EQ(s->numPortals, 1);
  EXPECT_EQ(Scene__RemovePortalLight(s, portal7), -1);
  EXPECT_EQ(s->numPortals, 1);

  // An occupied slot is overwritten: the count is of filled slots.
  Scene__AddPortalLight(s, portal7, 3);
  EXPECT_EQ(s->portals[3], portal7);
  EXPECT_EQ(s->numPortals, 1);
  EXPECT_EQ(Scene__RemovePortalLight(s, portal7), 3);
  EXPECT_EQ(s->numPortals, 0);

  // The table has 100 slots: an index outside it is not stored.
  for (int slot : {100, -1, 1000}) Scene__AddPortalLight(s, portal3, slot);
  EXPECT_EQ(s->numPortals, 0);
}

// A material that says when it is destroyed.
bool materialGone = false;
// The destructor slot is a plain function pointer and cannot carry state, hence the flag at
// namespace scope. The base destructor still runs afterwards.
void noteGone(RefCount* self, const vbool& active) {
  materialGone = true;
  RefCount__Destructor(self, active);
}

TEST_F(ZELVIN_ISA_SUITE(SceneBase), UpdatingAnInstanceWithTheObjectsOnlyItHoldsKeepsThem) {
  const Held<TriangleMesh> mesh = test::square(0.0f).build();
  Material* only = kernelNew<Material>();
  // A fresh header counts 0 and no Held wraps this material, so the reference taken by the
  // instance is the only one.
  RefCount__Constructor(&only->header, &noteGone);
  // A repeated run in the same process would find the flag still true from the last update below.
  materialGone = false;
  const Held<Instance> instance(Instance__new(mesh.get(), only, nullptr, 0));
  EXPECT_EQ(only->header.count, 1) << "held by the instance alone";
  // Passing the held material back in is the risky case: releasing the old pointer before
  // referencing the new one would take the count from 1 to 0 and destroy the object about to be
  // stored.
  Instance__update(instance.get(), mesh.get(), only, nullptr);
  EXPECT_FALSE(materialGone);
  EXPECT_EQ(Instance_getMaterial(instance.get()), only);
  EXPECT_EQ(only->header.count, 1);
  // Null replaces the material and drops its last reference, so `only` dangles from here on and
  // must not be read.
  Instance__update(instance.get(), mesh.get(), nullptr, nullptr);
  EXPECT_TRUE(materialGone);
}

TEST_F(ZELVIN_ISA_SUITE(SceneBase), InstanceHoldsOneReferencePerObject) {
  const Held<TriangleMesh> mesh = test::square(0.0f).build();
  const Held<Material> material = test::bareMaterial();
  const Held<TestLight> light = test::testLight(LIGHT_AREA, &mesh->base);
  {
    const Held<Instance> bare(Instance__new(mesh.get(), nullptr, nullptr, 4));
    EXPECT_EQ(bare->id, 4u);
    EXPECT_EQ(Instance_getMaterial(bare.get()), nullptr);
    EXPECT_EQ(Instance_getLight(bare.get()), nullptr);
    EXPECT_EQ(Instance_getShape(bare.get()), mesh.get());
    EXPECT_EQ(mesh.count(), 2);
  }
  // Leaving the block destroyed the bare instance, which gave back its reference to the mesh.
  EXPECT_EQ(mesh.count(), 1);

  // The light travels as an untyped pointer; this works because the AreaLight is the first member
  // of TestLight and shares its address.
  const Held<Instance> full(Instance__new(mesh.get(), material.get(), light.get(), 0));
  EXPECT_EQ(material.count(), 2);
  EXPECT_EQ(light.count(), 2);
  // The same three objects again (each held by the caller): nothing changes.
  Instance__update(full.get(), mesh.get(), material.get(), light.get());
  EXPECT_EQ(mesh.count(), 2);
  EXPECT_EQ(material.count(), 2);
  EXPECT_EQ(light.count(), 2);
  Instance__update(full.get(), mesh.get(), nullptr, nullptr);
  EXPECT_EQ(material.count(), 1);
  EXPECT_EQ(light.count(), 1);
  // An update takes no id, so the one given at creation stays.
  EXPECT_EQ(full->id, 0u);
}

} // namespace
ZELVIN_KERNEL_END
