// Every material kind's creator and updater in the device's kernel table,
// so that committing a material handle builds its kernel object. Built
// once, outside the two kernel builds; the entries are the exported
// dispatchers. The emitter material registers with the lights.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, Matte__new);
  ZELVIN_REGISTER_ENTRY(t, Matte__Update);
  ZELVIN_REGISTER_ENTRY(t, Plastic__new);
  ZELVIN_REGISTER_ENTRY(t, Plastic__Update);
  ZELVIN_REGISTER_ENTRY(t, Dielectric__new);
  ZELVIN_REGISTER_ENTRY(t, Dielectric__Update);
  ZELVIN_REGISTER_ENTRY(t, RoughDielectric__new);
  ZELVIN_REGISTER_ENTRY(t, RoughDielectric__Update);
  ZELVIN_REGISTER_ENTRY(t, ThinDielectric__new);
  ZELVIN_REGISTER_ENTRY(t, ThinDielectric__Update);
  ZELVIN_REGISTER_ENTRY(t, ThinSSS__new);
  ZELVIN_REGISTER_ENTRY(t, ThinSSS__Update);
  ZELVIN_REGISTER_ENTRY(t, Mirror__new);
  ZELVIN_REGISTER_ENTRY(t, Mirror__Update);
  ZELVIN_REGISTER_ENTRY(t, Metal__new);
  ZELVIN_REGISTER_ENTRY(t, Metal__Update);
  ZELVIN_REGISTER_ENTRY(t, MetallicPaint__new);
  ZELVIN_REGISTER_ENTRY(t, MetallicPaint__Update);
  ZELVIN_REGISTER_ENTRY(t, ShinyMetal__new);
  ZELVIN_REGISTER_ENTRY(t, ShinyMetal__Update);
  ZELVIN_REGISTER_ENTRY(t, MatteTextured__new);
  ZELVIN_REGISTER_ENTRY(t, MatteTextured__Update);
  ZELVIN_REGISTER_ENTRY(t, Obj__new);
  ZELVIN_REGISTER_ENTRY(t, Obj__Update);
  ZELVIN_REGISTER_ENTRY(t, Velvet__new);
  ZELVIN_REGISTER_ENTRY(t, Velvet__Update);
  ZELVIN_REGISTER_ENTRY(t, MatteObject__new);
  ZELVIN_REGISTER_ENTRY(t, MatteObject__Update);
});

}  // namespace
