// The light base's queries of the scene handles in the device's kernel
// table. Built once, outside the two kernel builds; the entries are the
// exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, Light__getType);
  ZELVIN_REGISTER_ENTRY(t, Light__shape);
  ZELVIN_REGISTER_ENTRY(t, Light__transform);
});

}  // namespace
