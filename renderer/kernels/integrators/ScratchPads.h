#pragma once
// The tracers' scratch pads: one per thread of the task system (the extra
// threads of the device's create included), shared by the recursion
// levels of one thread.

#include "core/KernelMemory.h"
#include "core/renderer/ScratchPad.h"
#include "core/tasks/SimdTasks.h"

ZELVIN_KERNEL_BEGIN

// count is 0 when the pads could not be had.
inline void allocateScratchPads(ScratchPad*& pads, int32_t& count) {
  count = SimdThreadCount();
  pads = static_cast<ScratchPad*>(kernelAlloc(size_t(count) * sizeof(ScratchPad)));
  if (!pads) count = 0;
}

ZELVIN_KERNEL_END
