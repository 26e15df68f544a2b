// The frame loop's entries in the device's kernel table: rendering,
// accumulation, picking, pause and finish, and the renderer getters.
// Built once, outside the two kernel builds; the entries are the exported
// dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, Renderer__renderFrame);
  ZELVIN_REGISTER_ENTRY(t, Renderer__renderFrameMulti);
  ZELVIN_REGISTER_ENTRY(t, Renderer__accumlateFrame);
  ZELVIN_REGISTER_ENTRY(t, Renderer__pick);
  ZELVIN_REGISTER_ENTRY(t, Renderer__pickObject);
  ZELVIN_REGISTER_ENTRY(t, Renderer__finish);
  ZELVIN_REGISTER_ENTRY(t, Renderer__pauseResume);
  ZELVIN_REGISTER_ENTRY(t, Renderer__GetIterationNumber);
  ZELVIN_REGISTER_ENTRY(t, Renderer__GetDroppedSampleCount);
  ZELVIN_REGISTER_ENTRY(t, Renderer_getGroundMaterial);
});

}  // namespace
