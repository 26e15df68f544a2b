// The render gate the fast path tracer's tiles poll, as the device
// provides it, for test programs that link the kernels without the device
// (defined once, in the SSE2 build's object).

#include <atomic>

#include "core/Kernel.h"
#include "integrators/tests/RenderGateStandIn.h"

#if ZELVIN_ISA_LEVEL == 0
namespace {
std::atomic<int> paused{0}, finished{0};
}  // namespace

extern "C" {
void RenderSyncInit() { paused = 0, finished = 0; }
void RenderPauseResume() { paused = paused ? 0 : 1; }
void RenderFinishFrame() { finished = 1, paused = 0; }
void RenderCheckPause() {}  // tests never pause a running pass
bool RenderCheckFinish() { return finished != 0; }
}
#endif
