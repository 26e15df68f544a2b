#pragma once
// The library-wide render gate as the kernels reach it: functions of the
// host side of libzelvin (C linkage). The frame loop resets the gate once
// per call and stops between passes on a finish request; kinds with a
// pause or finish slot pass through Renderer_gatePauseResume and
// Renderer_gateFinish, and ask Renderer_tileMayRun at the start of every
// tile (a tile that gets false returns without rendering). Kinds do not
// reset the gate per pass: a finish that arrives between two passes of one
// call would be lost. Weak, so that the kernels also run without a host
// (benchmarks): the gate is then always open.

extern "C" {
__attribute__((weak)) void RenderSyncInit();
__attribute__((weak)) void RenderPauseResume();
__attribute__((weak)) void RenderFinishFrame();
__attribute__((weak)) void RenderCheckPause();
__attribute__((weak)) bool RenderCheckFinish();
}

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Renderer;

inline void Renderer_gateReset() {
  if (RenderSyncInit) RenderSyncInit();
}
inline bool Renderer_finishRequested() { return RenderCheckFinish && RenderCheckFinish(); }
inline void Renderer_requestFinish() {
  if (RenderFinishFrame) RenderFinishFrame();
}

// Waits while rendering is paused, then whether the frame may go on.
inline bool Renderer_tileMayRun() {
  if (RenderCheckPause) RenderCheckPause();
  return !Renderer_finishRequested();
}

// Pause and finish slots for the kinds that poll the gate.
inline void Renderer_gatePauseResume(Renderer*) {
  if (RenderPauseResume) RenderPauseResume();
}
inline void Renderer_gateFinish(Renderer*) { Renderer_requestFinish(); }

ZELVIN_KERNEL_END
