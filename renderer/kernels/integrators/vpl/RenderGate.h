#pragma once
// The device's render gate, reached through the host side of the library.
// Weak, so the kernel tests link without a device: then nothing pauses and
// nothing asks a frame to finish early.

extern "C" {
__attribute__((weak)) void RenderPauseResume();
__attribute__((weak)) void RenderFinishFrame();
__attribute__((weak)) void RenderCheckPause();
__attribute__((weak)) bool RenderCheckFinish();
__attribute__((weak)) void RenderSyncInit();
}
