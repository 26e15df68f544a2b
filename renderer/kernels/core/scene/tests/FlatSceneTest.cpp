#include <cmath>
#include <map>

#include "core/scene/tests/SceneFixtures.h"

ZELVIN_KERNEL_BEGIN

// The emitter material's light for a primitive, as the emitter makes it:
// the first call creates it over the shape, every later call returns it.
AreaLight* Emitter__AddNewLight(Material* material, Shape* shape) {
  auto* emitter = reinterpret_cast<test::TestEmitter*>(material);
  if (!emitter->light) {
    emitter->light = kernelNew<test::TestLight>();
    AreaLight__Constructor(&emitter->light->base, &Light__Destructor, LIGHT_AREA, nullptr, &test::testLightShape,
                           nullptr, nullptr, &test::testLightLe, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    emitter->light->surface = shape;
    emitter->light->radiance = vec3f(5, 5, 5);
    RefCount__IncRef(emitter->light);
  }
  return &emitter->light->base;
}

namespace {

using test::FlatSceneBuilder;
using test::Held;
using test::TestLight;

class ZELVIN_ISA_SUITE(FlatScene) : public test::EmbreeTest {
protected:
  // Geometry 0: a square at height 5 with `front` as material; geometry 1: a
  // plain square at height 0 below it.
  Held<FlatScene> twoLayers(Material* front) {
    FlatSceneBuilder builder(device);
    builder.add({&frontMesh->base, front, nullptr});
    builder.add({&backMesh->base, nullptr, nullptr});
    return builder.build();
  }

  // Where rays coming down at the four lanes stop (geomID), with the
  // given thresholds and depths.
  static vint stops(const FlatScene* scene, const vfloat& time, const vint& depth = vint(-1)) {
    RTCRay ray = downwards(vfloat(-0.5f, 0.5f, 0.25f, -0.25f), vfloat(0.5f), time, depth);
    rtcIntersect4(vbool(true), scene->base.scene, ray);
    return ray.geomID;
  }
  // Whether shadow rays from height 10 towards height 2 (past the front
  // square only) are blocked.
  static vbool blocked(const FlatScene* scene, const vfloat& time, const vint& depth = vint(-1)) {
    RTCRay ray = downwards(vfloat(-0.5f, 0.5f, 0.25f, -0.25f), vfloat(0.5f), time, depth);
    ray.tfar = 8.0f;
    rtcOccluded4(vbool(true), scene->base.scene, ray);
    return ray.geomID >= vint(0);
  }

  static Held<Material> withOpacity(const vec3f& texel) {
    Held<Material> material = test::bareMaterial();
    test::setMap(material->opacityMap, test::constantTexture(texel));
    return material;
  }

  Held<TriangleMesh> frontMesh = test::square(5.0f).build();
  Held<TriangleMesh> backMesh = test::square(0.0f).build();
};

TEST_F(ZELVIN_ISA_SUITE(FlatScene), PostIntersectServesEachHitGeometryOnceWithItsLanes) {
  std::vector<test::PostIntersectCall> log;
  const Held<Material> m2 = test::bareMaterial(), m5 = test::bareMaterial();
  const Held<TestLight> light5 = test::testLight(LIGHT_AREA);
  std::vector<Held<test::RecordingShape>> shapes;
  FlatSceneBuilder builder(device);
  for (int g = 0; g < 6; ++g) {
    shapes.push_back(test::recordingShape(g, &log));
    Material* material = g == 2 ? m2.get() : g == 5 ? m5.get() : nullptr;
    builder.add({&shapes.back()->mesh.base, material, g == 5 ? &light5->base : nullptr});
  }
  const Held<FlatScene> scene = builder.build();

  DifferentialGeometry dg = test::markedRecord();
  const RTCRay ray = test::hitPacket(vint(5, 5, 2, -1));
  scene->base.postIntersect(&scene->base, ray, dg, vbool(true));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].tag, 5);
  EXPECT_EQ(log[0].lanes, 0x3);
  EXPECT_EQ(log[0].material, m5.get()); // set before the shape is called
  EXPECT_EQ(log[1].tag, 2);
  EXPECT_EQ(log[1].lanes, 0x4);
  EXPECT_EQ(dg.material, m2.get()); // the geometry handled last
  EXPECT_EQ(dg.light[0], &light5->base);
  EXPECT_EQ(dg.light[1], &light5->base);
  EXPECT_EQ(dg.light[2], nullptr);
  EXPECT_EQ(dg.light[3], reinterpret_cast<AreaLight*>(uintptr_t(0x77))); // no hit: untouched
}

TEST_F(ZELVIN_ISA_SUITE(FlatScene), OpacityMapRejectsHitsBelowTheRayThreshold) {
  struct Case {
    const char* name;
    vec3f texel;
    vfloat time;
    vint expected; // geometry each lane stops at: 0 the front square, 1 the back one
  } cases[] = {
      {"black map: every ray passes", vec3f(0, 0, 0), vfloat(0.0f), vint(1)},
      {"mean 0.5: thresholds 0, 0.4 and 0.5 stop, 0.6 passes", vec3f(0.9f, 0.3f, 0.3f), vfloat(0.0f, 0.4f, 0.5f, 0.6f),
       vint(0, 0, 0, 1)},
      {"white map: stops up to 1", vec3f(1, 1, 1), vfloat(1.0f, 0.0f, 1.5f, NAN), vint(0, 0, 1, 1)},
      {"map that is not a number", vec3f(NAN, 0, 0), vfloat(0.0f), vint(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Held<Material> front = withOpacity(c.texel);
    const Held<FlatScene> scene = twoLayers(front.get());
    const vint got = stops(scene.get(), c.time);
    const vbool shadowed = blocked(scene.get(), c.time);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(got[lane], c.expected[lane]) << "lane " << lane;
      // Shadow rays obey the same test.
      EXPECT_EQ(shadowed[lane], c.expected[lane] == 0) << "shadow lane " << lane;
    }
  }
}

// The path depth travels in the ray's mask, which Embree never sees: a
// shadow ray of depth 0 is blocked like any other.
TEST_F(ZELVIN_ISA_SUITE(FlatScene), ShadowRaysOfEveryDepthAreBlocked) {
  const Held<Material> opaque = withOpacity(vec3f(1, 1, 1));
  for (Material* front : {static_cast<Material*>(nullptr), opaque.get()}) {
    SCOPED_TRACE(front ? "opacity-mapped" : "plain");
    const Held<FlatScene> scene = twoLayers(front);
    EXPECT_EQ(movemask(blocked(scene.get(), vfloat(0.0f), vint(0, -1, 1, 7))), 0xf);
    EXPECT_EQ(movemask(stops(scene.get(), vfloat(0.0f), vint(0, -1, 1, 7)) == vint(0)), 0xf);
  }
}

TEST_F(ZELVIN_ISA_SUITE(FlatScene), MaterialUpdatesMoveTheOpacityFilters) {
  const Held<Material> plain = test::bareMaterial();
  const Held<Material> black = withOpacity(vec3f(0, 0, 0)), white = withOpacity(vec3f(1, 1, 1));
  const Held<FlatScene> scene = twoLayers(plain.get());
  FlatScene* s = scene.get();
  const auto frontIs = [&](int geometry) { EXPECT_EQ(stops(s, vfloat(0.0f))[0], geometry); };
  frontIs(0);
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, black.get())); // filters installed
  frontIs(1);
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, white.get())); // map to map: filters stay
  frontIs(0);
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, black.get()));
  frontIs(1);
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, plain.get())); // filters removed
  frontIs(0);
  // From no material to a mapped one the map must take effect as well.
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, nullptr));
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, black.get()));
  frontIs(1);
  EXPECT_EQ(s->instances[0]->material, black.get());
  EXPECT_EQ(plain.count(), 1);
  EXPECT_EQ(black.count(), 2);

  EXPECT_FALSE(Scene_UpdateMaterial(s, 2, plain.get()));
  EXPECT_FALSE(Scene_UpdateMaterial(s, uint32_t(-1), plain.get()));
}

TEST_F(ZELVIN_ISA_SUITE(FlatScene), EmittingMaterialsKeepTheLightListInStep) {
  const Held<Material> first = test::testEmitter(), second = test::testEmitter(), plain = test::bareMaterial();
  FlatSceneBuilder builder(device);
  builder.add({&frontMesh->base, first.get(), nullptr});
  const Held<TestLight> lamp = test::testLight(LIGHT_AREA, &backMesh->base); // a light primitive
  builder.add({&backMesh->base, plain.get(), &lamp->base});
  builder.addLight(test::asLight(lamp));
  // The host adds the emitter's light for primitive 0 at commit.
  builder.addLight(&Emitter__AddNewLight(first.get(), &frontMesh->base)->base);
  const Held<FlatScene> scene = builder.build();
  Scene* s = &scene->base;
  ASSERT_EQ(s->numLights, 2u);

  // Emitting to emitting: the old light goes, the new one comes.
  EXPECT_TRUE(Scene_UpdateMaterial(s, 0, second.get()));
  ASSERT_EQ(s->numLights, 2u);
  EXPECT_EQ(s->lights[0], test::asLight(lamp));
  EXPECT_EQ(s->lights[1], test::testEmitterLight(second.get()));
  EXPECT_EQ(test::testEmitterLight(second.get())->header.count, 2); // the emitter's and the list's

  // A light primitive given a plain material leaves the list; its instance keeps the light.
  EXPECT_TRUE(Scene_UpdateMaterial(s, 1, test::bareMaterial().get()));
  ASSERT_EQ(s->numLights, 1u);
  EXPECT_EQ(s->lights[0], test::testEmitterLight(second.get()));
  EXPECT_EQ(scene->instances[1]->light, &lamp->base);
  EXPECT_EQ(lamp.count(), 2); // ours and the instance's
}

TEST_F(ZELVIN_ISA_SUITE(FlatScene), LightQueriesAnswerPerHitGeometry) {
  const Held<TestLight> lamp = test::testLight(LIGHT_AREA, &backMesh->base, vec3f(4, 5, 6));
  const Held<TestLight> other = test::testLight(LIGHT_AREA);
  FlatSceneBuilder builder(device);
  builder.add({&frontMesh->base, nullptr, nullptr});
  builder.add({&backMesh->base, nullptr, &lamp->base});
  const Held<FlatScene> scene = builder.build();
  const Scene* s = &scene->base;
  const RTCRay ray = test::hitPacket(vint(0, 1, 1, -1));
  const vbool all(true);

  // A null light asks whether anything was hit.
  EXPECT_EQ(movemask(s->checkIfLightIsHit(s, ray, vptr<Light>(nullptr), all)), 0x7);
  EXPECT_EQ(movemask(s->checkIfLightIsHit(s, ray, vptr<Light>(test::asLight(lamp)), all)), 0x6);
  EXPECT_EQ(movemask(s->checkIfLightIsHit(s, ray, vptr<Light>(test::asLight(other)), all)), 0x0);

  vvec3f colour(vfloat(9.0f));
  const DifferentialGeometry dg = test::markedRecord();
  EXPECT_EQ(movemask(s->getLightLe(s, ray, dg, colour, vbool(true, true, false, true))), 0x2);
  EXPECT_EQ(colour.x[0], 9.0f); // non-emitting geometry
  EXPECT_EQ(colour.x[1], 4.0f);
  EXPECT_EQ(colour.z[1], 6.0f);
  EXPECT_EQ(colour.x[2], 9.0f); // inactive
  EXPECT_EQ(colour.x[3], 9.0f); // no hit

  EXPECT_EQ(s->getGeometry(s, 1), scene->instances[1]);
  EXPECT_EQ(s->getGeometry(s, 2), nullptr);
  EXPECT_EQ(s->getGeometry(s, uint32_t(-1)), nullptr);
}

TEST_F(ZELVIN_ISA_SUITE(FlatScene), HitsOnGeometryTheInstancesDoNotCoverStayUnanswered) {
  std::vector<test::PostIntersectCall> log;
  const Held<test::RecordingShape> shape = test::recordingShape(0, &log);
  FlatSceneBuilder builder(device);
  builder.add({&shape->mesh.base, nullptr, nullptr});
  const Held<FlatScene> scene = builder.build();
  DifferentialGeometry dg = test::markedRecord();
  const RTCRay ray = test::hitPacket(vint(0, 1, 40, 0));
  scene->base.postIntersect(&scene->base, ray, dg, vbool(true));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].lanes, 0x9);
  EXPECT_EQ(dg.light[1], reinterpret_cast<AreaLight*>(uintptr_t(0x77)));
  EXPECT_TRUE(
      none(scene->base.checkIfLightIsHit(&scene->base, ray, vptr<Light>(nullptr), vbool(false, true, true, false))));
}

TEST_F(ZELVIN_ISA_SUITE(FlatScene), DestructionReleasesInstancesAndLights) {
  const Held<Material> material = withOpacity(vec3f(1, 1, 1));
  const Held<TestLight> lamp = test::testLight(LIGHT_INFINITE);
  RTCScene kept = nullptr;
  {
    FlatSceneBuilder builder(device);
    builder.add({&frontMesh->base, material.get(), nullptr});
    builder.addLight(test::asLight(lamp));
    const Held<FlatScene> scene = builder.build();
    kept = scene->base.scene;
    rtcRetainScene(kept); // as an instancing scene placing it would
    EXPECT_EQ(lamp.count(), 3);
    EXPECT_EQ(material.count(), 2);
  }
  EXPECT_EQ(lamp.count(), 1);
  EXPECT_EQ(material.count(), 1);
  EXPECT_EQ(frontMesh.count(), 1);
  // The Embree scene outlives the kernel scene without a filter pointing at it.
  RTCGeometry geometry = rtcGetGeometry(kept, 0);
  EXPECT_EQ(rtcGetGeometryUserData(geometry), nullptr);
  RTCRay ray = downwards(vfloat(0.0f), vfloat(0.0f));
  rtcIntersect4(vbool(true), kept, ray);
  EXPECT_EQ(ray.geomID[0], 0);
  rtcReleaseScene(kept);
}

} // namespace
ZELVIN_KERNEL_END
