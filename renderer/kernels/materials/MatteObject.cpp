// MatteObject: the renderers' shadow-catching ground, a shared Lambertian
// and a shared reflective component (a Fresnel mirror of coat index 1.4 at
// roughness 0, a glossy microfacet lobe otherwise); a zero colour drops
// its component.
#include "brdfs/DielectricReflection.h"
#include "brdfs/Lambertian.h"
#include "brdfs/MicrofacetPlastic.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

struct MatteObject {
  Material base;
  Lambertian diffuse;
  DielectricReflection mirror;
  MicrofacetPlastic glossy;
  float roughness;
  uint8_t diffuseOn;
  uint8_t reflectionOn;
};

void MatteObject__shade(const Material* material, const RTCRay&, const DifferentialGeometry&, int32_t,
                        CompositedBRDF& brdf, const vbool&) {
  const MatteObject& self = kindOf<MatteObject>(material);
  if (self.diffuseOn) append(brdf, self.diffuse);
  if (!self.reflectionOn) return;
  if (zeroOrNaN(self.roughness)) {
    append(brdf, self.mirror);
  } else {
    append(brdf, self.glossy);
  }
}

// A negative roughness counts as 0 (the mirror): the lobe's exponent has
// no finite value there.
void MatteObject__fill(MatteObject& self, const float* diffuse, const float* ior, const float* reflection,
                       const float* roughness) {
  self.roughness = *roughness < 0.0f ? 0.0f : *roughness;
  self.diffuseOn = self.reflectionOn = 1;
  const vec3f diffuseColour = colourArg(diffuse), reflectionColour = colourArg(reflection);
  if (blackColour(diffuseColour)) {
    self.diffuseOn = 0;
  } else {
    Lambertian__Constructor(self.diffuse, diffuseColour);
  }
  if (blackColour(reflectionColour)) {
    self.reflectionOn = 0;
    return;
  }
  if (zeroOrNaN(self.roughness)) {
    DielectricReflection__Constructor(self.mirror, rcp(1.4f), reflectionColour);
    return;
  }
  const float r = 0.2f * max(0.0f, min(self.roughness, 1.0f));
  MicrofacetPlastic__Constructor(self.glossy, 1.0f, *ior, r, reflectionColour);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, MatteObject__new,
                     (const float* diffuse, const float* ior, const float* reflection, const float* roughness),
                     (diffuse, ior, reflection, roughness)) {
  MatteObject* self = kernelNew<MatteObject>();
  if (!self) return nullptr;
  Material__Constructor(&self->base, &Material__Destructor, &MatteObject__shade, nullptr, nullptr, nullptr);
  MatteObject__fill(*self, diffuse, ior, reflection, roughness);
  return self;
}

// The base is left as it is.
ZELVIN_KERNEL_EXPORT(void, MatteObject__Update,
                     (void* material, const float* diffuse, const float* ior, const float* reflection,
                      const float* roughness),
                     (material, diffuse, ior, reflection, roughness)) {
  MatteObject__fill(kindOf<MatteObject>(material), diffuse, ior, reflection, roughness);
}

ZELVIN_KERNEL_END
