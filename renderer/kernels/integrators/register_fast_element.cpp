// The fast path tracer's and the element tracer's entries in the device's
// kernel table (renderer types 0x9003 and 0x9005). Built once, outside the
// two kernel builds.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, FastPathTracer__new);
  ZELVIN_REGISTER_ENTRY(t, FastPathTracer__update);
  ZELVIN_REGISTER_ENTRY(t, ElementTracer__new);
  ZELVIN_REGISTER_ENTRY(t, ElementTracer__update);
});

}  // namespace
