#include "api/bridges/cameras.h"
#include "api/bridges/lights.h"
#include "api/bridges/materials.h"
#include "api/bridges/renderers.h"
#include "api/bridges/tonemappers.h"
#include "api/exception.h"
#include "api/handle.h"
#include "api/tests/fake_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvin {
namespace testing {
namespace {

typedef std::vector<double> Values;
// 2^-18, the ray epsilon the path tracers and the element tracer get when nothing is set. It
// equals a set value of 32 after the 2^-23 scaling: 32 / 8388608 = 1 / 262144.
const double kEps18 = 1.0 / 262144.0;

class BridgeTest : public ::testing::Test {
protected:
  void SetUp() override { resetKernels(); }
  void TearDown() override { resetKernels(); }

  // The length of the list becomes the element count of the variant, and bridges look at that
  // count: three floats make a colour, while four under the same key are ignored and the default
  // is used.
  void setFloats(uint16_t key, std::initializer_list<float> v) {
    p.set(key, Variant::floats(v.begin(), int(v.size())));
  }
  void setInt(uint16_t key, int32_t v) { p.set(key, Variant::ints(&v, 1)); }
  void setBool(uint16_t key, bool v) { p.set(key, Variant::bools(&v, 1)); }

  // GoogleTest builds a new fixture for every test, so `p` starts empty. Within a test, values
  // pile up until they are overwritten or `p.clear()` is called, and several tests build on
  // earlier settings.
  Parms p;
};

// Values of `values` from `from` on, `n` of them.
Values slice(const Values& values, size_t from, size_t n) {
  // The range is not checked: `from + n` must not exceed `values.size()`.
  return Values(values.begin() + from, values.begin() + from + n);
}

// Compares with an absolute tolerance of 1e-6, which absorbs the rounding of floats widened to
// double. That is coarse next to the epsilons, yet still tells 2^-18 (about 3.8e-6) from 2^-16
// (about 1.5e-5) and from 0.
void expectNear(const Values& actual, const Values& expected) {
  // A size mismatch leaves this helper before any element is indexed, but the calling test carries
  // on, because a fatal assertion returns from its own function only.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "value " << i;
}

// ------------------------------------------------------------------ renderers

void installGroundMaterial() {
  install<&KernelTable::MatteObject__new>([](const float* r, const float* s, const float* c, const float* w) {
    record("MatteObject__new", cat({v3(r), {*s}, v3(c), {*w}}));
    return newFakeObject("ground");
  });
}

// Recorded layout: index 3 holds the samples per pixel, 5 the ground activity flag, and 6 to 9 the
// two corner pairs. The objects are image, backplate and ground, in that order.
void installPathTracer() {
  installGroundMaterial();
  install<&KernelTable::PathTracer__new>([](const int* depth, const float* minc, const float* eps, const int* spp,
                                            const int* filter, const bool* active, void* image, void* backplate,
                                            void* ground, const float* c0, const float* c1) {
    record("PathTracer__new",
           cat({{double(*depth), *minc, *eps, double(*spp), double(*filter), double(*active)}, v2(c0), v2(c1)}),
           {image, backplate, ground});
    return newFakeObject("renderer");
  });
}

// Like the plain path tracer up to index 5, so the ground activity flag is found at the same
// place. The two extra flags take 6 and 7 and push the corner pairs to 8 to 11; the object
// pointers are not recorded.
void installMisPathTracer() {
  installGroundMaterial();
  install<&KernelTable::MisPathTracer__new>(
      [](const int* depth, const float* minc, const float* eps, const int* spp, const int* filter, const bool* active,
         const bool* f50f, const bool* f514, void*, void*, void*, const float* c0, const float* c1) {
        record("MisPathTracer__new", cat({{double(*depth), *minc, *eps, double(*spp), double(*filter), double(*active),
                                           double(*f50f), double(*f514)},
                                          v2(c0),
                                          v2(c1)}));
        return newFakeObject("renderer");
      });
}

TEST_F(BridgeTest, APathTracerWithoutParametersGetsTheDefaults) {
  installPathTracer();
  PathTracer::create(p);
  expectNear(lastCall("PathTracer__new").values, {10, 0.01, kEps18, 1, 8194, 1, 0, 0, 0, 0});
  expectNear(lastCall("MatteObject__new").values, {0.15, 0.15, 0.15, 100, 0.85, 0.85, 0.85, 0});
  const auto& objects = lastCall("PathTracer__new").objects;
  EXPECT_EQ(objects[0], nullptr);
  EXPECT_EQ(objects[1], nullptr);
  // A ground material is created even when no ground parameter is set, whereas image and backplate
  // stay null.
  EXPECT_NE(objects[2], nullptr);
}

TEST_F(BridgeTest, RendererKeyConversions) {
  // Key 1284: a set value v becomes v * 2^-23.
  setFloats(key::RayEpsilon, {32.0f});
  EXPECT_FLOAT_EQ(renderer_keys::epsilon(p, 0.5f), float(kEps18));
  // The fallback comes back exactly as given; the 2^-23 factor applies to a set value only.
  EXPECT_EQ(renderer_keys::epsilon(Parms(), 0.5f), 0.5f);

  struct Crop {
    float sx, sy, sizeX, sizeY, endX, endY;
  } crops[] = {{10, 10, 0, 20, 10, 30}, {10, 10, -5, 20, -5, 20}, {1, 2, 3, 4, 4, 6}, {1, 2, 0, 0, 0, 0}};
  // The end is start plus size when the size is usable: (1, 2) + (3, 4) gives (4, 6), and one zero
  // component still counts, so (10, 10) + (0, 20) gives (10, 30). With a negative component, or
  // with both zero, the size itself is returned without the start added: (-5, 20) stays (-5, 20).
  for (const Crop& c : crops) {
    const Vec2<float> end = renderer_keys::cropEnd({c.sx, c.sy}, {c.sizeX, c.sizeY});
    EXPECT_EQ(end.x, c.endX);
    EXPECT_EQ(end.y, c.endY);
  }

  // Two code ranges map to consecutive modes: 0xc000 to 0xc007 give 0 to 7, and codes from 0xf000
  // give 9 plus the offset, so 0xf002 gives 11. Mode 8 is the answer for codes outside them,
  // tested just past the first range with 0xc008 and between the two with 0xd000.
  const std::pair<int, int> modes[] = {{0xc000, 0},  {0xc003, 3},  {0xc007, 7}, {0xf000, 9},
                                       {0xf002, 11}, {0xf005, 14}, {0xd000, 8}, {0xc008, 8}};
  for (const auto& m : modes) {
    setInt(key::ElementMode, m.first);
    EXPECT_EQ(renderer_keys::elementMode(p), m.second) << std::hex << m.first;
  }
  // Same number that gave mode 3 as an int above, so the type alone decides the outcome here.
  setFloats(key::ElementMode, {float(0xc003)});
  EXPECT_EQ(renderer_keys::elementMode(p), 8); // a float is no mode code

  // The regular result is the inverse of the distance between the arguments, as in 1 / (1000 -
  // 700). A reversed pair such as (100, 50) gives 0.01, and so does (0, 50), where the plain
  // formula would give 0.02.
  EXPECT_EQ(renderer_keys::depthScale(100, 50), 0.01f);
  EXPECT_EQ(renderer_keys::depthScale(0, 50), 0.01f);
  EXPECT_NEAR(renderer_keys::depthScale(700, 1000), 1.0 / 300, 1e-8);
}

// Follows the key conversions through a whole create call. The reversed pair 100 and 50 yields the
// scale 0.01, code 0xf001 yields mode 9 + 1 = 10, and the near distance arrives unscaled as 100.
TEST_F(BridgeTest, TheElementTracerGetsItsDepthScaleModeAndNearDistanceLast) {
  install<&KernelTable::ElementTracer__new>([](const int* depth, const float* minc, const float* eps,
                                               const float* scale, const int* mode, void*, const float* nearDistance) {
    record("ElementTracer__new", {double(*depth), *minc, *eps, *scale, double(*mode), *nearDistance});
    return newFakeObject("renderer");
  });
  setFloats(key::DepthNear, {100});
  setFloats(key::DepthFar, {50});
  setInt(key::ElementMode, 0xf001);
  ElementTracer::create(p);
  expectNear(lastCall("ElementTracer__new").values, {10, 0.01, kEps18, 0.01, 10, 100});
}

// Both renderers are created from the same `p`, so the difference lies in the bridges: -3 is
// raised to 1 for the path tracer but reaches the debug renderer unchanged.
TEST_F(BridgeTest, SamplesPerPixelBelowOneBecomeOneExceptForTheDebugRenderer) {
  installPathTracer();
  install<&KernelTable::DebugRenderer__new>([](const int* depth, const int* spp) {
    record("DebugRenderer__new", {double(*depth), double(*spp)});
    return newFakeObject("renderer");
  });
  setInt(key::SamplesPerPixel, -3);
  PathTracer::create(p);
  DebugRenderer::create(p);
  EXPECT_EQ(lastCall("PathTracer__new").values[3], 1);
  EXPECT_EQ(lastCall("DebugRenderer__new").values, (Values{1, -3}));
}

// The steps share one `p` and add to it, so their order matters: later checks still see the
// colours, the bool and the refractive index set earlier.
TEST_F(BridgeTest, GroundActivityAndShininess) {
  installPathTracer();
  installMisPathTracer();
  setFloats(key::GroundColourA, {1, 1, 1});
  setFloats(key::GroundColourB, {0, 0, 0});
  PathTracer::create(p);
  EXPECT_EQ(lastCall("PathTracer__new").values[5], 0); // inactive ground
  // The plain path tracer's ground had shininess 100 with default parameters and gets 1.4 here.
  // The expected value is written `float(1.4)` because the argument was a float before it was
  // widened, and an exact comparison with the double 1.4 would fail.
  EXPECT_EQ(lastCall("MatteObject__new").values[3], float(1.4));
  MisPathTracer::create(p);
  // With the same parameters the second tracer keeps 100. It takes the number from the refractive
  // index key once the bool is set, which gives the 7 below.
  EXPECT_EQ(lastCall("MatteObject__new").values[3], 100);
  setBool(key::GroundUsesShininess, true);
  setFloats(key::RefractiveIndex, {7});
  MisPathTracer::create(p);
  EXPECT_EQ(lastCall("MatteObject__new").values[3], 7);
  setFloats(key::GroundColourA, {0.5f, 0.5f, 0.5f});
  setFloats(key::GroundStrengthA, {NAN}); // a NaN strength counts as non-zero
  MisPathTracer::create(p);
  EXPECT_EQ(lastCall("MisPathTracer__new").values[5], 1);
}

TEST_F(BridgeTest, TheVplEpsilonDefaultsTo2PowMinus16) {
  installGroundMaterial();
  install<&KernelTable::VPL__new>([](const int* d1, const int* d2, const float*, const float* eps, const int*,
                                     const int*, const bool*, const bool*, const bool*, void*, void*, void*,
                                     const float*, const float*) {
    record("VPL__new", {double(*d1), double(*d2), *eps});
    return newFakeObject("renderer");
  });
  VPL::create(p);
  // Four times the path tracer's default epsilon: 1 / 65536 against 1 / 262144.
  expectNear(lastCall("VPL__new").values, {3, 3, 1.0 / 65536});
}

// ------------------------------------------------------------------ materials

void installGenericSetters() {
  install<&KernelTable::Material__SetOpacityMap>([](void*, void* t, const float* o, const float* s) {
    record("Material__SetOpacityMap", cat({v2(o), v2(s)}), {t});
  });
  install<&KernelTable::Material__SetBumpMap>([](void*, void* t, const float* o, const float* s, float strength) {
    record("Material__SetBumpMap", cat({v2(o), v2(s), {strength}}), {t});
  });
  install<&KernelTable::Material__SetNormalMap>([](void*, void* t, const float* o, const float* s, float strength) {
    record("Material__SetNormalMap", cat({v2(o), v2(s), {strength}}), {t});
  });
  install<&KernelTable::Material__SetLightDepthCap>(
      [](void*, bool cap) { record("Material__SetLightDepthCap", {double(cap)}); });
}

TEST_F(BridgeTest, AMatteWithoutParametersGetsItsDefaultsAndTheGenericOnes) {
  installGenericSetters();
  install<&KernelTable::Matte__new>([](const float* c, void* t, const float* o, const float* s, float v) {
    record("Matte__new", cat({v3(c), v2(o), v2(s), {v}}), {t});
    return newFakeObject("matte");
  });
  // Values of the wrong type or length are treated as if they were not set. The expected white and
  // the strength 2 are therefore defaults, not conversions of 0.5 or 5.
  setFloats(key::Colour, {0.5f, 0.5f, 0.5f, 1}); // a float4 is no colour
  setInt(key::NormalMapStrength, 5);             // nor an int a strength
  Matte::create(p);
  EXPECT_EQ(lastCall("Matte__new").values, (Values{1, 1, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(lastCall("Matte__new").objects[0], nullptr);
  EXPECT_EQ(lastCall("Material__SetOpacityMap").values, (Values{0, 0, 1, 1}));
  EXPECT_EQ(lastCall("Material__SetBumpMap").values[4], 2);
  EXPECT_EQ(lastCall("Material__SetNormalMap").values[4], 2);
  EXPECT_EQ(lastCall("Material__SetLightDepthCap").values, (Values{0}));
}

TEST_F(BridgeTest, PlasticRoughnessIsLimitedAndScaled) {
  installGenericSetters();
  install<&KernelTable::Plastic__new>([](const float*, void*, const float*, const float*, const float*, float ior,
                                         float roughness, void*, const float*, const float*) {
    record("Plastic__new", {ior, roughness});
    return newFakeObject("plastic");
  });
  // The value is limited to 0 to 1 and then multiplied by 0.2: 0.5 gives 0.1, 3 is cut to 1 and
  // gives 0.2, -1 gives 0. NaN also has to end up as 0 rather than reach the kernel.
  const std::pair<float, float> cases[] = {{0.5f, 0.1f}, {3, 0.2f}, {-1, 0}, {NAN, 0}};
  for (const auto& c : cases) {
    setFloats(key::Roughness, {c.first});
    Plastic::create(p);
    EXPECT_FLOAT_EQ(float(lastCall("Plastic__new").values[1]), c.second) << c.first;
  }
}

TEST_F(BridgeTest, DielectricFlagNeedsAPositiveFraction) {
  installGenericSetters();
  install<&KernelTable::Dielectric__new>([](float outer, const float*, float inner, const float*, bool flag,
                                            float fraction, void*, const float*, const float*) {
    record("Dielectric__new", {outer, inner, double(flag), fraction});
    return newFakeObject("dielectric");
  });
  // The fraction is limited to 0 to 1 and passed on whether or not the flag is set, as 0.7 shows.
  // The flag reaches the kernel as true only if it was set and the fraction is above 0, so a set
  // flag with fraction 0 or -1 arrives as false.
  struct Case {
    bool setFlag;
    float fraction;
    double flag, passed;
  } cases[] = {{true, 0, 0, 0}, {true, 2, 1, 1}, {false, 0.7f, 0, 0.7f}, {true, -1, 0, 0}};
  for (const Case& c : cases) {
    // Needed because the flag is written only when it is true: without clearing, the third case
    // would inherit the flag from the second.
    p.clear();
    if (c.setFlag) setBool(key::DielectricFlag, true);
    setFloats(key::DielectricFraction, {c.fraction});
    Dielectric::create(p);
    expectNear(lastCall("Dielectric__new").values, {1.0, 1.4, c.flag, c.passed});
  }
}

TEST_F(BridgeTest, MaterialDefaultsAndScales) {
  installGenericSetters();
  install<&KernelTable::ShinyMetal__new>([](const float* a, const float* b, float r, float ior) {
    record("ShinyMetal__new", cat({v3(a), v3(b), {r, ior}}));
    return newFakeObject("shiny");
  });
  install<&KernelTable::ThinSSS__new>(
      [](float a, float b, float c, const float*, void*, const float*, const float*, const float* c2, float v) {
        record("ThinSSS__new", cat({{a, b, c}, v3(c2), {v}}));
        return newFakeObject("thinsss");
      });
  install<&KernelTable::MetallicPaint__new>(
      [](const float*, float, float, float f4, const float*, float, float f7, float, float, const float*) {
        record("MetallicPaint__new", {f4, f7});
        return newFakeObject("paint");
      });
  ShinyMetal::create(p);
  expectNear(lastCall("ShinyMetal__new").values, {0.25, 0.21, 0.175, 0.25, 0.22, 0.21, 0.2, 1.4});
  ThinSSS::create(p);
  expectNear(lastCall("ThinSSS__new").values, {0.6 / 1.1, 0.05, 0.45 / 1.1, 0.5, 0.5, 1, 0});
  MetallicPaint::create(p);
  expectNear(lastCall("MetallicPaint__new").values, {100, 25.6});
  // The seventh value is multiplied by 256. Setting 0.1 gives 25.6, the same as leaving it unset,
  // and setting 1 gives 256.
  setFloats(key::PaintValue7, {0.1f});
  MetallicPaint::create(p);
  EXPECT_FLOAT_EQ(float(lastCall("MetallicPaint__new").values[1]), 25.6f);
  setFloats(key::PaintValue7, {1});
  MetallicPaint::create(p);
  EXPECT_EQ(lastCall("MetallicPaint__new").values[1], 256);
}

TEST_F(BridgeTest, TheObjMaterialTakesNoGenericMapsAndTheEmitterOnlyTheOpacityMap) {
  installGenericSetters();
  install<&KernelTable::Obj__new>(
      [](void*, const float* d, void*, const float*, void*, const float*, void*, const float* ns, void*) {
        record("Obj__new", {*d, *ns});
        return newFakeObject("obj");
      });
  install<&KernelTable::Emitter__Create>([] { return newFakeObject("emitter"); });
  install<&KernelTable::Emitter__Update>(
      [](void*, const float* radiance, float a, float b, void*, const float*, const float*) {
        record("Emitter__Update", cat({v3(radiance), {a, b}}));
      });
  setBool(key::LightDepthCap, true);
  Obj::create(p);
  EXPECT_EQ(lastCall("Obj__new").values, (Values{1, 10}));
  // One recorded call since the start of the test means that no generic setter ran for this
  // material, although the depth cap is set. This has to be checked before the emitter adds its
  // own calls.
  EXPECT_TRUE(calls().size() == 1);
  Emitter::create(p);
  // The emitter's creator takes no arguments, so its parameters reach the kernel through the
  // update call that `create` makes as well.
  EXPECT_EQ(lastCall("Emitter__Update").values, (Values{1, 1, 1, 0, 1}));
  EXPECT_EQ(lastCall("Material__SetLightDepthCap").values, (Values{1}));
  for (const Call& c : calls()) EXPECT_TRUE(c.name != "Material__SetBumpMap" && c.name != "Material__SetNormalMap");
}

// A creator returns null only when its record could not be allocated: the
// bridge reports that instead of keeping a null kernel object.
TEST_F(BridgeTest, ACreatorThatCannotAllocateFailsTheCreate) {
  installGenericSetters();
  install<&KernelTable::Mirror__new>([](const float*) -> void* { return nullptr; });
  EXPECT_THROW(Mirror::create(p), std::bad_alloc);
  // The setters installed above would have left a record had they run, so this shows that the
  // exception comes before them.
  for (const Call& c : calls()) EXPECT_NE(c.name, "Material__SetOpacityMap") << "no setter runs on nothing";
}

TEST_F(BridgeTest, HandlesOfTwoCodesSharingABridgeStampTheirOwnCode) {
  installGenericSetters();
  install<&KernelTable::Dielectric__new>([](float, const float*, float, const float*, bool, float, void*, const float*,
                                            const float*) { return newFakeObject("dielectric"); });
  // Both handles go through the same bridge class. The type found on the kernel object must
  // therefore come from the code given to the handle, not from the bridge.
  SimdCreateHandle<Dielectric> a(kind::DielectricMaterial), b(kind::DielectricMaterial2);
  a.create();
  b.create();
  EXPECT_EQ(RefCount__GetType(a.object().ptr()), kind::DielectricMaterial);
  EXPECT_EQ(RefCount__GetType(b.object().ptr()), kind::DielectricMaterial2);
  SimdCreateHandle<Matte> unregistered(kind::MatteMaterial);
  try {
    unregistered.create();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "unknown material type: 28672");
  }
}

// ------------------------------------------------------- tone mappers, cameras

TEST_F(BridgeTest, TheFilmicToneMapperBlendsUnlessABoolSaysOtherwise) {
  install<&KernelTable::Uncharted2ToneMapper__new>([](const float* g, const bool* v, const float* e, const bool* b) {
    record("Uncharted2ToneMapper__new", {*g, double(*v), *e, double(*b)});
    return newFakeObject("tonemapper");
  });
  Uncharted2ToneMapper::create(p);
  EXPECT_EQ(lastCall("Uncharted2ToneMapper__new").values, (Values{1, 0, 2, 1}));
  // An int 0 does not count as false: the value has the wrong type, so the default of true stays.
  // The bool set under the same key further down replaces it and does switch blending off.
  setInt(key::CoverageBlend, 0);
  Uncharted2ToneMapper::create(p);
  EXPECT_EQ(lastCall("Uncharted2ToneMapper__new").values[3], 1);
  setBool(key::CoverageBlend, false);
  Uncharted2ToneMapper::create(p);
  EXPECT_EQ(lastCall("Uncharted2ToneMapper__new").values[3], 0);
}

TEST_F(BridgeTest, CameraFocalDistanceLensRadiusAndExtent) {
  install<&KernelTable::PinHoleCamera__new>([](const float* up, const float* to, const float* from, const float* d,
                                               const float* aspect, const float* fov, const float* lens) {
    record("PinHoleCamera__new", cat({v3(up), v3(to), v3(from), {*d, *aspect, *fov, *lens}}));
    return newFakeObject("camera");
  });
  install<&KernelTable::ParallelCamera__new>([](const float*, const float*, const float*, const float* extent) {
    record("ParallelCamera__new", {*extent});
    return newFakeObject("camera");
  });
  setFloats(key::CameraEye, {0, 0, 5});
  PinHoleCamera::create(p);
  // Positions: up 0 to 2, target 3 to 5, eye 6 to 8, then focal distance, aspect, field of view
  // and lens radius at 9 to 12. With no focal distance set, the expected 5 is the distance from
  // the eye (0, 0, 5) to the target at the origin.
  EXPECT_EQ(lastCall("PinHoleCamera__new").values, (Values{0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 1, 64, 0}));
  setFloats(key::CameraLensRadius, {-2});
  setFloats(key::CameraFocalDistance, {3});
  PinHoleCamera::create(p);
  // An explicit focal distance of 3 wins over the eye-to-target distance, and the negative lens
  // radius is raised to 0.
  EXPECT_EQ(slice(lastCall("PinHoleCamera__new").values, 9, 4), (Values{3, 1, 64, 0}));
  setFloats(key::CameraLensRadius, {0.5f});
  PinHoleCamera::create(p);
  EXPECT_EQ(lastCall("PinHoleCamera__new").values[12], 0.5);
  // An extent of 0 is replaced by a tiny positive one, 2^-23, so the kernel does not receive zero.
  setFloats(key::CameraExtent, {0});
  ParallelCamera::create(p);
  EXPECT_EQ(lastCall("ParallelCamera__new").values[0], 1.0 / 8388608);
}

TEST_F(BridgeTest, TheBakingCameraRefusesArraysOfTheWrongKindOrTooShort) {
  // Records the second position (`pos + 3`) and the second valid entry, which shows that elements
  // after the first arrive correctly too. The kernel reads the valid entries as ints, although the
  // parameter holds one-byte bools.
  install<&KernelTable::BakingCamera__new>(
      [](const float* size, const float* pos, const float*, const int* valid, int count) {
        record("BakingCamera__new", cat({v2(size), v3(pos + 3), {double(valid[1]), double(count)}}));
        return newFakeObject("camera");
      });
  float points[12] = {0, 0, 0, 1, 2, 3, 0, 0, 1, 0, 0, 1};
  bool flags[2] = {false, true};
  const Ref<Data> pointData = Data::borrow(points, sizeof(points));
  const Ref<Data> flagData = Data::borrow(flags, sizeof(flags));
  // Expects a ZelvinException of type 31 with exactly this text. It reads `p` at the time of the
  // call, so the same lambda serves every stage of the test.
  const auto expectFailure = [&](const char* text) {
    try {
      BakingCamera::create(p);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ZelvinException& e) {
      EXPECT_EQ(e.type(), 31);
      EXPECT_STREQ(e.what(), text);
    }
  };
  setFloats(key::BakeSize, {2, 1});
  expectFailure("missing bake points");
  // The numbers after the type are the element count and the stride in bytes: two float3 of 12
  // bytes. The array has room for four, but the count of 2 is what the size check goes by.
  p.set(key::BakePositions, Variant(pointData, Variant::FLOAT3, 2, 12, 0));
  p.set(key::BakeNormals, Variant(pointData, Variant::FLOAT3, 2, 12, 0));
  p.set(key::BakeValid, Variant(pointData, Variant::FLOAT1, 2, 4, 0));
  expectFailure("wrong bake valid format");
  // Refused for its type even though it has no elements, so an empty array does not get round the
  // format check.
  p.set(key::BakeValid, Variant(flagData, Variant::INT1, 0, 4, 0));
  expectFailure("wrong bake valid format");
  // The valid array set just before is still of the wrong type, yet the normals are reported:
  // their format is checked first.
  p.set(key::BakeNormals, Variant(pointData, Variant::FLOAT2, 2, 8, 0));
  expectFailure("wrong normal format");
  p.set(key::BakeNormals, Variant(pointData, Variant::FLOAT3, 2, 12, 0));
  p.set(key::BakeValid, Variant(flagData, Variant::BOOL1, 2, 1, 0));
  BakingCamera::create(p);
  // A size of 2 by 1 needs two points and two are given, the smallest count accepted. The values
  // are the size, the second position (1, 2, 3), the second valid entry and the count.
  EXPECT_EQ(lastCall("BakingCamera__new").values, (Values{2, 1, 1, 2, 3, 1, 2}));
  setFloats(key::BakeSize, {2, 2}); // four pixels, two points
  expectFailure("too few bake points");
}

// --------------------------------------------------------------------- lights

TEST_F(BridgeTest, LightDefaults) {
  install<&KernelTable::PointLight__new>([](const float* position, const float* power) {
    record("PointLight__new", cat({v3(position), v3(power)}));
    return newFakeObject("point");
  });
  install<&KernelTable::AmbientLight__new>([](const float* r) {
    record("AmbientLight__new", v3(r));
    return newFakeObject("ambient");
  });
  install<&KernelTable::SpotLight__new>([](const float*, const float*, const float*, float a1, float a2) {
    record("SpotLight__new", {a1, a2});
    return newFakeObject("spot");
  });
  install<&KernelTable::SpotLight__Update>([](void*, const float*, const float*, const float*, float a1, float a2) {
    record("SpotLight__Update", {a1, a2});
  });
  PointLight::create(p);
  EXPECT_EQ(lastCall("PointLight__new").values, (Values{0, 0, 0, 50, 50, 50}));
  AmbientLight::create(p);
  EXPECT_EQ(lastCall("AmbientLight__new").values, (Values{0, 0, 0}));
  // The reference is kept because the object has to live until `updateParms` gets its pointer
  // below.
  const SimdRef spot = SpotLight::create(p);
  EXPECT_EQ(lastCall("SpotLight__new").values, (Values{5, 25}));
  // The update has defaults of its own: with the same empty `p` the two angles are 0 and 0 here,
  // but 5 and 25 at creation.
  SpotLight::updateParms(spot.ptr(), p);
  EXPECT_EQ(lastCall("SpotLight__Update").values, (Values{0, 0}));
}

TEST_F(BridgeTest, ABackplateWithoutImageGetsAWhiteOneAndSaysSoOnlyAtCreation) {
  installCommonFakes();
  install<&KernelTable::Spherical__new>([](const float*, const float*, const float*, const float*, const float* c,
                                           void* image, const float* radius, const bool* hemisphere) {
    record("Spherical__new", cat({v3(c), {*radius, double(*hemisphere)}}), {image});
    return newFakeObject("backplate");
  });
  install<&KernelTable::Spherical__Update>([](void*, const float*, const float*, const float*, const float*,
                                              const float*, void*, const float*, const bool*) {});
  ::testing::internal::CaptureStdout();
  const SimdRef backplate = Spherical::create(p);
  // Fetching the output also ends the capture. GoogleTest allows one stdout capture at a time, so
  // this must come before the next one starts.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "pixels is null\n");
  EXPECT_EQ(lastCall("image").values, (Values{5, 5, 1}));
  EXPECT_EQ(lastCall("Spherical__new").values, (Values{1, 1, 1, 1000, 0}));
  ::testing::internal::CaptureStdout();
  Spherical::updateParms(backplate.ptr(), p);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(BridgeTest, AnHdriLightNeedsAnImage) {
  installCommonFakes();
  install<&KernelTable::HDRILight__new>([](const float*, const float*, const float*, const float*, const float*, void*,
                                           bool) { return newFakeObject("hdri"); });
  // Unlike the spherical backplate, which gets a replacement image, this light refuses to be
  // created without one.
  EXPECT_THROW(HDRILight::create(p), std::runtime_error);
}

TEST_F(BridgeTest, AnIesLightNeedsAFullProfile) {
  installCommonFakes();
  install<&KernelTable::IESPointLight__create_helper>(
      [](void*, float*, const float*, const float*) -> void* { return nullptr; });
  install<&KernelTable::IESPointLight__new>(
      [](const float*, const float*, const float*, const float*, const float*, const float* power, void*) {
        record("IESPointLight__new", v3(power));
        return newFakeObject("ies");
      });
  EXPECT_THROW(IESPointLight::create(p), std::runtime_error);
  Ref<IESHelper> ies(new IESHelper);
  p.set(key::IesProfile, Variant(ies));
  // A profile object is present now but holds no data, which is refused just like a missing
  // profile.
  EXPECT_THROW(IESPointLight::create(p), std::runtime_error);
  // Filling the helper after it went into `p` is enough, because the variant refers to the same
  // object. Both arrays are filled before the creation that succeeds; note that `Array2D` takes
  // the height first.
  ies->intensity.assign(IESHelper::kWidth * IESHelper::kHeight, 1.0f);
  ies->weights = Array2D<float>(IESHelper::kHeight, IESHelper::kWidth);
  IESPointLight::create(p);
  EXPECT_EQ(lastCall("IESPointLight__new").values, (Values{50, 50, 50}));
  EXPECT_EQ(lastCall("FloattImage__new").values, (Values{1024, 512}));
}

// The sky model over stand-in sky functions: every channel has radiance 1.
class SkyTest : public BridgeTest {
protected:
  // The base SetUp resets the kernels, so it has to run before anything is installed here.
  void SetUp() override {
    BridgeTest::SetUp();
    installCommonFakes();
    KernelTable& t = kernels();
    t.computeSunRadiance = [](float zenith, int turbidity) {
      record("computeSunRadiance", {zenith, double(turbidity)});
      return Color(1, 2, 3);
    };
    // The state is a plain heap int, there only to give the bridge a non-null pointer. The
    // matching free function below deletes it as an int, so the two must be changed together.
    t.skyModelStateAllocInit = [](double turbidity, double albedo, double elevation) -> void* {
      record("skyModelState", {turbidity, albedo, elevation});
      return new int(0);
    };
    t.skyModelRadiance = [](void*, double, double, int) { return 1.0; };
    t.skyModelStateFree = [](void* state) { delete static_cast<int*>(state); };
    // Recorded positions: turbidity 0, elevation 1, sun direction 2 to 4, sun colour 5 to 7.
    install<&KernelTable::SkyModelLight__new>([](const float*, const float*, const float*, const float*,
                                                 const float* turbidity, const float*, const float*, const float*,
                                                 const float* elevation, const float*, const bool*, const float* sun,
                                                 void*, const float* sunColour) {
      record("SkyModelLight__new", cat({{*turbidity, *elevation}, v3(sun), v3(sunColour)}));
      return newFakeObject("sky");
    });
    // Copies the pixels during the call, so the tests do not depend on how long the bridge keeps
    // its buffer. It takes the data to be tightly packed float triples of the full sky image size.
    install<&KernelTable::Image3f__new>([this](int, int, void* data, bool) {
      const float* f = static_cast<const float*>(data);
      image.assign(f, f + SkyModelLight::kWidth * SkyModelLight::kHeight * 3);
      return newFakeObject("image");
    });
  }

  // Red of pixel (x, y) of the sky image.
  float red(int x, int y) const { return image[(size_t(y) * SkyModelLight::kWidth + x) * 3]; }

  std::vector<float> image;
};

TEST_F(SkyTest, DefaultsPutTheSunAt18DegreesAndFadeTheMirroredSky) {
  SkyModelLight::create(p);
  const Values& v = lastCall("SkyModelLight__new").values;
  const double e = 0.31415927;
  // 0.31415927 is 18 degrees in radians. The direction has a negative z, so it points from the sun
  // down into the scene: about (-0.951, 0, -0.309).
  expectNear(slice(v, 0, 5), {3, e, -std::cos(e), 0, -std::sin(e)});
  expectNear(slice(v, 5, 3), {1, 2, 3});
  // Radiance 1 turns into R = X - ... of (1, 1, 1); the zenith row is last.
  const float sky = float(3.240479 - 1.53715 - 0.498535);
  EXPECT_NEAR(red(0, 511), sky, 1e-5);
  // Below the horizon the sky is mirrored at half strength and fades with the cosine of the angle.
  // At row 255 that cosine is almost 1, so the result is about 0.5 * 1.2048 = 0.602; at row 0 it
  // is almost 0.
  EXPECT_NEAR(red(0, 255), 0.5f * sky * std::cos(0.5 / 512 * M_PI / 0.5 * 0.5), 1e-3); // just below the horizon
  EXPECT_LT(std::fabs(red(0, 0)), 0.01f * std::fabs(sky));                             // near the nadir
}

TEST_F(SkyTest, TheSunIsPassedInWorldSpace) {
  // A frame that turns the zenith (local z) onto world x.
  const float frame[12] = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 0};
  // The twelve floats are read as four triples: the images of x, y and z, then the origin. The
  // third triple is (1, 0, 0), so a sun straight overhead, with local direction (0, 0, -1), must
  // arrive as (-1, 0, 0).
  p.set(key::LightFrame, Variant::transform(frame));
  setFloats(key::SunElevation, {90});
  SkyModelLight::create(p);
  const Values& v = lastCall("SkyModelLight__new").values;
  expectNear(slice(v, 2, 3), {-1, 0, 0});
}

TEST_F(SkyTest, ElevationTurbidityAndTheLowestAngle) {
  setFloats(key::SunElevation, {90});
  setFloats(key::SkyTurbidity, {3.9f});
  setFloats(key::SkyLowestAngle, {float(M_PI / 2)});
  SkyModelLight::create(p);
  // An elevation of 90 degrees is a zenith angle of 0. The sun function takes the turbidity as an
  // int, so 3.9 is cut to 3, while the sky model state gets the full 3.9.
  expectNear(lastCall("computeSunRadiance").values, {0, 3});
  EXPECT_FLOAT_EQ(float(lastCall("skyModelState").values[0]), 3.9f);
  // A lowest angle of pi / 2 puts the cut at the horizon: rows 0 to 255 must be exactly black, and
  // row 256 is the first with light. The assertion stops at the first bad row instead of reporting
  // up to 256 of them.
  for (int y = 0; y < 256; ++y) ASSERT_EQ(red(17, y), 0.0f) << y;
  EXPECT_NE(red(17, 256), 0.0f);
}

} // namespace
} // namespace testing
} // namespace zelvin
