// The textures' creators and updaters in the device's kernel table. Built
// once, outside the two kernel builds; the entries are the exported
// dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, NearestNeighbor__new);
  ZELVIN_REGISTER_ENTRY(t, NearestNeighbor__Update);
  ZELVIN_REGISTER_ENTRY(t, Bilinear__new);
  ZELVIN_REGISTER_ENTRY(t, Bilinear__Update);
});

}  // namespace
