// What libzelvin's host side provides to the kernels, played by the tests:
// the distributed-rendering globals, the dynamic scene's look-up and the
// render gate's finish request (never paused here).
#include "core/renderer/tests/HostCallbacks.h"

#include <atomic>

#if ZELVIN_ISA_LEVEL == 0
namespace {
std::atomic<bool> finishRequested{false};
}

extern "C" {
int g_serverID = 0;
int g_serverCount = 1;

void RenderSyncInit() { finishRequested = false; }
void RenderPauseResume() {}
void RenderFinishFrame() { finishRequested = true; }
void RenderCheckPause() {}
bool RenderCheckFinish() { return finishRequested; }

void* DynamicSceneGetInstance(void* handle, int kind, int id) {
  return zelvin::testing_host::lookUp ? zelvin::testing_host::lookUp(handle, kind, id) : nullptr;
}
}

namespace zelvin {
namespace testing_host {
LookUp lookUp = nullptr;
} // namespace testing_host
} // namespace zelvin
#endif
