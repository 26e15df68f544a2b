// Mirror (0x7007): an ideal reflector of one reflectance colour, its one
// shared Reflection component built at creation and update.
#include "brdfs/Reflection.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

struct Mirror {
  Material base;
  Reflection reflection;
};

void Mirror__shade(const Material* self, const RTCRay&, const DifferentialGeometry&, int32_t, CompositedBRDF& brdf,
                   const vbool&) {
  append(brdf, kindOf<Mirror>(self).reflection);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Mirror__new, (const float* reflectance), (reflectance)) {
  Mirror* self = kernelNew<Mirror>();
  if (!self) return nullptr;
  Material__Constructor(&self->base, &Material__Destructor, &Mirror__shade, nullptr, nullptr, nullptr);
  Reflection__Constructor(self->reflection, colourArg(reflectance));
  return self;
}

// Only the component changes: the base and its maps stay.
ZELVIN_KERNEL_EXPORT(void, Mirror__Update, (void* material, const float* reflectance), (material, reflectance)) {
  Reflection__Constructor(kindOf<Mirror>(material).reflection, colourArg(reflectance));
}

ZELVIN_KERNEL_END
