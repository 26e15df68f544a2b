#pragma once
// The functions that the kernels call back into the host side of the
// library: the render pause and finish gate, the dynamic scene's look-ups,
// the debug log and a clock; and the distributed-rendering globals.

#include "api/device.h"
#include "sys/condition.h"
#include "sys/mutex.h"

#include <atomic>
#include <cstdint>

namespace zelvin {

class InstancingSceneHandle;

// The gate, one for the library: pauseRendering is 1 while rendering may
// proceed and 0 while it is paused; finishRendering 1 asks the current
// frame to end early.
extern std::atomic<int64_t> pauseRendering;
extern std::atomic<int64_t> finishRendering;
extern MutexSys pause_mutex;
extern ConditionSys pause_cond;

} // namespace zelvin

extern "C" {
ZELVIN_API extern int g_serverID;    // this process's index among the render servers
ZELVIN_API extern int g_serverCount; // render servers sharing one image, at least 1

ZELVIN_API void RenderSyncInit();
ZELVIN_API void RenderPauseResume();
ZELVIN_API void RenderFinishFrame();
ZELVIN_API void RenderCheckPause();
ZELVIN_API bool RenderCheckFinish();

// Borrowed: the handle's maps keep the object alive.
ZELVIN_API void* DynamicSceneGetInstance(zelvin::InstancingSceneHandle* handle, int kind, int id);
ZELVIN_API void DynamicSceneUpdateMaterial(zelvin::InstancingSceneHandle* handle, int id, void* material);

// Each appends one line to "simd_log.txt" in the working directory and
// returns the result of closing it (0 when it cannot be opened).
ZELVIN_API int FileLogInt(int line, int val, int a);
ZELVIN_API int FileLogFloat(int line, float val, float a);
ZELVIN_API int FileLogIntFloat3(int line, int a, float b, float c, float d);
ZELVIN_API int FileLogFloat3(int line, float a, float b, float c);

ZELVIN_API double __get_seconds();
}
