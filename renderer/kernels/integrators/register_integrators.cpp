// The path tracers' creators and updaters in the device's kernel table
// (renderer types 0x9001 and 0x9002). Built once, outside the two kernel
// builds.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, PathTracer__new);
  ZELVIN_REGISTER_ENTRY(t, PathTracer__update);
  ZELVIN_REGISTER_ENTRY(t, MisPathTracer__new);
  ZELVIN_REGISTER_ENTRY(t, MisPathTracer__update);
});

}  // namespace
