#pragma once
// Tile tasks of the kernels, on a TBB task arena of their own (Embree 3
// exports no task interface). A pass allocates its argument block with
// SimdAlloc, starts its tiles with SimdLaunch and waits with SimdSync:
//
//   void* handle = nullptr;
//   auto* block = static_cast<TileArgs*>(SimdAlloc(&handle, sizeof(TileArgs), 16));
//   ...fill block...
//   SimdLaunch(&handle, &Kind__renderTile, block, tilesX, tilesY, 1);
//   SimdSync(handle);
//   handle = nullptr;
//
// A task gets its thread's index, always below SimdThreadCount(): the size
// of per-thread scratch pads. Tasks run with flush-to-zero and
// denormals-are-zero set. Compiled once, outside the two kernel builds.

#include <cstdint>

namespace zelvin {

// (argument block, thread index, thread count, task index, task count)
typedef void (*SimdTaskFunc)(void* data, int threadIndex, int threadCount, int taskIndex, int taskCount);

// Sizes the arena: logical processors plus numThreads (a 32-bit signed sum;
// 1 when it is not positive). The device calls it once with create()'s
// thread count. The first call, or the first use, fixes the size for the
// process, so scratch pads sized from SimdThreadCount() stay large enough.
void SimdInitTasks(long numThreads);

// The arena's concurrency: every thread index is below it.
int SimdThreadCount();

// Memory for a launch on *handle (created when null), aligned to
// `alignment` (at least 16) and zero-filled; freed by SimdSync. Raises
// std::bad_alloc rather than give a pass a null argument block.
void* SimdAlloc(void** handle, int64_t size, int32_t alignment);

// Starts countX * countY * countZ tasks of func with data; task indices run
// through the grid with x fastest. Returns without waiting.
void SimdLaunch(void** handle, SimdTaskFunc func, void* data, int countX, int countY, int countZ);

// Waits for every task launched on handle, then frees its memory and the
// handle itself. Null is accepted.
void SimdSync(void* handle);

} // namespace zelvin
