#pragma once
// The frame schedule: set-up when accumulation restarts, sample
// preparation, and the pre-pass every 128 frames (or when the counter went
// back), after which frame k of the cycle gathers slots 255 - 2k and
// 254 - 2k (fill index 256 - 2k).

#include "integrators/vpl/VPL.h"

ZELVIN_KERNEL_BEGIN

constexpr int32_t kVplCycle = 128;
constexpr int32_t kVplPrepassTasks = 64;

// Steps before the frame pass: gate reset, set-up, sample preparation and
// the scheduled pre-pass (neither when the pass cannot render). Returns the
// frame's iteration counter n.
int32_t VPL_beginFrame(VPL* self, const Scene* scene, int32_t accumulate);
// Whether the sample tables' and scratch pads' storage could be had: a
// pass without it traces and writes nothing (and still counts).
bool VPL_canRender(const VPL* self);
// Steps after it: debug hook, counters, next frame's fill index.
void VPL_endFrame(VPL* self, int32_t n);

// Runs the 64 pre-pass tasks and waits for them.
void VPL_runPrepass(VPL* self, const Scene* scene);

ZELVIN_KERNEL_END
