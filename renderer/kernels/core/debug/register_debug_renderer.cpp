// The debug renderer's creator in the device's kernel table (renderer type
// 0x9000). Built once, outside the two kernel builds.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, DebugRenderer__new);
});

}  // namespace
