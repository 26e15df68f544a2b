// The kernel images' creators in the device's kernel table. Built once,
// outside the two kernel builds; the entries are the exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, Image3c__new);
  ZELVIN_REGISTER_ENTRY(t, Image3ca__new);
  ZELVIN_REGISTER_ENTRY(t, Image3f__new);
  ZELVIN_REGISTER_ENTRY(t, Image3fa__new);
  ZELVIN_REGISTER_ENTRY(t, FloattImage__new);
});

}  // namespace
