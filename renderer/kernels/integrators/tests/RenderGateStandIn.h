#pragma once
// The render gate's entries, defined by RenderGateStandIn.cpp for the
// kernel test programs.

extern "C" {
void RenderSyncInit();
void RenderPauseResume();
void RenderFinishFrame();
void RenderCheckPause();
bool RenderCheckFinish();
}
