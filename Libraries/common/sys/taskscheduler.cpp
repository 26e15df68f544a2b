/*
 * Manages the life of the one global scheduler and its worker threads. create makes a
 * TaskSchedulerSys and starts the workers, which enter its run loop through threadFunction. The
 * static calls forward to that instance, and addTask and getNumThreads throw when there is none.
 * destroy stops and joins the workers before the object is deleted.
 */
#include "sys/taskscheduler.h"

#include "sys/sysinfo.h"
#include "sys/taskscheduler_sys.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace zelvin {

TaskScheduler* TaskScheduler::instance = nullptr;

namespace {

constexpr size_t workerStackSize = 4194304;

struct WorkerStart {
  size_t threadIndex;
  size_t threadCount;
  TaskScheduler* scheduler;
};

} // namespace

TaskScheduler::~TaskScheduler() { delete[] threadEvents; }

void TaskScheduler::create(size_t numThreads) {
  if (instance) throw std::runtime_error("Zelvin threads already running.");
  instance = new TaskSchedulerSys;
  try {
    instance->createThreads(numThreads);
  } catch (...) {
    // The instance is already set, so destroy can join the workers started before the failure and
    // a later create can begin anew.
    destroy(); // stop the workers that did start
    throw;
  }
}

static TaskScheduler* requireInstance(TaskScheduler* instance) {
  if (!instance) throw std::runtime_error("Zelvin tasks not running.");
  return instance;
}

size_t TaskScheduler::getNumThreads() { return requireInstance(instance)->numThreads; }

void TaskScheduler::addTask(long threadIndex, QUEUE queue, Task* task) {
  requireInstance(instance)->add(threadIndex, queue, task);
}

TaskScheduler::Event* TaskScheduler::getSimdEvent(long threadIndex) {
  TaskScheduler* scheduler = requireInstance(instance);
  // A negative index is refused before the cast, which would turn it into a huge one.
  if (threadIndex < 0 || size_t(threadIndex) >= scheduler->numThreads) throw std::runtime_error("invalid thread index");
  return scheduler->threadEvents[threadIndex];
}

void TaskScheduler::destroy() {
  if (!instance) return;
  instance->destroyThreads();
  delete instance;
  instance = nullptr;
}

bool TaskScheduler::threadPriority(int priority) { return instance ? instance->setThreadPriority(priority) : false; }

void TaskScheduler::createThreads(size_t requested) {
  const int64_t sum = int64_t(getNumberOfLogicalThreads()) + int64_t(requested);
  // A negative request arrives wrapped in size_t, and the signed cast restores it. On 8
  // processors, -2 gives 6 workers, 4 gives 12, and -10 gives -2, which is raised to 1.
  const int32_t count = requested == 0 ? int32_t(getNumberOfLogicalThreads()) : int32_t(sum);
  numThreads = count > 0 ? size_t(count) : 1;
  // Zeroed and in place before the first thread starts, because workers write their slots here.
  threadEvents = new Event*[numThreads]();
  for (size_t i = 0; i < numThreads; ++i) {
    // The unique_ptr frees the start data if createThread throws.
    auto start = std::make_unique<WorkerStart>(WorkerStart{i, numThreads, this});
    threads.push_back(createThread(threadFunction, start.get(), workerStackSize, long(i)));
    start.release(); // the worker owns it now
  }
}

void TaskScheduler::threadFunction(void* arg) {
  std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(arg));
  try {
    start->scheduler->run(start->threadIndex, start->threadCount);
  } catch (const std::exception& e) {
    std::cout << "Error: " << e.what() << std::endl;
    // An exception escaping a task ends the whole process.
    std::exit(1);
  }
}

void TaskScheduler::destroyThreads() {
  terminate();
  // Workers may still write threadEvents until they are joined, so the array is freed only
  // afterwards.
  for (opaque_thread_t* thread : threads) join(thread);
  threads.clear();
  delete[] threadEvents;
  threadEvents = nullptr;
  terminateFlag = false;
}

bool TaskScheduler::setThreadPriority(int priority) {
  // Stops at the first failure, leaving the threads before it changed.
  for (opaque_thread_t* thread : threads)
    if (!setPriority(thread, priority)) return false;
  return true;
}

} // namespace zelvin
