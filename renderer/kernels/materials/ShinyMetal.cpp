// ShinyMetal (0x700a): a smooth clear coat (Fresnel mirror) over a diffuse
// base seen through it, with a glossy metal lobe of the fixed index
// 0.62 + 4.8i when its roughness and colour are not 0.
#include "brdfs/DielectricLayerLambertian.h"
#include "brdfs/DielectricReflection.h"
#include "brdfs/MicrofacetMetal.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

struct ShinyMetal {
  Material base;
  DielectricReflection coat;
  DielectricLayerLambertian layer;
  MicrofacetMetal metal;
  uint8_t metalEnabled;
};

void ShinyMetal__shade(const Material* material, const RTCRay&, const DifferentialGeometry&, int32_t,
                       CompositedBRDF& brdf, const vbool&) {
  const ShinyMetal& self = kindOf<ShinyMetal>(material);
  append(brdf, self.coat);
  append(brdf, self.layer);
  if (self.metalEnabled) append(brdf, self.metal);
}

// A NaN counts as different from 0 in both tests of the metal lobe.
void ShinyMetal__Constructor(ShinyMetal& self, const float* diffuse, const float* metalColour, float alpha, float ior) {
  Material__Constructor(&self.base, &Material__Destructor, &ShinyMetal__shade, nullptr, nullptr, nullptr);
  const float etaRatio = rcp(ior);
  DielectricReflection__Constructor(self.coat, etaRatio, vec3f(1.0f));
  DielectricLayerLambertian__Constructor(self.layer, vec3f(1.0f), etaRatio, ior, colourArg(diffuse));
  const vec3f metal = colourArg(metalColour);
  MicrofacetMetal__Constructor(self.metal, metal, vec3f(0.62f), vec3f(4.8f), alpha);
  const bool colourNotBlack = metal.x != 0.0f || metal.y != 0.0f || metal.z != 0.0f;
  self.metalEnabled = alpha != 0.0f && colourNotBlack;
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, ShinyMetal__new, (const float* diffuse, const float* metalColour, float alpha, float ior),
                     (diffuse, metalColour, alpha, ior)) {
  ShinyMetal* self = kernelNew<ShinyMetal>();
  if (self) ShinyMetal__Constructor(*self, diffuse, metalColour, alpha, ior);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, ShinyMetal__Update,
                     (void* material, const float* diffuse, const float* metalColour, float alpha, float ior),
                     (material, diffuse, metalColour, alpha, ior)) {
  ShinyMetal__Constructor(kindOf<ShinyMetal>(material), diffuse, metalColour, alpha, ior);
}

ZELVIN_KERNEL_END
