// The tone mappers' entries in the device's kernel table (the tone-mapper
// bridges' creators and updaters). Built once, outside the two kernel
// builds; the entries are the exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, DefaultToneMapper__new);
  ZELVIN_REGISTER_ENTRY(t, DefaultToneMapper__Update);
  ZELVIN_REGISTER_ENTRY(t, Uncharted2ToneMapper__new);
  ZELVIN_REGISTER_ENTRY(t, Uncharted2ToneMapper__Update);
});

}  // namespace
