// The material base's setters in the device's kernel table (the material
// bridges call them after every create and update). Built once, outside
// the two kernel builds; the entries are the exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, Material__SetOpacityMap);
  ZELVIN_REGISTER_ENTRY(t, Material__SetNormalMap);
  ZELVIN_REGISTER_ENTRY(t, Material__SetBumpMap);
  ZELVIN_REGISTER_ENTRY(t, Material__SetLightDepthCap);
  ZELVIN_REGISTER_ENTRY(t, Material__RequireLight);
});

}  // namespace
