// The virtual point light integrator's creator and updater in the device's
// kernel table (renderer type 0x9004). Built once, outside the two kernel
// builds.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, VPL__new);
  ZELVIN_REGISTER_ENTRY(t, VPL__update);
});

}  // namespace
