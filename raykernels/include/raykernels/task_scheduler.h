// The ray-kernel library's view of Embree's TBB worker threads.
#pragma once

#include <mutex>
#include <vector>

namespace embree {

struct opaque_thread_t; // a pthread_t behind an opaque pointer
typedef opaque_thread_t* thread_t;

// Applies the priority with the thread's current scheduling policy;
// true when the system accepted it.
bool setPriority(thread_t thread, int priority);

// The worker threads that have joined the TBB scheduler of the thread that
// loaded the library. The one instance comes to exist when the first worker
// thread starts working; a worker leaves the list when it ends.
class TaskSchedulerTBB {
public:
  static TaskSchedulerTBB* instance();
  static bool threadPriority(int priority);

  bool setThreadPriority(int priority);
  size_t threadCount();

  void addThread(thread_t thread);
  void removeThread(thread_t thread);

private:
  std::mutex mutex_;
  std::vector<thread_t> threads_;
};

} // namespace embree
