// What libzelvin's host side provides to the kernels, played by the tests:
// the distributed-rendering globals and the dynamic scene's look-up.
#include "core/renderer/tests/HostCallbacks.h"

#if ZELVIN_ISA_LEVEL == 0
extern "C" {
int g_serverID = 0;
int g_serverCount = 1;

void* DynamicSceneGetInstance(void* handle, int kind, int id) {
  return zelvin::testing_host::lookUp ? zelvin::testing_host::lookUp(handle, kind, id) : nullptr;
}
}

namespace zelvin {
namespace testing_host {
LookUp lookUp = nullptr;
}  // namespace testing_host
}  // namespace zelvin
#endif
