// The triangle mesh's creator and the shape operations of the scene
// handles in the device's kernel table. Built once, outside the two kernel
// builds; the entries are the exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, TriangleMesh__new);
  ZELVIN_REGISTER_ENTRY(t, Shape__transform);
  ZELVIN_REGISTER_ENTRY(t, Shape__add);
  ZELVIN_REGISTER_ENTRY(t, Shape__getNumVertices);
  ZELVIN_REGISTER_ENTRY(t, Shape__getNumTriangles);
});

}  // namespace
