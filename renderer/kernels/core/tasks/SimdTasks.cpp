/*
 * Runs grids of tile tasks on one process-wide TBB arena, which is created on first use and keeps
 * its size from then on. A caller's opaque handle points to a Launch, which owns the task group
 * and the argument blocks. SimdAlloc and SimdLaunch create it on demand, and SimdSync waits for
 * the group before it frees both, so a block outlives the tasks that read it.
 */
#include "core/tasks/SimdTasks.h"

#include <pmmintrin.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvin {

namespace {

// The arena of the tile tasks, and a parallelism limit that lets TBB start
// the workers beyond the logical processors.
struct TaskSystem {
  // Declared before the arena so that the raised limit is in force when the arena is set up.
  tbb::global_control limit;
  tbb::task_arena arena;

  explicit TaskSystem(int concurrency)
      : limit(tbb::global_control::max_allowed_parallelism, std::size_t(concurrency)), arena(concurrency) {
    arena.initialize();
  }
};

std::mutex taskSystemMutex;
// Lives for the process: torn down during static destruction it would race
// TBB's own shutdown.
std::atomic<TaskSystem*> taskSystem{nullptr};

int arenaConcurrency(long numThreads) {
  int logical = int(std::thread::hardware_concurrency());
  if (logical <= 0) logical = 1;
  // Added as unsigned so that overflow wraps instead of being undefined. With 8 logical
  // processors, -2 gives 6, while -8 gives 0 and so becomes 1.
  const int32_t sum = int32_t(uint32_t(logical) + uint32_t(int32_t(numThreads)));
  return sum > 0 ? sum : 1;
}

// numThreads counts just for the call that creates the system; later calls ignore it.
tbb::task_arena& arena(long numThreads = 0) {
  TaskSystem* system = taskSystem.load(std::memory_order_acquire);
  if (!system) {
    std::lock_guard<std::mutex> lock(taskSystemMutex);
    // Another thread may have created it while this one waited for the lock, which already orders
    // this read.
    system = taskSystem.load(std::memory_order_relaxed);
    if (!system) {
      system = new TaskSystem(arenaConcurrency(numThreads));
      // Pairs with the acquire load above: a thread that sees the pointer also sees the finished
      // TaskSystem.
      taskSystem.store(system, std::memory_order_release);
    }
  }
  return system->arena;
}

// Flush-to-zero and denormals-are-zero while a task runs; the thread's own
// setting comes back afterwards (the calling thread joins the arena too).
class FlushDenormals {
public:
  FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON); }
  ~FlushDenormals() { _mm_setcsr(saved_); }
  FlushDenormals(const FlushDenormals&) = delete;
  FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
  unsigned saved_;
};

struct Launch {
  tbb::task_group group;
  std::vector<void*> blocks;
};

Launch& launchOf(void** handle) {
  if (!*handle) *handle = new Launch;
  return *static_cast<Launch*>(*handle);
}

} // namespace

void SimdInitTasks(long numThreads) { arena(numThreads); }

int SimdThreadCount() { return arena().max_concurrency(); }

void* SimdAlloc(void** handle, int64_t size, int32_t alignment) {
  Launch& launch = launchOf(handle);
  std::size_t align = 16;
  while (align < std::size_t(alignment > 0 ? alignment : 0)) align *= 2;
  const std::size_t bytes = size > 0 ? std::size_t(size) : 1;
  // Rounds up to a multiple of the power-of-two alignment, as aligned_alloc expects: 20 bytes at
  // 16 become 32.
  const std::size_t rounded = (bytes + align - 1) & ~(align - 1);
  void* block = std::aligned_alloc(align, rounded);
  if (!block) throw std::bad_alloc();
  std::memset(block, 0, rounded);
  launch.blocks.push_back(block);
  return block;
}

void SimdLaunch(void** handle, SimdTaskFunc func, void* data, int countX, int countY, int countZ) {
  Launch& launch = launchOf(handle);
  if (countX <= 0 || countY <= 0 || countZ <= 0) return;
  const int count = countX * countY * countZ;
  tbb::task_arena& a = arena();
  const int threads = a.max_concurrency();
  a.execute([&] {
    // Captures by value, since SimdLaunch may return before the task starts.
    launch.group.run([=] {
      tbb::parallel_for(tbb::blocked_range<int>(0, count), [=](const tbb::blocked_range<int>& range) {
        // The control register belongs to the thread, so it is set inside the body, on whichever
        // worker runs this range.
        const FlushDenormals flush;
        const int thread = tbb::this_task_arena::current_thread_index();
        for (int task = range.begin(); task != range.end(); ++task) func(data, thread, threads, task, count);
      });
    });
  });
}

void SimdSync(void* handle) {
  if (!handle) return;
  Launch* launch = static_cast<Launch*>(handle);
  std::exception_ptr failure;
  try {
    // Waiting inside the arena lets the calling thread help run the tasks.
    arena().execute([&] { launch->group.wait(); });
  } catch (...) {
    // Held back so that the blocks and the Launch are freed before a task's exception reaches the
    // caller.
    failure = std::current_exception();
  }
  for (void* block : launch->blocks) std::free(block);
  delete launch;
  if (failure) std::rethrow_exception(failure);
}

} // namespace zelvin
