// Every material code through the device in this process (the api and the
// whole kernel archive): made from keys and committed, assigned to a square
// of a flat scene, hit by rays, shaded by the renderer's material
// resolution and sampled under a white furnace.

#include <gtest/gtest.h>

#include <string>

#include "core/tests/ThisBuild.h"
#include "materials/tests/DeviceFurnace.h"
#include "zelvin/keys.h"

ZELVIN_KERNEL_BEGIN
namespace {

using namespace ::testing_device;
using namespace testing_device;

class ZELVIN_ISA_SUITE(DeviceMaterials) : public ::testing::Test {
protected:
  ForceThisBuild build;
  DeviceWorld world;
};

TEST_F(ZELVIN_ISA_SUITE(DeviceMaterials), EveryCodeShadesASquareOfAFlatScene) {
  struct Case {
    uint16_t code;
    std::vector<Key> keys;
    uint32_t kinds;        // every lane's, ORed
    float lowest, highest; // white-furnace albedo at normal incidence
  };
  const Case cases[] = {
      {zelvin::kind::MatteMaterial, {{zelvin::key::Colour, 0.5f, 0.5f, 0.5f, 3}}, DIFFUSE_REFLECTION, 0.49f, 0.51f},
      {zelvin::kind::MatteMaterial,
       {{zelvin::key::Colour, 0.5f, 0.5f, 0.5f, 3}, {zelvin::key::MatteRoughness, 1.0f, 0, 0, 1}},
       DIFFUSE_REFLECTION,
       0.3f,
       0.5f},
      // The base is not darkened by the coat: up to colour + coat.
      {zelvin::kind::PlasticMaterial,
       {{zelvin::key::PlasticColour, 0.5f, 0.5f, 0.5f, 3}, {zelvin::key::Roughness, 1.0f, 0, 0, 1}},
       DIFFUSE_REFLECTION | GLOSSY_REFLECTION,
       0.5f,
       1.6f},
      // The smooth refraction's density η² scales radiance into the glass.
      {zelvin::kind::DielectricMaterial, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 1.0f, 2.0f},
      {zelvin::kind::RoughDielectricMaterial,
       {{zelvin::key::Roughness, 0.5f, 0, 0, 1}},
       GLOSSY_REFLECTION | GLOSSY_TRANSMISSION,
       0.9f,
       1.01f},
      {zelvin::kind::DielectricMaterial2, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 1.0f, 2.0f},
      {zelvin::kind::ThinDielectricMaterial, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0.9f, 1.01f},
      {zelvin::kind::ThinSubsurfaceMaterial, {}, DIFFUSE_REFLECTION | DIFFUSE_TRANSMISSION, 0.2f, 1.01f},
      {zelvin::kind::MirrorMaterial, {{zelvin::key::Colour, 0.8f, 0.8f, 0.8f, 3}}, SPECULAR_REFLECTION, 0.79f, 0.81f},
      {zelvin::kind::MetalMaterial, {{zelvin::key::Roughness, 0.5f, 0, 0, 1}}, GLOSSY_REFLECTION, 0.5f, 1.01f},
      {zelvin::kind::MetallicPaintMaterial, {}, SPECULAR_REFLECTION, 0.1f, 1.5f},
      {zelvin::kind::ShinyMetalMaterial, {}, SPECULAR_REFLECTION | DIFFUSE_REFLECTION | GLOSSY_REFLECTION, 0.1f, 1.5f},
      {zelvin::kind::TexturedMatteMaterial, {}, DIFFUSE_REFLECTION, 0.0f, 0.0f}, // no texture: black
      {zelvin::kind::ObjMaterial, {{zelvin::key::ObjColour4, 0.5f, 0.5f, 0.5f, 3}}, DIFFUSE_REFLECTION, 0.49f, 0.51f},
      {zelvin::kind::VelvetMaterial, {}, DIFFUSE_REFLECTION, 0.3f, 2.0f}, // two lobes, summed
      {zelvin::kind::ThinDielectricMaterial2, {}, SPECULAR_REFLECTION | SPECULAR_TRANSMISSION, 0.9f, 1.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code));
    Device::__RTMaterial* m = world.material(c.code, c.keys);
    const Material* kernel = static_cast<const Material*>(kernelMaterial(m));
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->header.type, c.code);
    const Furnace f = furnaceOf(kernelScene(world.squareWith(m)), 0.0f);
    EXPECT_EQ(f.kinds & c.kinds, c.kinds);
    EXPECT_GE(f.albedo, c.lowest);
    EXPECT_LE(f.albedo, c.highest);
  }
}

TEST_F(ZELVIN_ISA_SUITE(DeviceMaterials), AnUpdateRebuildsTheKindAndKeepsTheMaps) {
  Device::__RTMaterial* metal = world.material(zelvin::kind::MetalMaterial, {{zelvin::key::Roughness, 0.0f, 0, 0, 1}});
  Device::__RTTexture* opacity = world.texture();
  world.d.rtSetTexture(metal, zelvin::key::OpacityMap, opacity);
  world.d.rtCommit(metal);
  Device::__RTScene* scene = world.squareWith(metal);
  EXPECT_EQ(furnaceOf(kernelScene(scene), 0.0f).kinds, uint32_t(SPECULAR_REFLECTION));
  const Material* kernel = static_cast<const Material*>(kernelMaterial(metal));
  world.d.rtSetFloat1(metal, zelvin::key::Roughness, 0.5f);
  world.d.rtUpdate(metal, nullptr, 0);
  EXPECT_EQ(kernelMaterial(metal), kernel) << "changed in place";
  EXPECT_NE(kernel->opacityMap, nullptr) << "the bridge sets the maps again";
  EXPECT_EQ(furnaceOf(kernelScene(scene), 0.0f).kinds, uint32_t(GLOSSY_REFLECTION));
}

} // namespace
ZELVIN_KERNEL_END
