/*
 * Lets the host pause, resume or cut short a render while kernel threads run, and serves the
 * kernels' look-ups, debug log and clock. Tiles call RenderCheckPause, which blocks while
 * pauseRendering is 0, and RenderCheckFinish, which reports the finish flag. RenderPauseResume and
 * RenderFinishFrame change pauseRendering under pause_mutex and broadcast pause_cond on a resume,
 * so a blocked tile wakes and tests the value again.
 */
#include "api/render_gate.h"

#include "api/scene_handle.h"
#include "sys/sysinfo.h"

#include <cstdio>

namespace zelvin {

std::atomic<int64_t> pauseRendering{1};
std::atomic<int64_t> finishRendering{0};
MutexSys pause_mutex;
ConditionSys pause_cond;

} // namespace zelvin

using namespace zelvin;

int g_serverID = 0;
int g_serverCount = 1;

// Sets the gate to running and drops an earlier finish request, which the other functions here
// leave set.
void RenderSyncInit() {
  pauseRendering.store(1);
  finishRendering.store(0);
}

namespace {
// With pause_mutex held: resumes and wakes every waiting tile.
void resumeLocked() {
  pauseRendering.store(1);
  pause_cond.broadcast();
}
} // namespace

void RenderPauseResume() {
  pause_mutex.lock();
  // A toggle: 1 becomes 0, and 0 becomes 1 with a wake-up.
  if (pauseRendering.load() != 0) pauseRendering.store(0);
  else resumeLocked();
  pause_mutex.unlock();
}

void RenderFinishFrame() {
  // Set before the wake-up, so a tile leaving RenderCheckPause already finds the request.
  finishRendering.store(1);
  // Paused tiles must wake to see the request and end.
  pause_mutex.lock();
  if (pauseRendering.load() == 0) resumeLocked();
  pause_mutex.unlock();
}

void RenderCheckPause() {
  // While rendering runs, this costs one atomic load. The loop below tests again under the mutex,
  // so a resume in between is not missed.
  if (pauseRendering.load() != 0) return;
  pause_mutex.lock();
  while (pauseRendering.load() == 0) pause_cond.wait(pause_mutex);
  pause_mutex.unlock();
}

bool RenderCheckFinish() { return finishRendering.load() == 1; }

// Called from the kernels' worker threads: nothing may escape into them.
void* DynamicSceneGetInstance(InstancingSceneHandle* handle, int kind, int id) {
  if (!handle) return nullptr;
  try {
    return handle->getInstance(kind, uint32_t(id)).ptr();
  } catch (...) {
    return nullptr;
  }
}

void DynamicSceneUpdateMaterial(InstancingSceneHandle* handle, int id, void* material) {
  if (!handle) return;
  try {
    // Holds a reference to the material for the length of the call.
    const SimdRef held(material);
    handle->updateMaterial(uint32_t(id), held);
  } catch (...) {
  }
}

namespace {

template <typename... Args>
int appendLog(const char* format, Args... args) {
  FILE* file = std::fopen("simd_log.txt", "a");
  if (!file) return 0;
  std::fprintf(file, format, args...);
  return std::fclose(file);
}

} // namespace

int FileLogInt(int line, int val, int a) { return appendLog("line = %d, val =  %d, %d\n", line, val, a); }

int FileLogFloat(int line, float val, float a) {
  return appendLog("line = %d, val =  %f, %f\n", line, double(val), double(a));
}

int FileLogIntFloat3(int line, int a, float b, float c, float d) {
  return appendLog("line = %d, int = %d, float =  %f, %f, %f\n", line, a, double(b), double(c), double(d));
}

int FileLogFloat3(int line, float a, float b, float c) {
  return appendLog("line = %d, val =  %f, %f, %f\n", line, double(a), double(b), double(c));
}

double __get_seconds() { return getSeconds(); }
