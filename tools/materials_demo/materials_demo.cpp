// Materials demo: makes every material kind through the device from its
// default keys, puts it on a square of a flat scene, hits the square and
// prints the components its shade appended there and its white-furnace
// albedo for a viewer at 0 and 60 degrees from the normal.

#include "QuarelToolOptions.h"
#include <cstdio>
#include <string>

#include "brdfs/Conductor.h"
#include "brdfs/DielectricLayerLambertian.h"
#include "brdfs/DielectricReflection.h"
#include "brdfs/DielectricTransmission.h"
#include "brdfs/Lambertian.h"
#include "brdfs/MicrofacetMetal.h"
#include "brdfs/MicrofacetPlastic.h"
#include "brdfs/MicrofacetTransmission.h"
#include "brdfs/Minneart.h"
#include "brdfs/OrenNayar.h"
#include "brdfs/PaintLayersFlakes.h"
#include "brdfs/PaintLayersGround.h"
#include "brdfs/Reflection.h"
#include "brdfs/Specular.h"
#include "brdfs/ThinDielectricTransmission.h"
#include "brdfs/TransLambertian.h"
#include "brdfs/Transmission.h"
#include "brdfs/Velvety.h"
#include "core/Kernel.h"
#include "materials/tests/DeviceFurnace.h"
#include "zelvin/keys.h"

// The code from here to ZELVIN_KERNEL_END belongs to one instruction set's build; main reaches it
// as zelvin::ZELVIN_ISA.
ZELVIN_KERNEL_BEGIN
namespace {

// Pairs a sample function with a printed name. The uniform and varying forms of a component share
// one name, as describe prints in a column of its own whether the component is per-lane.
struct Named {
  BRDF_SampleFunc sample;
  const char* name;
};

// Components are told apart by their sample slot.
const Named kComponents[] = {
    {&uniform_Lambertian__sample, "Lambertian"},
    {&varying_Lambertian__sample, "Lambertian"},
    {&uniform_OrenNayar__sample, "OrenNayar"},
    {&varying_OrenNayar__sample, "OrenNayar"},
    {&uniform_Minneart__sample, "Minneart"},
    {&uniform_Velvety__sample, "Velvety"},
    {&uniform_MicrofacetPlastic__sample, "MicrofacetPlastic"},
    {&varying_MicrofacetPlastic__sample, "MicrofacetPlastic"},
    {&uniform_MicrofacetMetal__sample, "MicrofacetMetal"},
    {&varying_MicrofacetMetal__sample, "MicrofacetMetal"},
    {&uniform_Reflection__sample, "Reflection"},
    {&uniform_DielectricReflection__sample, "DielectricReflection"},
    {&uniform_DielectricTransmission__sample, "DielectricTransmission"},
    {&varying_DielectricTransmission__sample, "DielectricTransmission"},
    {&MicrofacetTransmission__sample, "MicrofacetTransmission"},
    {&varying_MicrofacetTransmission__sample, "MicrofacetTransmission"},
    {&uniform_ThinDielectricTransmission__sample, "ThinDielectricTransmission"},
    {&uniform_Conductor__sample, "Conductor"},
    {&varying_Conductor__sample, "Conductor"},
    {&uniform_TransLambertian__sample, "TransLambertian"},
    {&DielectricLayerLambertian__sample, "DielectricLayerLambertian"},
    {&Transmission__sample, "Transmission"},
    {&Specular__sample, "Specular"},
    {&PaintLayersGround__sample, "PaintLayersGround"},
    {&PaintLayersFlakes__sample, "PaintLayersFlakes"},
};

// Compares the component's sample pointer with the table and returns the first match. A component
// without an entry prints as "?", so a new one needs a line in kComponents.
const char* componentName(const BRDF* c) {
  for (const Named& n : kComponents)
    if (n.sample == c->sample) return n.name;
  return "?";
}

// Spells out the set bits of a type, lowest first, joined with "+": type 5 has bits 0 and 2 and
// gives "specular reflection+glossy reflection". Bits above the sixth are ignored, and 0 gives an
// empty string. The order of names must follow the bit order.
std::string kindName(uint32_t type) {
  static const char* const names[] = {"specular reflection",  "diffuse reflection",  "glossy reflection",
                                      "diffuse transmission", "glossy transmission", "specular transmission"};
  std::string s;
  for (int b = 0; b < 6; ++b)
    if (type & (1u << b)) s += std::string(s.empty() ? "" : "+") + names[b];
  return s;
}

struct Kind {
  uint16_t code;
  const char* name;
};

// The names Dielectric and ThinDielectric each occur twice under different codes, which is why the
// code is printed beside the name.
const Kind kKinds[] = {
    {zelvin::kind::MatteMaterial, "Matte"},
    {zelvin::kind::PlasticMaterial, "Plastic"},
    {zelvin::kind::DielectricMaterial, "Dielectric"},
    {zelvin::kind::RoughDielectricMaterial, "RoughDielectric"},
    {zelvin::kind::DielectricMaterial2, "Dielectric"},
    {zelvin::kind::ThinDielectricMaterial, "ThinDielectric"},
    {zelvin::kind::ThinSubsurfaceMaterial, "ThinSSS"},
    {zelvin::kind::MirrorMaterial, "Mirror"},
    {zelvin::kind::MetalMaterial, "Metal"},
    {zelvin::kind::MetallicPaintMaterial, "MetallicPaint"},
    {zelvin::kind::ShinyMetalMaterial, "ShinyMetal"},
    {zelvin::kind::TexturedMatteMaterial, "MatteTextured"},
    {zelvin::kind::ObjMaterial, "Obj"},
    {zelvin::kind::VelvetMaterial, "Velvet"},
    {zelvin::kind::ThinDielectricMaterial2, "ThinDielectric"},
};

// Prints the components that the material appended for the first lane, or a note when that lane
// has no material.
void describe(const testing_device::ShadedHits& hits) {
  const CompositedBRDF* brdf = testing_device::brdfOfLane(hits, 0);
  if (!brdf) {
    std::printf("    no material at the hit\n");
    return;
  }
  for (uint32_t i = 0; i < brdf->numBrdfs; ++i) {
    const BRDF* c = brdf->brdfs[i];
    const uint8_t* p = reinterpret_cast<const uint8_t*>(c);
    // A component whose address lies inside the composite's own scratch buffer was built there
    // during shading, so its values can differ by lane. One that lies elsewhere is listed as
    // shared. The end of the buffer is excluded.
    const bool perLane = p >= brdf->scratch && p < brdf->scratch + sizeof(brdf->scratch);
    std::printf("    %-26s %-8s %s\n", componentName(c), perLane ? "per-lane" : "shared", kindName(c->type).c_str());
  }
}

} // namespace

// Takes each kind through the same steps: make the material, put it on the square, shade the hits,
// then print. The world is made once and serves all kinds.
int runMaterialsDemo() {
  forceKernelLevel(ZELVIN_ISA_LEVEL); // every kernel call in the one build this demo is compiled for
  ::testing_device::DeviceWorld world;
  for (const Kind& k : kKinds) {
    // The empty list sets no keys, so the material falls back on its defaults.
    Device::__RTMaterial* m = world.material(k.code, {});
    // Declared inside the loop, so that no component of the previous material is left in it.
    testing_device::ShadedHits hits;
    testing_device::shadeHits(static_cast<const Scene*>(::testing_device::kernelScene(world.squareWith(m))), hits);
    std::printf("0x%04x %s, default keys, hit at (-0.5, -0.5) on the square:\n", k.code, k.name);
    describe(hits);
    // Both angles reuse the hits shaded above. In a white furnace light of the same strength comes
    // from all directions, so the albedo is the share sent on to the viewer, and a value above 1
    // would mean that the material adds energy.
    std::printf("    albedo under a white furnace: %.3f at 0 degrees, %.3f at 60 degrees\n",
                testing_device::furnace(hits, 0.0f).albedo, testing_device::furnace(hits, 60.0f).albedo);
  }
  return 0;
}

// Closes the kernel namespace before main, which has to stand at global scope.
ZELVIN_KERNEL_END

const char* const kUsage =
    "usage: materials_demo\n"
    "  Prints every material kind's components at a hit and its white-furnace albedo.\n";

// Takes no options of its own, so checkToolOptions ends the run at the first argument that looks
// like one, with status 0 for help and 2 otherwise. Arguments of another form are ignored.
int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  if (optionStatus >= 0) return optionStatus;
  return zelvin::ZELVIN_ISA::runMaterialsDemo();
}
