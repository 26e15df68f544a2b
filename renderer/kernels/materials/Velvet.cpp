// Velvet (0x700d): a back-scattering and a horizon-scattering diffuse lobe,
// both shared, appended in this order at every hit.
#include "brdfs/Minneart.h"
#include "brdfs/Velvety.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Shading reads just the two lobes; the parameters beside them are the inputs they were built
// from, so changing a parameter alone has no effect until the lobes are rebuilt.
struct Velvet {
  Material base;
  vec3f reflectance;
  float backScattering;
  vec3f horizonScatteringColour;
  float horizonFallOff;
  Minneart backScatter;
  Velvety horizonScatter;
};

// Neither lobe depends on the hit, so the ray, the geometry and the active mask are ignored.
void Velvet__shade(const Material* material, const RTCRay&, const DifferentialGeometry&, int32_t, CompositedBRDF& brdf,
                   const vbool&) {
  const Velvet& self = kindOf<Velvet>(material);
  append(brdf, self.backScatter);
  append(brdf, self.horizonScatter);
}

// The fall-off comes before the back-scattering exponent.
void Velvet__Constructor(Velvet& self, const float* reflectance, const float* horizonColour, float horizonFallOff,
                         float backScattering) {
  Material__Constructor(&self.base, &Material__Destructor, &Velvet__shade, nullptr, nullptr, nullptr);
  // Stored before the lobes are built, because both lobe constructors below read their colour from
  // these fields.
  self.reflectance = colourArg(reflectance);
  self.backScattering = backScattering;
  self.horizonScatteringColour = colourArg(horizonColour);
  self.horizonFallOff = horizonFallOff;
  // With horizonFallOff 3 and backScattering 2, this lobe gets 2 and the next one 3.
  Minneart__Constructor(self.backScatter, self.reflectance, backScattering);
  Velvety__Constructor(self.horizonScatter, self.horizonScatteringColour, horizonFallOff);
}

} // namespace

// The two floats have the same type, so a call that swaps them still compiles and gives each lobe
// the other's parameter.
ZELVIN_KERNEL_EXPORT(void*, Velvet__new,
                     (const float* reflectance, const float* horizonColour, float horizonFallOff, float backScattering),
                     (reflectance, horizonColour, horizonFallOff, backScattering)) {
  Velvet* self = kernelNew<Velvet>();
  if (self) Velvet__Constructor(*self, reflectance, horizonColour, horizonFallOff, backScattering);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Velvet__Update,
                     (void* material, const float* reflectance, const float* horizonColour, float horizonFallOff,
                      float backScattering),
                     (material, reflectance, horizonColour, horizonFallOff, backScattering)) {
  Velvet__Constructor(kindOf<Velvet>(material), reflectance, horizonColour, horizonFallOff, backScattering);
}

ZELVIN_KERNEL_END
