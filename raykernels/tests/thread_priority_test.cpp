#include "raykernels/rtcore_additions.h"
#include "raykernels/task_scheduler.h"

#include <gtest/gtest.h>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Runs one task per worker slot and holds each until all have started, so
// that the scheduler really starts its worker threads.
std::set<std::thread::id> runOnWorkers(int slots) {
  std::atomic<int> started{0};
  std::mutex m;
  std::set<std::thread::id> seen;
  tbb::parallel_for(
      0, slots,
      [&](int) {
        {
          std::lock_guard<std::mutex> lock(m);
          seen.insert(std::this_thread::get_id());
        }
        ++started;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (started.load() < slots && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      },
      tbb::simple_partitioner());
  return seen;
}

// Another case of the same run may have started the scheduler already, so
// the case runs again in a fresh process of this program, alone.
TEST(ThreadPriority, FalseBeforeAnyWorkerStarted) {
  const char* const kFresh = "QUAREL_THREAD_PRIORITY_FRESH_PROCESS";
  if (!std::getenv(kFresh)) {
    const pid_t child = fork();
    if (child == 0) {
      setenv(kFresh, "1", 1);
      execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=ThreadPriority.FalseBeforeAnyWorkerStarted",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh run failed (status " << status << ")";
    return;
  }
  EXPECT_EQ(embree::TaskSchedulerTBB::instance(), nullptr);
  EXPECT_FALSE(rtcThreadPriority(0));
}

TEST(ThreadPriority, ReachesEveryWorkerThread) {
  const auto seen = runOnWorkers(4);
  ASSERT_GT(seen.size(), 1u) << "the scheduler started no worker thread";
  embree::TaskSchedulerTBB* scheduler = embree::TaskSchedulerTBB::instance();
  ASSERT_NE(scheduler, nullptr);
  // Every worker that ran a task (all but the calling thread) is listed.
  EXPECT_GE(scheduler->threadCount(), seen.size() - 1);

  // Normal-policy threads accept only priority 0; anything else is refused
  // by the first worker asked.
  EXPECT_TRUE(rtcThreadPriority(0));
  EXPECT_TRUE(scheduler->setThreadPriority(0));
  EXPECT_FALSE(rtcThreadPriority(1000));
}

TEST(ThreadPriority, SetPriorityPassesTheValueToTheSystem) {
  std::thread t([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
  struct Handle {
    pthread_t h;
  } handle{t.native_handle()};
  auto thread = reinterpret_cast<embree::thread_t>(&handle);
  EXPECT_TRUE(embree::setPriority(thread, 0));
  EXPECT_FALSE(embree::setPriority(thread, 1000));
  t.join();
}

} // namespace
