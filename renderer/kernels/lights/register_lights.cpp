// The light kinds' and the backplate's entries in the device's kernel
// table. Built once, outside the two kernel builds; the entries are the
// exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

// Constructing this namespace-scope constant hands over the lambda that fills the table, and no
// code refers to it by name. A linker may therefore drop this object file from a static library,
// and the entries with it, unless the build forces it in.
const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, AmbientLight__new);
  ZELVIN_REGISTER_ENTRY(t, AmbientLight__Update);
  ZELVIN_REGISTER_ENTRY(t, PointLight__new);
  ZELVIN_REGISTER_ENTRY(t, PointLight__Update);
  ZELVIN_REGISTER_ENTRY(t, SpotLight__new);
  ZELVIN_REGISTER_ENTRY(t, SpotLight__Update);
  ZELVIN_REGISTER_ENTRY(t, DirectionalLight__new);
  ZELVIN_REGISTER_ENTRY(t, DirectionalLight__Update);
  ZELVIN_REGISTER_ENTRY(t, DistantLight__new);
  ZELVIN_REGISTER_ENTRY(t, DistantLight__Update);
  ZELVIN_REGISTER_ENTRY(t, HDRILight__new);
  ZELVIN_REGISTER_ENTRY(t, HDRILight__Update);
  ZELVIN_REGISTER_ENTRY(t, TriangleLight__new);
  ZELVIN_REGISTER_ENTRY(t, TriangleLight__Update);
  // Makes the helper object that an IES light is then constructed from, so a caller needs this
  // entry before the next one.
  ZELVIN_REGISTER_ENTRY(t, IESPointLight__create_helper);
  ZELVIN_REGISTER_ENTRY(t, IESPointLight__new);
  ZELVIN_REGISTER_ENTRY(t, IESPointLight__Update);
  ZELVIN_REGISTER_ENTRY(t, SkyModelLight__new);
  // One underscore here and in Emitter_GetLight, two elsewhere: the macro takes the function's
  // exact identifier.
  ZELVIN_REGISTER_ENTRY(t, SkyModelLight_Update);
  ZELVIN_REGISTER_ENTRY(t, PortalLight__new);
  ZELVIN_REGISTER_ENTRY(t, PortalLight__setMeshID);
  ZELVIN_REGISTER_ENTRY(t, Spherical__new);
  ZELVIN_REGISTER_ENTRY(t, Spherical__Update);
  ZELVIN_REGISTER_ENTRY(t, Emitter__Create);
  ZELVIN_REGISTER_ENTRY(t, Emitter__Update);
  ZELVIN_REGISTER_ENTRY(t, Emitter__AddLight);
  ZELVIN_REGISTER_ENTRY(t, Emitter_GetLight);
});

}  // namespace
