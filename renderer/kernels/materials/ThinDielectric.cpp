// ThinDielectric (0x7005, 0x700f): a thin transparent sheet, a Fresnel
// reflection off its first face and light straight through, absorbed over
// the path in the sheet. A path's medium does not change.
#include "brdfs/DielectricReflection.h"
#include "brdfs/ThinDielectricTransmission.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

// No field here holds a texture, so the constructor can pass the base destructor as it is. Both
// lobes are shared by all lanes.
struct ThinDielectric {
  Material base;
  DielectricReflection reflection;
  ThinDielectricTransmission transmission;
};

void ThinDielectric__shade(const Material* material, const RTCRay&, const DifferentialGeometry&, int32_t,
                           CompositedBRDF& brdf, const vbool&) {
  const ThinDielectric& self = kindOf<ThinDielectric>(material);
  append(brdf, self.reflection);
  append(brdf, self.transmission);
}

// Runs on create and again on update, where it overwrites both lobes of the live object, so
// neither keeps a value from the old parameters.
void ThinDielectric__Constructor(ThinDielectric& self, const float* transmission, float ior, float thickness) {
  Material__Constructor(&self.base, &Material__Destructor, &ThinDielectric__shade, nullptr, nullptr, nullptr);
  // Outside index 1 over the sheet's: ior 1.5 gives about 0.667. Both lobes must get the same
  // value, or reflection and transmission would describe different sheets.
  const float eta = rcp(ior);
  DielectricReflection__Constructor(self.reflection, eta, vec3f(1.0f));
  ThinDielectricTransmission__Constructor(self.transmission, eta, colourArg(transmission), thickness);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, ThinDielectric__new, (const float* transmission, float ior, float thickness),
                     (transmission, ior, thickness)) {
  ThinDielectric* self = kernelNew<ThinDielectric>();
  // A null from the allocation goes back to the caller unconstructed.
  if (self) ThinDielectric__Constructor(*self, transmission, ior, thickness);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, ThinDielectric__Update,
                     (void* material, const float* transmission, float ior, float thickness),
                     (material, transmission, ior, thickness)) {
  // The material must come from ThinDielectric__new, as the cast relies on its layout.
  ThinDielectric__Constructor(kindOf<ThinDielectric>(material), transmission, ior, thickness);
}

ZELVIN_KERNEL_END
