// The element tracer's lighting passes on a matte plane under a point
// light: what each mode keeps of the same estimate.

#include <gtest/gtest.h>

#include <cmath>

#include "core/scene/Scene.h"
#include "integrators/tests/ElementTracerTesting.h"
#include "integrators/tests/FixedComponents.h"
#include "lights/TriangleLight.h"

extern "C" void* PointLight__new(const float* position, const float* intensity);
extern "C" void* Matte__new(const float* colour, void* texture, const float* offset, const float* scale,
                            float roughness);

ZELVIN_KERNEL_BEGIN
namespace {

using namespace testing_element;
using testing_frame::newFlatScene;
using namespace testing_fixed;

class ZELVIN_ISA_SUITE(ElementSurfacePass) : public ::testing::Test {
protected:
  ForceThisBuild build;
  static constexpr float kPi = 3.14159265f;
  const float grey[3] = {0.5f, 0.5f, 0.5f}, zero[2] = {0, 0}, one[2] = {1, 1};
  Owned<Material> matte{Matte__new(grey, nullptr, zero, one, 0.0f)};
  Owned<Scene> plane{newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), matte.get()}})};

  // A point light of intensity 4 pi at height 1 over the image centre:
  // 0.5 / pi * 4 pi = 2 straight below it.
  void light() {
    const float position[3] = {0, 0, 1}, intensity[3] = {4 * kPi, 4 * kPi, 4 * kPi};
    Scene__AddLight(plane.get(), static_cast<Light*>(PointLight__new(position, intensity)));
  }
  // The centre pixel of a 64 x 64 frame (its samples lie within 1/16 of the centre).
  vec3f centre(int mode) {
    Settings s;
    s.mode = mode;
    const Frame f = renderOnce(s, plane.get(), 64, 64);
    const float* c = f.at(32, 32);
    return vec3f(c[0], c[1], c[2]);
  }
};

TEST_F(ZELVIN_ISA_SUITE(ElementSurfacePass), ModesKeepTheirPartOfTheEstimate) {
  light();
  struct Case {
    int mode;
    float expected;
  };
  for (const Case c :
       {Case{ELEMENT_LIGHTING, 2.0f}, Case{ELEMENT_OVER_RANGE, 2.0f}, Case{ELEMENT_CLAMPED_OVER_RANGE, 1.0f},
        Case{ELEMENT_LIGHT_SAMPLING, 2.0f}, Case{ELEMENT_BRDF_SAMPLING, 2.0f}, Case{ELEMENT_SPECULAR_PATH, 0.0f},
        Case{ELEMENT_CAUSTIC, 0.0f}, Case{ELEMENT_REFLECTED_ID, 2.0f}}) {
    const vec3f v = centre(c.mode);
    EXPECT_NEAR(v.x, c.expected, 0.04f) << c.mode;
    EXPECT_NEAR(v.z, c.expected, 0.04f) << c.mode;
  }
  // The bounce: a cosine-weighted direction above the plane and its density.
  const vec3f direction = centre(ELEMENT_SAMPLE_DIRECTION);
  EXPECT_GE(direction.z, 0.5f);
  const vec3f pdf = centre(ELEMENT_SAMPLE_PDF);
  EXPECT_GT(pdf.x, 0.0f);
  EXPECT_LE(pdf.x, 1.0f / kPi + 1e-6f);
  EXPECT_NEAR(pdf.x, (2 * direction.z - 1) / kPi, 1e-5f); // cos / pi
}

TEST_F(ZELVIN_ISA_SUITE(ElementSurfacePass), WithoutLightsOnlyTheBounceModesSeeAnything) {
  for (int mode : {ELEMENT_LIGHTING, ELEMENT_OVER_RANGE, ELEMENT_LIGHT_SAMPLING, ELEMENT_CAUSTIC, ELEMENT_REFLECTED_ID})
    EXPECT_EQ(centre(mode).x, 0.0f) << mode;
  EXPECT_GT(centre(ELEMENT_SAMPLE_PDF).x, 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(ElementSurfacePass), ReflectedIdsShowWhatTheBounceHits) {
  // A wall at x = 0.2, edge-on to the camera (geometry 1): bounces towards
  // it show its id colour, the others escape into a scene without lights.
  Owned<Scene> wall(newFlatScene({{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), matte.get()},
                                  {vec3f(0.2f, -10, -1), vec3f(0.2f, 10, -1), vec3f(0.2f, 0, 10), matte.get()}}));
  Settings s;
  s.mode = ELEMENT_REFLECTED_ID;
  const Frame f = renderOnce(s, wall.get(), 64, 64);
  const vvec3f id = ElementTracer__idColour(vint(1));
  int shown = 0, black = 0;
  for (int x = 0; x < 64; ++x) {
    const float* c = f.at(x, 32);
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
      ++black;
    } else {
      ++shown;
      expectColour(c, id.x[0], id.y[0], id.z[0], 0);
    }
  }
  EXPECT_GT(shown, 8);
  EXPECT_GT(black, 8);
}

TEST_F(ZELVIN_ISA_SUITE(ElementSurfacePass), SpecularPathAndCausticModesWithAnAreaLight) {
  // The floor sends every camera ray to an emitting wall at x = 3 (radiance
  // 2) with value 0.5: a specular bounce shows 1 in the specular-path mode,
  // a diffuse one nothing; the caustic mode takes no light at the first bounce.
  const float h = 0.70710677f;
  const vec3f a(3, 10, 0), b(3, -10, 0), c(3, 0, 20); // facing -x, towards the floor
  Owned<TriangleLight> emitter(TriangleLight__New(a, b, c, vec3f(2, 2, 2)));
  struct Case {
    uint32_t kind;
    int mode;
    float expected;
  };
  for (const Case k :
       {Case{SPECULAR_REFLECTION, ELEMENT_SPECULAR_PATH, 1}, Case{SPECULAR_REFLECTION, ELEMENT_CAUSTIC, 0},
        Case{DIFFUSE_REFLECTION, ELEMENT_SPECULAR_PATH, 0}, Case{SPECULAR_REFLECTION, ELEMENT_LIGHTING, 1}}) {
    const FixedBRDF towardsWall = fixedSpecular(vec3f(h, 0, h), vec3f(0.5f, 0.5f, 0.5f), 1.0f, k.kind);
    Owned<Material> floor(newFixedMaterial(towardsWall, 1));
    Owned<Scene> scene(newFlatScene(
        {{vec3f(-10, -10, 0), vec3f(10, -10, 0), vec3f(0, 10, 0), floor.get()}, {a, b, c, nullptr, &emitter->base}}));
    Scene__AddLight(scene.get(), &emitter->base.base);
    Settings s;
    s.mode = k.mode;
    const Frame f = renderOnce(s, scene.get(), 4, 4);
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", mode " << k.mode);
    expectColour(f.at(1, 2), k.expected, k.expected, k.expected, 1e-4f);
  }
}

} // namespace
ZELVIN_KERNEL_END
