/*
 * Runs tasks from one ring shared by the workers. add stores a task under the mutex and wakes the
 * workers, and run hands out one element at a time from the task at the back. The ring is guarded
 * by the mutex, while the per-task counters are atomic because elements finish outside it. The
 * last element to finish calls the completion function and then releases the events.
 */
#include "sys/taskscheduler_sys.h"

#include <mutex>
#include <stdexcept>

namespace zelvin {

namespace {
// Must be a power of two, since slot masks positions with the size minus 1.
constexpr size_t initialRingSize = 16384;
}

TaskSchedulerSys::TaskSchedulerSys() : tasks(initialRingSize, nullptr) {}

void TaskSchedulerSys::grow() {
  std::vector<Task*> larger(tasks.size() * 2, nullptr);
  const uint64_t mask = larger.size() - 1;
  // Positions keep their numbers and only the mask changes, so front and back stay valid. slot
  // still reads the old ring here.
  for (int64_t k = front; k < back; ++k) larger[uint64_t(k) & mask] = slot(k);
  tasks.swap(larger);
}

void TaskSchedulerSys::add(long, QUEUE queue, Task* task) {
  // Checked before the event is counted, so a refused task leaves no trace.
  if (queue != GLOBAL_FRONT && queue != GLOBAL_BACK) throw std::runtime_error("invalid task queue");
  if (task->started.load() <= 0 || task->completed.load() <= 0) throw std::runtime_error("invalid task: no elements");
  // Counted before the task is visible, or a fast worker could release the event first.
  if (task->event) task->event->count.fetch_add(1);
  {
    std::lock_guard<MutexSys> lock(mutex);
    if (back - front == int64_t(tasks.size())) grow();
    if (queue == GLOBAL_BACK) slot(back++) = task;
    else slot(--front) = task;
  }
  condition.broadcast();
}

void TaskSchedulerSys::terminate() {
  {
    std::lock_guard<MutexSys> lock(mutex);
    terminateFlag = true;
  }
  condition.broadcast();
}

// Walks up the event chain while counts drop to zero.
void TaskSchedulerSys::releaseEvents(Event* event) {
  while (event && event->count.fetch_sub(1) == 1) {
    // Read before trigger, so that trigger may end the event's life.
    Event* parent = event->parent;
    event->trigger();
    event = parent;
  }
}

void TaskSchedulerSys::run(size_t threadIndex, size_t threadCount) {
  for (;;) {
    Task* task;
    int64_t element;
    {
      std::unique_lock<MutexSys> lock(mutex);
      while (front == back && !terminateFlag) condition.wait(mutex);
      // Tested before taking work, so tasks still queued at termination are not run.
      if (terminateFlag) return;
      task = slot(back - 1);
      // Three elements are handed out as 2, 1, 0, and whoever takes 0 removes the task from the
      // ring.
      element = task->started.fetch_sub(1) - 1;
      if (element == 0) --back;
    }
    threadEvents[threadIndex] = task->event;

    // Read before the last completion, after which the task may be gone.
    Event* event = task->event;
    const completeFunction complete = task->complete;
    void* completeData = task->completeData;
    if (task->run) task->run(task->runData, threadIndex, threadCount, size_t(element), task->elements, event);

    if (task->completed.fetch_sub(1) == 1) {
      if (complete) complete(completeData, threadIndex, threadCount, event);
      releaseEvents(event);
    }
  }
}

} // namespace zelvin
