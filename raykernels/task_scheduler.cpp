#include "raykernels/task_scheduler.h"

#include "raykernels/rtcore_additions.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>

#include <tbb/task_scheduler_observer.h>

namespace embree {

struct opaque_thread_t {
  pthread_t handle;
};

bool setPriority(thread_t thread, int priority) {
  int policy = 0;
  sched_param param{};
  if (pthread_getschedparam(thread->handle, &policy, &param) != 0) return false;
  param.sched_priority = priority;
  return pthread_setschedparam(thread->handle, policy, &param) == 0;
}

namespace {

std::atomic<TaskSchedulerTBB*> g_instance{nullptr};

TaskSchedulerTBB* createInstance() {
  TaskSchedulerTBB* existing = g_instance.load();
  if (existing) return existing;
  auto* fresh = new TaskSchedulerTBB; // lives for the process
  if (!g_instance.compare_exchange_strong(existing, fresh)) {
    delete fresh;
    return existing;
  }
  return fresh;
}

// Registers a worker thread once, and unregisters it when the thread ends.
struct WorkerRecord {
  opaque_thread_t self{};
  TaskSchedulerTBB* owner = nullptr;
  ~WorkerRecord() {
    if (owner) owner->removeThread(&self);
  }
};
thread_local WorkerRecord t_worker;

class WorkerObserver : public tbb::task_scheduler_observer {
public:
  WorkerObserver() { observe(true); }
  void on_scheduler_entry(bool isWorker) override {
    if (!isWorker || t_worker.owner) return;
    t_worker.self.handle = pthread_self();
    t_worker.owner = createInstance();
    t_worker.owner->addThread(&t_worker.self);
  }
};

// Watches the scheduler of the loading thread until the library unloads.
WorkerObserver g_observer;

} // namespace

TaskSchedulerTBB* TaskSchedulerTBB::instance() { return g_instance.load(); }

bool TaskSchedulerTBB::threadPriority(int priority) {
  TaskSchedulerTBB* scheduler = instance();
  if (!scheduler) return false;
  return scheduler->setThreadPriority(priority);
}

bool TaskSchedulerTBB::setThreadPriority(int priority) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (thread_t thread : threads_) {
    if (!setPriority(thread, priority)) return false;
  }
  return true;
}

size_t TaskSchedulerTBB::threadCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_.size();
}

void TaskSchedulerTBB::addThread(thread_t thread) {
  std::lock_guard<std::mutex> lock(mutex_);
  threads_.push_back(thread);
}

void TaskSchedulerTBB::removeThread(thread_t thread) {
  std::lock_guard<std::mutex> lock(mutex_);
  threads_.erase(std::remove(threads_.begin(), threads_.end(), thread), threads_.end());
}

} // namespace embree

RAYKERNELS_API bool rtcThreadPriority(int priority) { return embree::TaskSchedulerTBB::threadPriority(priority); }

// gcc says __SANITIZE_ADDRESS__, clang (before 16) only __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAYKERNELS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(RAYKERNELS_ADDRESS_SANITIZER)
// TBB keeps the record behind an observer of an implicit arena until its
// own shutdown, after the leak check has run. Exported, so that the
// sanitizer's shared runtime finds it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:tbb::detail::r1::observe\n";
}
#endif
