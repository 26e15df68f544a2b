/*
 * Checks the base light record with a small light kind defined here: what the constructors put
 * into slots passed as null, what area and environment records report as type and shape, and how
 * transform copies a light. Each test builds its records itself, then goes through the function
 * slots or through the C exports, which take untyped pointers. Outputs are filled with marker
 * values before a default is called, so that a write to them is noticed.
 */
#include <gtest/gtest.h>

#include "core/shapes/DifferentialGeometry.h"
#include "core/tests/ThisBuild.h"
#include "lights/Light.h"

extern "C" {
int32_t Light__getType(void* light);
void* Light__shape(void* light);
void* Light__transform(void* light, const float* vx, const float* vy, const float* vz, const float* p);
}

ZELVIN_KERNEL_BEGIN
namespace {

// A light that sits at a point: transform makes a moved copy.
struct Dot {
  // Has to stay the first member: moveDot and the exports take the address of a Dot for that of
  // its Light, and the other way round.
  Light base;
  vec3f position;
};

Light* moveDot(const Light* light, const AffineSpace3f& x) {
  Dot* moved = kernelNew<Dot>();
  *moved = *reinterpret_cast<const Dot*>(light);
  // The assignment above copied the source's header too, so the count starts afresh here;
  // otherwise the copy would begin with the source's holders.
  RefCount__Constructor(&moved->base.header, &Light__Destructor);
  moved->position = xfmPoint(x, reinterpret_cast<const Dot*>(light)->position);
  return &moved->base;
}

// A made-up address to compare with; nothing in these tests reads through it.
Shape* someShape(const Light*) { return reinterpret_cast<Shape*>(uintptr_t(0x5a5a0)); }

class ZELVIN_ISA_SUITE(LightBase) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

TEST_F(ZELVIN_ISA_SUITE(LightBase), OptionalSlotsGetDefaultsThatWriteNothing) {
  Dot dot{};
  Light__Constructor(&dot.base, &Light__Destructor, LIGHT_POINT, &moveDot, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr);
  const Light* l = &dot.base;
  EXPECT_EQ(l->selectionProbability, 1.0f);
  EXPECT_EQ(l->isDelta, 0);
  EXPECT_EQ(l->twoStepSampling, 0);
  EXPECT_EQ(l->header.count, 0);
  EXPECT_EQ(Light__shape(&dot), nullptr);

  DifferentialGeometry dg{};
  Step1Sample step{};
  // The markers, 3 here and 8 below, differ from the zeros of a cleared record or a black result,
  // so a default that clears an output is caught as well.
  step.position.x = 3.0f;
  Sample3f wi;
  wi.v = vvec3f(vfloat(8.0f));
  wi.pdf = 8.0f;
  vfloat dist(8.0f), choice(0.5f), extra(8.0f), cosine(8.0f), density(8.0f);
  l->sampleS1(l, step, vvec2f(vfloat(0.1f)), choice, vbool(true));
  EXPECT_EQ(step.position.x[0], 3.0f);
  const vvec3f s2 = l->sampleS2(l, dg, wi, dist, step, vbool(true));
  const vvec3f s2p = l->sampleS2p(l, dg, wi, dist, step, nullptr, 0, extra, vbool(true));
  RTCRay ray{};
  ray.tfar = 8.0f;
  const vvec3f portals = l->emitWithPortals(l, wi, vvec3f(vfloat(0.0f)), vptr<const vvec2f>(nullptr), vfloat(0.0f), 0,
                                            vptr<const vfloat>(nullptr), 1.0f, ray, cosine, density, vbool(true));
  // All three radiances must be black; x in lane 0 and z in lane 3 stand for the other channels
  // and lanes.
  for (const vvec3f& black : {s2, s2p, portals}) {
    EXPECT_EQ(black.x[0], 0.0f);
    EXPECT_EQ(black.z[3], 0.0f);
  }
  EXPECT_EQ(wi.v.x[0], 8.0f);
  EXPECT_EQ(wi.pdf[2], 8.0f);
  EXPECT_EQ(dist[1], 8.0f);
  EXPECT_EQ(extra[0], 8.0f);
  EXPECT_EQ(ray.tfar[0], 8.0f);
  EXPECT_EQ(density[3], 8.0f);
}

TEST_F(ZELVIN_ISA_SUITE(LightBase), AreaLightsAlwaysKeepTheDefaultPortalEmission) {
  AreaLight area{};
  // moveDot just fills the slot. It reads its argument as a Dot, which neither record in this test
  // is, so transform must not be called on them.
  AreaLight__Constructor(&area, &Light__Destructor, LIGHT_AREA, &moveDot, &someShape, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(area.base.emitWithPortals, &Light_EmitWithPortalsFunc);
  EXPECT_EQ(Light__getType(&area), 1);
  EXPECT_EQ(Light__shape(&area), reinterpret_cast<void*>(uintptr_t(0x5a5a0)));

  EnvironmentLight env{};
  EnvironmentLight__Constructor(&env, &Light__Destructor, LIGHT_ENVIRONMENT, &moveDot, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Light__getType(&env), 12);
  // 12 is 8 + 4, so the mask leaves 4; the area light's type 1 would leave 0.
  EXPECT_NE(Light__getType(&env) & 4, 0);
}

TEST_F(ZELVIN_ISA_SUITE(LightBase), TransformReturnsAMovedCopyAndLeavesTheLight) {
  Dot* dot = kernelNew<Dot>();
  Light__Constructor(&dot->base, &Light__Destructor, LIGHT_POINT, &moveDot, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr);
  dot->position = vec3f(1, 2, 3);
  // A quarter turn about z and a shift along x. The turn is not symmetric, so a matrix read by
  // rows instead of columns would show: it would give x = 12 and y = -1 in place of 8 and 1.
  const vec3f vx(0, 1, 0), vy(-1, 0, 0), vz(0, 0, 1), p(10, 0, 0);
  auto* moved = static_cast<Dot*>(Light__transform(dot, &vx.x, &vy.x, &vz.x, &p.x));
  // Ends the test if both pointers name one record, which the two calls of kernelFree below would
  // free twice.
  ASSERT_NE(moved, dot);
  EXPECT_EQ(moved->position.x, 8.0f); // 1 * vx + 2 * vy + 3 * vz + p
  EXPECT_EQ(moved->position.y, 1.0f);
  EXPECT_EQ(moved->position.z, 3.0f);
  EXPECT_EQ(moved->base.header.count, 0);
  EXPECT_EQ(dot->position.x, 1.0f);
  kernelFree(moved);
  kernelFree(dot);
}

} // namespace
ZELVIN_KERNEL_END
