#pragma once

#include "sys/ref.h"
#include "sys/thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvin {

// Worker threads that run the elements of queued tasks. One scheduler runs
// at a time, between create() and destroy().
class TaskScheduler : public RefCount {
public:
  // Every int is a value of the type, so that addTask can refuse a queue
  // that is neither, as a caller casting an int may pass one.
  enum QUEUE : int { GLOBAL_FRONT = 0, GLOBAL_BACK = 1 };

  // Counted completion signal: trigger() runs when the count drops to zero,
  // after which the parent's count is released in turn.
  struct Event {
    explicit Event(int64_t count = 0, Event* parent = nullptr) : count(count), parent(parent) {}
    virtual void trigger() = 0;
    virtual ~Event() = default;

    std::atomic<int64_t> count;
    Event* parent;
  };

  typedef void (*runFunction)(void* data, size_t threadIndex, size_t threadCount, size_t elementIndex,
                              size_t elementCount, Event* event);
  typedef void (*completeFunction)(void* data, size_t threadIndex, size_t threadCount, Event* event);

  // A task of `elements` run calls and one complete call after the last of
  // them; the caller keeps it alive until then.
  struct Task {
    Task(Event* event, runFunction run, void* runData, size_t elements, completeFunction complete = nullptr,
         void* completeData = nullptr)
        : event(event), run(run), runData(runData), elements(elements), complete(complete), completeData(completeData),
          started(int64_t(elements)), completed(int64_t(elements)) {}

    Event* event;
    runFunction run;
    void* runData;
    size_t elements;
    completeFunction complete;
    void* completeData;
    std::atomic<int64_t> started;   // elements not yet handed out
    std::atomic<int64_t> completed; // elements not yet finished
  };

  // numThreads 0: one worker per logical processor; otherwise that many
  // more (or, negative, fewer), at least one.
  static void create(size_t numThreads);
  static size_t getNumThreads();
  static void addTask(long threadIndex, QUEUE queue, Task* task);
  static Event* getSimdEvent(long threadIndex); // the event of the worker's current task
  static void destroy();
  static bool threadPriority(int priority);

  ~TaskScheduler() override;

  virtual void run(size_t threadIndex, size_t threadCount) = 0;
  virtual void add(long threadIndex, QUEUE queue, Task* task) = 0;
  virtual void terminate() = 0;

protected:
  TaskScheduler() = default;

  void createThreads(size_t numThreads);
  void destroyThreads();
  bool setThreadPriority(int priority);

  bool terminateFlag = false;
  std::vector<opaque_thread_t*> threads;
  size_t numThreads = 0;
  Event** threadEvents = nullptr;

  static TaskScheduler* instance;

private:
  static void threadFunction(void* arg);
};

} // namespace zelvin
