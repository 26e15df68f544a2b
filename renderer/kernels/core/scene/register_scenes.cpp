// The kernel scenes and instances in the device's kernel table. Built
// once, outside the two kernel builds; the entries are the exported
// dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, FlatScene__new);
  ZELVIN_REGISTER_ENTRY(t, DynamicScene__new);
  ZELVIN_REGISTER_ENTRY(t, DynamicScene__updateGeometry);
  ZELVIN_REGISTER_ENTRY(t, DynamicScene__RemoveMaterial);
  ZELVIN_REGISTER_ENTRY(t, DynamicScene__updateLight);
  ZELVIN_REGISTER_ENTRY(t, DynamicScene__updateEnvLight);
  ZELVIN_REGISTER_ENTRY(t, Scene_UpdateMaterial);
  ZELVIN_REGISTER_ENTRY(t, Scene__AddPortalLight);
  ZELVIN_REGISTER_ENTRY(t, Scene__RemovePortalLight);
  ZELVIN_REGISTER_ENTRY(t, Instance__new);
  ZELVIN_REGISTER_ENTRY(t, Instance__update);
  ZELVIN_REGISTER_ENTRY(t, Instance_getShape);
  ZELVIN_REGISTER_ENTRY(t, Instance_getMaterial);
  ZELVIN_REGISTER_ENTRY(t, Instance_getLight);
});

}  // namespace
