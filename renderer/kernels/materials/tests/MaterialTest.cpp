/*
 * Checks what the base material promises to the concrete kinds: default hooks, reference counting
 * of its three maps, and construction over a material already in use. Each test builds a bare
 * material with stub hooks and looks at its fields and at the maps' counts. A map's expected count
 * is the test's own reference plus one for each slot that holds it.
 */
#include <gtest/gtest.h>

#include "core/renderer/tests/KernelTestSupport.h"
#include "core/shapes/DifferentialGeometry.h"
#include "materials/Material.h"
#include "materials/MaterialExports.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::countOf;
using testing_frame::Owned;

// Maps are only counted by the material: any kernel object stands in.
RefCount* newObject() {
  // The null destructor suits an object that owns nothing else.
  RefCount* object = kernelNew<RefCount>();
  RefCount__Constructor(object, nullptr);
  return object;
}

// Serves only as an address to compare and store; no test here calls it.
void shadeNothing(const Material*, const RTCRay&, const DifferentialGeometry&, int32_t, CompositedBRDF&, const vbool&) {
}

// Of the hooks left null, getSubMatId and selectNextMedium receive generic functions, while
// getLight stays null.
Material* newMaterial() {
  Material* m = kernelNew<Material>();
  Material__Constructor(m, &Material__Destructor, &shadeNothing, nullptr, nullptr, nullptr);
  return m;
}

class ZELVIN_ISA_SUITE(MaterialBase) : public ::testing::Test {
protected:
  ForceThisBuild build;
  // Offset and scale differ in both components, so mixing up the two or their axes would fail a
  // check.
  const float offset[2] = {0.25f, 0.5f};
  const float scale[2] = {2.0f, 3.0f};
};

TEST_F(ZELVIN_ISA_SUITE(MaterialBase), ConstructorFillsDefaults) {
  Owned<Material> m(newMaterial());
  EXPECT_EQ(m->shade, &shadeNothing);
  EXPECT_EQ(m->getSubMatId, &Material_genericGetSubMatId);
  EXPECT_EQ(m->selectNextMedium, &Material__selectNextMedium);
  EXPECT_EQ(m->getLight, nullptr);
  EXPECT_EQ(m->opacityMap, nullptr);
  EXPECT_FALSE(m->requireLight);
  EXPECT_FALSE(Material__RequireLight(m.get()));
  vMedium medium{vvec3f(vfloat(0.5f)), vfloat(1.5f)};
  const DifferentialGeometry dg{};
  EXPECT_TRUE(all(m->getSubMatId(m.get(), dg, medium, vbool(true)) == vint(0)));
  m->selectNextMedium(m.get(), medium, vbool(true));
  EXPECT_EQ(medium.eta[2], 1.5f);
}

TEST_F(ZELVIN_ISA_SUITE(MaterialBase), SettersCountMapsAndStoreTransforms) {
  Owned<Material> m(newMaterial());
  Owned<RefCount> a(newObject()), b(newObject());
  Material__SetOpacityMap(m.get(), a.get(), offset, scale);
  Material__SetBumpMap(m.get(), a.get(), offset, scale, 0.5f);
  Material__SetNormalMap(m.get(), b.get(), offset, scale, 2.0f);
  // One reference is the test's, one the opacity slot's and one the bump slot's: a map shared by
  // two slots is counted twice.
  EXPECT_EQ(countOf(a.get()), 3);
  EXPECT_EQ(countOf(b.get()), 2);
  EXPECT_EQ(m->opacityOffset.y, 0.5f);
  EXPECT_EQ(m->bumpScale.x, 2.0f);
  EXPECT_EQ(m->normalStrength, 2.0f);

  // The same map again: still alive, count unchanged.
  Material__SetOpacityMap(m.get(), a.get(), offset, scale);
  EXPECT_EQ(countOf(a.get()), 3);

  // Null removes a map but still stores its transform and strength.
  const float other[2] = {9.0f, 8.0f};
  Material__SetBumpMap(m.get(), nullptr, other, other, 4.0f);
  EXPECT_EQ(m->bumpMap, nullptr);
  EXPECT_EQ(countOf(a.get()), 2);
  EXPECT_EQ(m->bumpOffset.x, 9.0f);
  EXPECT_EQ(m->bumpStrength, 4.0f);

  Material__SetLightDepthCap(m.get(), true);
  EXPECT_TRUE(m->lightDepthCap);
}

TEST_F(ZELVIN_ISA_SUITE(MaterialBase), ReinitialisingKeepsHeaderAndReleasesMaps) {
  // Held by a raw pointer because the test drops the last reference itself.
  Material* m = newMaterial();
  // A new material starts without references, so these two make the count 2, a value that a reset
  // header could not show.
  RefCount__incref(m);
  RefCount__incref(m);
  RefCount__SetType(m, 0x7000);
  Owned<RefCount> map(newObject());
  Material__SetNormalMap(m, map.get(), offset, scale, 1.0f);
  Material__SetLightDepthCap(m, true);
  m->requireLight = true;

  Material__Constructor(m, &Material__Destructor, &shadeNothing, nullptr, nullptr, nullptr);
  EXPECT_EQ(countOf(m), 2);
  EXPECT_EQ(RefCount__GetType(m), 0x7000);
  EXPECT_EQ(m->normalMap, nullptr);
  EXPECT_EQ(countOf(map.get()), 1);
  EXPECT_FALSE(m->lightDepthCap);
  EXPECT_FALSE(m->requireLight);
  EXPECT_EQ(m->normalScale.y, 3.0f) << "transforms are not written";

  Material__SetOpacityMap(m, map.get(), offset, scale);
  EXPECT_FALSE(RefCount__decref(m));
  // The second decref takes the count to zero and destroys the material, so m must not be used
  // afterwards.
  EXPECT_TRUE(RefCount__decref(m));
  EXPECT_EQ(countOf(map.get()), 1) << "the destructor released the map";
}

} // namespace
ZELVIN_KERNEL_END
