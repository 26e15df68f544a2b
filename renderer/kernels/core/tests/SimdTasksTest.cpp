/*
 * Exercises the task system through its usual sequence: SimdAlloc obtains argument blocks on a
 * handle, SimdLaunch starts a grid of tasks, and SimdSync waits for them. The task function
 * countTile records what it sees in atomics that belong to the test, which reads them once the
 * sync has returned. An environment object sizes the arena before the first test, and the expected
 * thread counts depend on that.
 */
#include <gtest/gtest.h>

#include <pmmintrin.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/tasks/SimdTasks.h"

namespace {

constexpr long kExtraThreads = 3;

// Sizes the arena before any test uses it, as the device's create() does.
class TaskArenaEnvironment : public ::testing::Environment {
public:
  void SetUp() override { zelvin::SimdInitTasks(kExtraThreads); }
};
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new TaskArenaEnvironment);

struct TileArgs {
  // Indexed by taskIndex, so the array needs one entry per launched task and must outlive the
  // sync.
  std::atomic<int>* runs;      // per task
  std::atomic<int>* badThread; // thread index or count out of range
  std::atomic<int>* noFlush;   // FTZ or DAZ not set
  int expectedCount;
};

void countTile(void* data, int threadIndex, int threadCount, int taskIndex, int taskCount) {
  auto* args = static_cast<TileArgs*>(data);
  args->runs[taskIndex].fetch_add(1);
  // The thread count passed to a task is that of the whole arena, and thread indices run from 0 to
  // one below it.
  if (threadIndex < 0 || threadIndex >= zelvin::SimdThreadCount() || threadCount != zelvin::SimdThreadCount())
    args->badThread->fetch_add(1);
  if (taskCount != args->expectedCount) args->badThread->fetch_add(1);
  // The SSE control register belongs to each thread, so the mode has to be read inside the task.
  const unsigned csr = _mm_getcsr();
  // Compares against both bits together; a test for non-zero would pass with only one of them set.
  if ((csr & (_MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON)) != (_MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON))
    args->noFlush->fetch_add(1);
  // Some work, so that several workers take part.
  volatile float sink = 0;
  // The volatile accesses keep the compiler from dropping the loop.
  for (int i = 0; i < 2000; ++i) sink = sink + float(i);
}

TEST(SimdTasks, ArenaHasLogicalProcessorsPlusExtraThreads) {
  const int logical = int(std::thread::hardware_concurrency());
  // With 8 logical processors, for example, the arena has 8 + 3 = 11 threads.
  EXPECT_EQ(zelvin::SimdThreadCount(), logical + kExtraThreads);
  zelvin::SimdInitTasks(100); // later calls keep the size
  EXPECT_EQ(zelvin::SimdThreadCount(), logical + kExtraThreads);
}

TEST(SimdTasks, EachTaskRunsOnceOnAValidThread) {
  const int tilesX = 13, tilesY = 11, count = tilesX * tilesY;
  std::vector<std::atomic<int>> runs(count);
  std::atomic<int> badThread{0}, noFlush{0};
  const unsigned callerCsr = _mm_getcsr();

  void* handle = nullptr;
  auto* args = static_cast<TileArgs*>(zelvin::SimdAlloc(&handle, sizeof(TileArgs), 16));
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(args) % 16, 0u);
  *args = TileArgs{runs.data(), &badThread, &noFlush, count};
  // The grid is flattened: 13 x 11 x 1 gives 143 tasks with indices 0 to 142.
  zelvin::SimdLaunch(&handle, &countTile, args, tilesX, tilesY, 1);
  zelvin::SimdSync(handle);

  for (int t = 0; t < count; ++t) EXPECT_EQ(runs[t].load(), 1) << "task " << t;
  EXPECT_EQ(badThread.load(), 0);
  EXPECT_EQ(noFlush.load(), 0);
  EXPECT_EQ(_mm_getcsr(), callerCsr); // the calling thread's own mode is back
}

TEST(SimdTasks, SyncWaitsForEveryLaunchOnTheHandle) {
  const int first = 40, second = 2 * 3 * 4;
  std::vector<std::atomic<int>> runsA(first), runsB(second);
  std::atomic<int> badThread{0}, noFlush{0};
  void* handle = nullptr;
  auto* a = static_cast<TileArgs*>(zelvin::SimdAlloc(&handle, sizeof(TileArgs), 64));
  auto* b = static_cast<TileArgs*>(zelvin::SimdAlloc(&handle, sizeof(TileArgs), 16));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
  *a = TileArgs{runsA.data(), &badThread, &noFlush, first};
  *b = TileArgs{runsB.data(), &badThread, &noFlush, second};
  zelvin::SimdLaunch(&handle, &countTile, a, first, 1, 1);
  zelvin::SimdLaunch(&handle, &countTile, b, 2, 3, 4);
  // Reusing b is harmless only because no task starts: any extra run would raise a counter in
  // runsB above 1.
  zelvin::SimdLaunch(&handle, &countTile, b, 0, 5, 1); // an empty grid starts nothing
  // One sync has to cover both the 40 tasks and the 24 tasks launched before it.
  zelvin::SimdSync(handle);
  for (auto& r : runsA) EXPECT_EQ(r.load(), 1);
  for (auto& r : runsB) EXPECT_EQ(r.load(), 1);
  EXPECT_EQ(badThread.load(), 0);
  // A null handle is accepted, with nothing to wait for.
  zelvin::SimdSync(nullptr);
}

TEST(SimdTasks, AllocatedBlocksAreZeroed) {
  void* handle = nullptr;
  auto* block = static_cast<unsigned char*>(zelvin::SimdAlloc(&handle, 1000, 16));
  ASSERT_NE(block, nullptr);
  int nonZero = 0;
  for (int i = 0; i < 1000; ++i) nonZero += block[i] != 0;
  EXPECT_EQ(nonZero, 0);
  zelvin::SimdSync(handle);
}

} // namespace
