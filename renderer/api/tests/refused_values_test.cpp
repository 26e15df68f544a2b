// Values the bridges refuse at commit and update, through the device: the
// refusal names the kind, the key and the value, and the handle keeps the
// kernel object of its last commit, unchanged. The mappings the bridges
// give other out-of-range values still reach the kernels.
#include "api/tests/device_fixture.h"
#include "zelvin/keys.h"

#include <cmath>
#include <limits>

namespace zelvin {
namespace testing {
namespace {

// NaN needs its own refusal path, because an ordinary range test such as v <= 0 is false for it.
// The cases expect the reason "not finite" for both of these constants.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every creator answers with a fresh object and every updater is recorded,
// whatever their arguments.
template <auto Creator, auto Updater>
void fakeKind() {
  // The generic lambda converts to a function pointer of whatever signature the table entry has,
  // so one body serves kernels with quite different parameter lists.
  install<Creator>([](auto...) { return newFakeObject("object"); });
  // Recording no values is enough here: the refusal test only compares the number of recorded
  // calls before and after an update.
  install<Updater>([](auto...) { record("update", {}); });
}

// Runs the real bridges over fake kernels, so a refusal seen by a test comes from the bridge and
// not from a kernel. The fakes accept whatever they are given; a bad value that slipped through
// would therefore show up as a missing refusal.
class RefusedValues : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    fakeKind<&KernelTable::Matte__new, &KernelTable::Matte__Update>();
    fakeKind<&KernelTable::Plastic__new, &KernelTable::Plastic__Update>();
    fakeKind<&KernelTable::Dielectric__new, &KernelTable::Dielectric__Update>();
    fakeKind<&KernelTable::RoughDielectric__new, &KernelTable::RoughDielectric__Update>();
    fakeKind<&KernelTable::ThinDielectric__new, &KernelTable::ThinDielectric__Update>();
    fakeKind<&KernelTable::ThinSSS__new, &KernelTable::ThinSSS__Update>();
    fakeKind<&KernelTable::Metal__new, &KernelTable::Metal__Update>();
    fakeKind<&KernelTable::MetallicPaint__new, &KernelTable::MetallicPaint__Update>();
    fakeKind<&KernelTable::ShinyMetal__new, &KernelTable::ShinyMetal__Update>();
    install<&KernelTable::Emitter__Create>([] { return newFakeObject("emitter"); });
    install<&KernelTable::Emitter__Update>([](auto...) { record("update", {}); });
    // The four material setters record nothing, so they add no entries to the call log that the
    // tests inspect.
    install<&KernelTable::Material__SetOpacityMap>([](auto...) {});
    install<&KernelTable::Material__SetBumpMap>([](auto...) {});
    install<&KernelTable::Material__SetNormalMap>([](auto...) {});
    install<&KernelTable::Material__SetLightDepthCap>([](auto...) {});
    fakeKind<&KernelTable::AmbientLight__new, &KernelTable::AmbientLight__Update>();
    fakeKind<&KernelTable::PointLight__new, &KernelTable::PointLight__Update>();
    fakeKind<&KernelTable::SpotLight__new, &KernelTable::SpotLight__Update>();
    fakeKind<&KernelTable::HDRILight__new, &KernelTable::HDRILight__Update>();
    fakeKind<&KernelTable::SkyModelLight__new, &KernelTable::SkyModelLight_Update>();
    fakeKind<&KernelTable::Spherical__new, &KernelTable::Spherical__Update>();
    fakeKind<&KernelTable::DefaultToneMapper__new, &KernelTable::DefaultToneMapper__Update>();
    fakeKind<&KernelTable::PinHoleCamera__new, &KernelTable::PinHoleCamera__Update>();
    KernelTable& t = kernels();
    // The sky state is a heap int that stands for an opaque pointer. The allocating and freeing
    // fakes must agree on that type, since the second casts the void pointer back before deleting
    // it.
    t.skyModelStateAllocInit = [](double, double, double) -> void* { return new int(0); };
    t.skyModelStateFree = [](void* state) { delete static_cast<int*>(state); };
    t.skyModelRadiance = [](void*, double, double, int) { return 0.5; };
    // An infinite sun colour is given only for a turbidity below -100. The -1000 case thus passes
    // the integer range check and is refused for the colour, while the first commit, made with the
    // default turbidity, still succeeds.
    t.computeSunRadiance = [](float, int turbidity) { return Color(turbidity < -100 ? kInf : 1.0f); };
  }

  // Chooses the device operation from the high bits of the kind code. A code that matches none of
  // the tests ends up as a light, so a kind of another family, such as a shape (0x8000), needs a
  // branch of its own before it can be used in a case table.
  D::__RTHandle* make(uint16_t type) {
    switch (type & 0xf000) {
      case 0x3000:
        return own(device->rtNewCamera(type));
      case 0x9000:
        return own(device->rtNewRenderer(type));
      case 0x7000:
        return own(device->rtNewMaterial(type));
    }
    // The backplate code is 0x506, whose top four bits are 0, so it passes through the switch and
    // has to be compared whole.
    if (type == kind::SphericalBackplate) return own(device->rtNewSpherical());
    // Tone mappers share their top four bits with the lights, so eight bits are compared: 0xa500
    // gives 0xa500, but the light 0xa005 gives 0xa000. This has to come before the light fallback.
    if ((type & 0xff00) == 0xa500) return own(device->rtNewToneMapper(type));
    D::__RTLight* light = own(device->rtNewLight(type));
    // The HDRI light gets its environment image here, a single white pixel, so that the first
    // commit has its input and the later refusal concerns the frame alone.
    if (type == kind::HdriLight)
      device->rtSetImage(light, zelvin::key::EnvironmentImage,
                         own(device->rtNewImage(zelvin::kind::ImageRgbFloat, 1, 1, kWhite, true)));
    return light;
  }

  static constexpr float kWhite[3] = {1, 1, 1};
};

// The value under `key`: 1, 2, 3 or 12 floats (12: a frame scaled by v).
struct Value {
  uint16_t key;
  // Selects the setter used by set(). With 12, only v[0] is read.
  int count;
  // Components left out of an initializer are zero, so {1e30f, 1, 1} fills all three and {-1}
  // leaves two zeros that a count of 1 ignores.
  float v[3];
};

// Compares as floats, because the log holds doubles: a recorded 0.2f widened to double differs
// from the double 0.2. A size mismatch leaves this helper at once, which keeps the loop within
// both vectors, but the calling test goes on.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_FLOAT_EQ(float(actual[i]), float(expected[i])) << "value " << i;
}

void set(Device& device, Device::__RTHandle* h, const Value& value) {
  const float* v = value.v;
  switch (value.count) {
    case 1:
      device.rtSetFloat1(h, value.key, v[0]);
      break;
    case 3:
      device.rtSetFloat3(h, value.key, v[0], v[1], v[2]);
      break;
    case 12: {
      // A uniform scale with zeros in the last three places, so its determinant is the cube of
      // v[0]. A scale of 0 gives 0, 1e-20 gives 1e-60, which underflows a float to 0, and 1e30
      // gives 1e90, which overflows to infinity. The expected texts name 0, 0 and inf accordingly,
      // not the scale.
      const float frame[12] = {v[0], 0, 0, 0, v[0], 0, 0, 0, v[0], 0, 0, 0};
      device.rtSetTransform(h, value.key, frame);
      break;
    }
  }
}

TEST_F(RefusedValues, ARefusedValueIsNamedAndTheLastCommitStays) {
  struct Case {
    uint16_t type;
    // The ambient light needs two values: 1e30 is a finite float on its own, but 1e30 times 1e30
    // is 1e60, beyond the float limit of about 3.4e38. The refusal then names the intensity key.
    std::vector<Value> values; // the last one is refused
    // Compared as a whole, so a change to the wording, a kind code or a key code breaks the case.
    // For a colour the text names the offending component: {1, -1, 1} is reported as -1.
    const char* text;
  } cases[] = {
      {kind::MatteMaterial, {{key::Colour, 3, {1, kNaN, 1}}}, "material 0x7000 key 0x10c: nan refused (not finite)"},
      {kind::MatteMaterial,
       {{key::BumpMapStrength, 1, {-kInf}}},
       "material 0x7000 key 0x10b: -inf refused (not finite)"},
      {kind::EmitterMaterial,
       {{key::EmitterRadiance, 3, {kInf, 1, 1}}},
       "material 0x700e key 0x142: inf refused (not finite)"},
      {kind::PlasticMaterial,
       {{key::RefractiveIndex, 1, {-1}}},
       "material 0x7001 key 0x116: -1 refused (a refractive index must be positive)"},
      {kind::DielectricMaterial,
       {{key::InnerRefractiveIndex, 1, {0}}},
       "material 0x7002 key 0x118: 0 refused (a refractive index must be positive)"},
      {kind::RoughDielectricMaterial,
       {{key::OuterRefractiveIndex, 1, {-1}}},
       "material 0x7003 key 0x117: -1 refused (a refractive index must be positive)"},
      {kind::ThinDielectricMaterial,
       {{key::RefractiveIndex, 1, {0}}},
       "material 0x7005 key 0x116: 0 refused (a refractive index must be positive)"},
      {kind::MetalMaterial,
       {{key::RefractiveIndex, 3, {1, -1, 1}}},
       "material 0x7008 key 0x116: -1 refused (a refractive index must be positive)"},
      {kind::MetallicPaintMaterial,
       {{key::PaintValue3, 1, {-1}}},
       "material 0x7009 key 0x131: -1 refused (a refractive index must be positive)"},
      {kind::ShinyMetalMaterial,
       {{key::RefractiveIndex, 1, {0}}},
       "material 0x700a key 0x116: 0 refused (a refractive index must be positive)"},
      {kind::DielectricMaterial2,
       {{key::InnerTransmission, 3, {1, -1, 1}}},
       "material 0x7004 key 0x11c: -1 refused (a transmission colour must lie in [0, 1])"},
      {kind::RoughDielectricMaterial,
       {{key::OuterTransmission, 3, {2, 1, 1}}},
       "material 0x7003 key 0x11d: 2 refused (a transmission colour must lie in [0, 1])"},
      {kind::ThinSubsurfaceMaterial,
       {{key::SubsurfaceWeightA, 1, {-0.5f}}},
       "material 0x7006 key 0x111: -0.5 refused (its sum with the weights 0x112 and 0x113 is 0)"},
      {kind::MetallicPaintMaterial,
       {{key::PaintValue4, 1, {0}}},
       "material 0x7009 key 0x132: 0 refused (the flake scale must not be 0)"},
      {kind::MetallicPaintMaterial,
       {{key::PaintBaseColour, 3, {2, 1, 1}}},
       "material 0x7009 key 0x12f: 2 refused (a coat colour above 1 makes the coat's absorption negative)"},
      {kind::MetallicPaintMaterial,
       {{key::PaintValue2, 1, {-1}}},
       "material 0x7009 key 0x130: -1 refused (a negative coat thickness makes the coat's absorption negative)"},
      {kind::PointLight, {{key::LightIntensity, 1, {kNaN}}}, "light 0xa001 key 0x402: nan refused (not finite)"},
      {kind::AmbientLight,
       {{key::LightColour, 3, {1e30f, 1, 1}}, {key::LightIntensity, 1, {1e30f}}},
       "light 0xa000 key 0x402: 1e+30 refused (its product with the colour is not finite)"},
      {kind::SpotLight, {{key::LightPosition, 3, {0, kInf, 0}}}, "light 0xa002 key 0x400: inf refused (not finite)"},
      {kind::HdriLight,
       {{key::LightFrame, 12, {0}}},
       "light 0xa005 key 0x408: 0 refused (the frame must have a finite inverse)"},
      {kind::SkyModelLight,
       {{key::LightFrame, 12, {1e-20f}}},
       "light 0xa007 key 0x408: 0 refused (the frame must have a finite inverse)"},
      {kind::SphericalBackplate,
       {{key::BackplateFrame, 12, {1e30f}}},
       "backplate 0x506 key 0x300: inf refused (the frame must have a finite inverse)"},
      {kind::SkyModelLight,
       {{key::SkyTurbidity, 1, {3e9f}}},
       "light 0xa007 key 0x40c: 3e+09 refused (a turbidity must fit an integer)"},
      {kind::SkyModelLight,
       {{key::SkyTurbidity, 1, {-1000}}},
       "light 0xa007 key 0x40c: -1000 refused (the sun colour it gives at the elevation of key 0x410 is not finite)"},
      {kind::DefaultToneMapper,
       {{key::Gamma, 1, {0}}},
       "tonemapper 0xa500 key 0x516: 0 refused (a gamma must be positive)"},
      {kind::PinholeCamera, {{key::CameraFieldOfView, 1, {kNaN}}}, "camera 0x3000 key 0x203: nan refused (not finite)"},
  };
  for (const Case& c : cases) {
    // All cases fail on the same lines, so the expected text is what tells them apart in the
    // output.
    SCOPED_TRACE(c.text);
    D::__RTHandle* h = make(c.type);
    // This commit has to succeed with the defaults, as it creates the object that the refused
    // commit must leave in place.
    device->rtCommit(h);
    void* committed = objectOf<SimdNormalHandle>(h);
    // Setting a bad value does not throw; the value is only judged when the bridge reads it at the
    // commit below.
    for (const Value& v : c.values) set(*device, h, v);
    EXPECT_EQ(thrownText([&] { device->rtCommit(h); }), c.text);
    // Counted after the refused commit, so the comparison below covers the update alone.
    const size_t recorded = calls().size();
    // The refused value is still set on the handle, so the update meets it again and must give the
    // same text.
    EXPECT_EQ(thrownText([&] { device->rtUpdate(h, nullptr, 0); }), c.text);
    EXPECT_EQ(calls().size(), recorded); // the updater never ran
    EXPECT_EQ(objectOf<SimdNormalHandle>(h), committed);
    // A count of 1 shows that neither refusal leaked a reference to the kept object or dropped the
    // handle's own.
    EXPECT_EQ(countOf(committed), 1);
  }
}

// Commits a good triangle, then replaces only its positions; the triangle indices stay as they
// were set.
TEST_F(RefusedValues, ANonFiniteElementOfAFloatArrayIsRefused) {
  D::__RTShape* mesh = own(device->rtNewShape(zelvin::kind::TriangleMesh));
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int32_t triangle[3] = {0, 1, 2};
  device->rtSetArray(mesh, zelvin::key::MeshPositions, zelvin::data::Float3,
                     own(device->rtNewData(zelvin::kind::DataCopy, sizeof(corners), corners)), 3, size_t(-1), 0);
  device->rtSetArray(mesh, zelvin::key::MeshTriangles, zelvin::data::Int3,
                     own(device->rtNewData(zelvin::kind::DataCopy, sizeof(triangle), triangle)), 1, size_t(-1), 0);
  device->rtCommit(mesh);
  void* committed = objectOf<SimdNormalHandle>(mesh);
  // The NaN is float number 4, the y of the second corner. The refusal counts whole Float3
  // elements from 0, and 4 / 3 is 1, hence "element 1" in the text.
  const float cut[9] = {0, 0, 0, 1, kNaN, 0, 0, 1, 0};
  device->rtSetArray(mesh, zelvin::key::MeshPositions, zelvin::data::Float3,
                     own(device->rtNewData(zelvin::kind::DataCopy, sizeof(cut), cut)), 3, size_t(-1), 0);
  EXPECT_EQ(thrownText([&] { device->rtCommit(mesh); }),
            "shape 0x8000 key 0x60a: nan refused (element 1 is not finite)");
  EXPECT_EQ(objectOf<SimdNormalHandle>(mesh), committed);
}

// Out-of-range values the Parts map rather than refuse: each reaches its
// kernel creator as the Part says.
TEST_F(RefusedValues, TheMappedValuesStillReachTheKernels) {
  // These creators replace the generic ones from SetUp. They spell out their parameters because
  // each has to pick out the argument under test, and they share the name "kernel" so that one
  // lookup serves all cases.
  install<&KernelTable::Plastic__new>([](const float*, void*, const float*, const float*, const float*, float,
                                         float roughness, void*, const float*, const float*) {
    record("kernel", {roughness});
    return newFakeObject("plastic");
  });
  install<&KernelTable::ShinyMetal__new>([](const float*, const float*, float roughness, float) {
    record("kernel", {roughness});
    return newFakeObject("shiny");
  });
  install<&KernelTable::Matte__new>([](const float*, void*, const float*, const float*, float roughness) {
    record("kernel", {roughness});
    return newFakeObject("matte");
  });
  install<&KernelTable::Dielectric__new>(
      [](float, const float*, float, const float*, bool flag, float fraction, void*, const float*, const float*) {
        // The flag is recorded beside the fraction because the bridge derives it from the
        // fraction: both cases set it, and only the one with fraction -1 expects it cleared.
        record("kernel", {double(flag), fraction});
        return newFakeObject("dielectric");
      });
  install<&KernelTable::PinHoleCamera__new>(
      [](const float*, const float*, const float*, const float*, const float*, const float*, const float* lensRadius) {
        record("kernel", {*lensRadius});
        return newFakeObject("camera");
      });
  // Both angles are recorded, so each spot light case also shows the default of the angle it
  // leaves unset: 5 for the inner one and 25 for the outer one.
  install<&KernelTable::SpotLight__new>([](const float*, const float*, const float*, float inner, float outer) {
    record("kernel", {inner, outer});
    return newFakeObject("spot");
  });
  install<&KernelTable::MatteObject__new>([](auto...) { return newFakeObject("ground"); });
  install<&KernelTable::PathTracer__new>([](const int*, const float*, const float*, const int* samples, auto...) {
    record("kernel", {double(*samples)});
    return newFakeObject("renderer");
  });
  struct Case {
    uint16_t type, key;
    float value;
    // The recorded arguments in the order the fake creator lists them, after the bridge's mapping
    // and not as set on the handle.
    std::vector<double> reaching;
  } cases[] = {
      {kind::PlasticMaterial, key::Roughness, 3, {0.2f}},         // roughness limited to 1, scaled by 0.2
      {kind::PlasticMaterial, key::Roughness, -1, {0}},           // and 0 when not positive
      {kind::ShinyMetalMaterial, key::ShinyRoughness, 2, {0.4f}}, // limited to 1, scaled by 0.4
      {kind::ShinyMetalMaterial, key::ShinyRoughness, -0.5f, {0}},
      {kind::MatteMaterial,
       key::MatteRoughness,
       -0.5f,
       {-0.5f}}, // a negative roughness selects Oren-Nayar in the kernel
      {kind::DielectricMaterial, key::DielectricFraction, 2, {1, 1}},  // the fraction limited to 1, the flag kept
      {kind::DielectricMaterial, key::DielectricFraction, -1, {0, 0}}, // and to 0, clearing the flag
      {kind::PinholeCamera, key::CameraLensRadius, -2, {0}},           // a negative lens radius becomes 0
      {kind::SpotLight, key::SpotOuterAngle, 400, {5, 400}},           // the kernel clamps the outer angle
      {kind::SpotLight, key::SpotInnerAngle, -30, {-30, 25}},
      {kind::PathTracer, key::SamplesPerPixel, 0, {1}}, // samples per pixel below 1 become 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.type << " key " << c.key << " " << c.value);
    D::__RTHandle* h = make(c.type);
    // The sample count is an integer key, so the float from the table is converted and set with
    // the integer setter.
    if (c.key == key::SamplesPerPixel) device->rtSetInt1(h, c.key, int(c.value));
    else device->rtSetFloat1(h, c.key, c.value);
    // Set to true even for the fraction -1, since otherwise a flag of 0 in the kernel would not
    // show that the bridge cleared it.
    if (c.key == key::DielectricFraction) device->rtSetBool1(h, zelvin::key::DielectricFlag, true);
    // An empty text means that nothing was thrown: these values are mapped, not refused.
    EXPECT_EQ(thrownText([&] { device->rtCommit(h); }), "");
    // The log still holds the calls of earlier cases, so the latest "kernel" entry is the one this
    // commit made.
    expectValues(lastCall("kernel").values, c.reaching);
  }
}

} // namespace
} // namespace testing
} // namespace zelvin
