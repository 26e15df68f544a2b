/*
 * Drives the task scheduler from outside: it creates workers, queues tasks that run a function
 * once per element, and waits on an event that fires when its count falls to zero. Latch lets the
 * test thread sleep until that happens, and Record counts runs and completions with atomics
 * because several workers may write at once. Only one scheduler can exist at a time, so the
 * fixture destroys it after each test. Tasks and the data they point to belong to the test and
 * must stay alive until the work is done.
 */
#include "sys/taskscheduler.h"

#include "sys/condition.h"
#include "sys/mutex.h"
#include "sys/sysinfo.h"

#include "expect_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using zelvin::TaskScheduler;

namespace {

// Signals the test thread when it fires.
struct Latch : TaskScheduler::Event {
  using Event::Event;
  // Raises fired under the mutex, so that a waiter between its check and its sleep cannot miss the
  // broadcast.
  void trigger() override {
    std::lock_guard<zelvin::MutexSys> lock(mutex);
    ++fired;
    condition.broadcast();
  }
  // Counts firings instead of waiting for a signal, so a wait that starts after the event has
  // fired returns at once.
  void waitFired(int times = 1) {
    std::lock_guard<zelvin::MutexSys> lock(mutex);
    while (fired < times) condition.wait(mutex);
  }
  zelvin::MutexSys mutex;
  zelvin::ConditionSys condition;
  int fired = 0;
};

struct Record {
  // One counter per element, so that a skipped element and a repeated one both show.
  std::vector<std::atomic<int>> runs;
  std::atomic<int> runsFinished{0};
  std::atomic<int> completes{0};
  // A plain int, because the test reads it only after the event has fired; -1 means that no
  // completion ran.
  int runsSeenByComplete = -1;
  std::atomic<TaskScheduler::Event*> eventSeen{nullptr};
  explicit Record(size_t elements) : runs(elements) {}
};

void recordRun(void* data, size_t, size_t, size_t element, size_t, TaskScheduler::Event* event) {
  auto* record = static_cast<Record*>(data);
  record->runs[element]++;
  record->eventSeen = event;
  // Raised last, so a run counted here has already written the other fields.
  record->runsFinished++;
}

void recordComplete(void* data, size_t, size_t, TaskScheduler::Event*) {
  auto* record = static_cast<Record*>(data);
  // A snapshot of the finished runs: a completion that started too early would store less than the
  // number of elements.
  record->runsSeenByComplete = record->runsFinished.load();
  record->completes++;
}

class TaskSchedulerTest : public ::testing::Test {
protected:
  // Also runs after tests that destroyed their own scheduler; destroy then has nothing to do.
  void TearDown() override { TaskScheduler::destroy(); }
};

} // namespace

TEST_F(TaskSchedulerTest, WorkerCountFollowsTheProcessorCount) {
  const size_t processors = zelvin::getNumberOfLogicalThreads();
  // Requests are relative to the processor count and never give fewer than one worker. With 8
  // processors, 0 gives 8 workers, 2 gives 10, and both -28 and -8 give 1.
  const struct {
    long requested;
    size_t workers;
  } cases[] = {{0, processors}, {2, processors + 2}, {-20 - long(processors), 1}, {-long(processors), 1}};
  for (const auto& c : cases) {
    // The cast wraps a negative request to a huge size_t, so the expected counts hold only if
    // create treats it as signed again.
    TaskScheduler::create(size_t(c.requested));
    EXPECT_EQ(TaskScheduler::getNumThreads(), c.workers) << c.requested;
    TaskScheduler::destroy();
  }
}

TEST_F(TaskSchedulerTest, RefusesSecondSchedulerAndCallsWithoutOne) {
  EXPECT_RUNTIME_ERROR(TaskScheduler::getNumThreads(), "Zelvin tasks not running.");
  EXPECT_RUNTIME_ERROR(TaskScheduler::getSimdEvent(0), "Zelvin tasks not running.");
  EXPECT_FALSE(TaskScheduler::threadPriority(1));
  TaskScheduler::destroy(); // nothing to do

  // So far below zero that a single worker remains, which puts index 1 out of range.
  TaskScheduler::create(size_t(-1000));
  EXPECT_RUNTIME_ERROR(TaskScheduler::create(0), "Zelvin threads already running.");
  EXPECT_RUNTIME_ERROR(TaskScheduler::getSimdEvent(1), "invalid thread index");
  EXPECT_RUNTIME_ERROR(TaskScheduler::getSimdEvent(-1), "invalid thread index");
  EXPECT_FALSE(TaskScheduler::threadPriority(1)) << "workers have no priorities here";
}

TEST_F(TaskSchedulerTest, RunsEveryElementOnceThenCompletesOnce) {
  TaskScheduler::create(2);
  for (auto queue : {TaskScheduler::GLOBAL_BACK, TaskScheduler::GLOBAL_FRONT}) {
    Latch done;
    Record record(257);
    TaskScheduler::Task task(&done, recordRun, &record, 257, recordComplete, &record);
    TaskScheduler::addTask(0, queue, &task);
    // The checks below rely on the event firing only after the completion function has run.
    done.waitFired();
    for (size_t i = 0; i < record.runs.size(); ++i) EXPECT_EQ(record.runs[i].load(), 1) << i;
    EXPECT_EQ(record.completes.load(), 1);
    EXPECT_EQ(record.runsSeenByComplete, 257) << "complete runs after the last run";
    EXPECT_EQ(record.eventSeen.load(), &done);
    EXPECT_EQ(done.count.load(), 0);
  }
}

TEST_F(TaskSchedulerTest, OneWorkerHandsOutElementsFromTheLast) {
  TaskScheduler::create(size_t(-1000)); // a single worker
  Latch done;
  struct Order {
    std::vector<size_t> elements;
  } order;
  TaskScheduler::Task task(
      &done,
      [](void* data, size_t, size_t, size_t element, size_t, TaskScheduler::Event*) {
        // The push_back needs no lock because a single worker runs one element at a time.
        static_cast<Order*>(data)->elements.push_back(element);
      },
      &order, 5);
  TaskScheduler::addTask(0, TaskScheduler::GLOBAL_BACK, &task);
  done.waitFired();
  EXPECT_EQ(order.elements, (std::vector<size_t>{4, 3, 2, 1, 0}));
}

TEST_F(TaskSchedulerTest, ReleasesTheEventChainUpToTheParent) {
  TaskScheduler::create(2);
  // Starts at 2 and loses one for each finished child, so it fires with the second child and not
  // with the first.
  Latch parent(2); // one count per child
  // The children start at zero: queuing a task adds to the count, and the end of the task takes it
  // off again.
  Latch first(0, &parent), second(0, &parent);
  Record a(3), b(4);
  TaskScheduler::Task one(&first, recordRun, &a, 3);
  TaskScheduler::Task two(&second, recordRun, &b, 4);
  TaskScheduler::addTask(0, TaskScheduler::GLOBAL_BACK, &one);
  first.waitFired();
  {
    // A worker would write fired under this mutex, so it is read under it too.
    std::lock_guard<zelvin::MutexSys> lock(parent.mutex);
    EXPECT_EQ(parent.fired, 0) << "the parent waits for its other child";
  }
  TaskScheduler::addTask(0, TaskScheduler::GLOBAL_BACK, &two);
  second.waitFired();
  parent.waitFired();
  EXPECT_EQ(a.runsFinished.load() + b.runsFinished.load(), 7);
  EXPECT_EQ(parent.count.load(), 0);
  EXPECT_EQ(parent.fired, 1);
}

TEST_F(TaskSchedulerTest, RefusedTaskLeavesItsEventUncounted) {
  TaskScheduler::create(1);
  Latch event;
  Record record(1);
  TaskScheduler::Task task(&event, recordRun, &record, 1);
  // Both refusals must come before the event is counted; otherwise its count would never return to
  // zero and a waiter would sleep for good.
  EXPECT_RUNTIME_ERROR(TaskScheduler::addTask(0, TaskScheduler::QUEUE(7), &task), "invalid task queue");
  TaskScheduler::Task empty(&event, recordRun, &record, 0);
  EXPECT_RUNTIME_ERROR(TaskScheduler::addTask(0, TaskScheduler::GLOBAL_BACK, &empty), "invalid task: no elements");
  EXPECT_EQ(event.count.load(), 0);
}

namespace {

// Holds every worker inside one element until released.
struct Gate {
  zelvin::MutexSys mutex;
  zelvin::ConditionSys condition;
  // Counts arrivals and is not lowered when a worker leaves; guarded by mutex, as is open.
  size_t inside = 0;
  bool open = false;
};

void holdAtGate(void* data, size_t, size_t, size_t, size_t, TaskScheduler::Event*) {
  auto* gate = static_cast<Gate*>(data);
  std::lock_guard<zelvin::MutexSys> lock(gate->mutex);
  ++gate->inside;
  // Tells the test thread that one more worker has arrived. The same condition later announces the
  // opening, so both sides check their own state in a loop.
  gate->condition.broadcast();
  while (!gate->open) gate->condition.wait(gate->mutex);
}

} // namespace

TEST_F(TaskSchedulerTest, QueueGrowsPastItsFirstRingSize) {
  TaskScheduler::create(2);
  const size_t workers = TaskScheduler::getNumThreads();
  Gate gate;
  Latch held;
  // One element per worker: a worker stuck in its element cannot take a second, so inside reaches
  // workers only when all of them are held.
  TaskScheduler::Task hold(&held, holdAtGate, &gate, workers);
  TaskScheduler::addTask(0, TaskScheduler::GLOBAL_BACK, &hold);
  {
    std::lock_guard<zelvin::MutexSys> lock(gate.mutex);
    while (gate.inside < workers) gate.condition.wait(gate.mutex);
  }

  // Every worker is held, so all these tasks wait in the queue at once.
  const size_t count = 40000;
  // All the tasks count on this one event. With the workers held it cannot fall to zero part-way,
  // so it fires after the last task.
  Latch done;
  Record record(count);
  std::vector<std::unique_ptr<TaskScheduler::Task>> tasks;
  for (size_t i = 0; i < count; ++i) {
    // The queue gets raw pointers, so each task has its own allocation, which stays in place when
    // the vector grows.
    tasks.push_back(std::make_unique<TaskScheduler::Task>(&done, recordRun, &record, 1));
    // Even tasks go to the back and odd ones to the front, so the growing queue holds entries
    // added at both ends.
    TaskScheduler::addTask(0, i % 2 ? TaskScheduler::GLOBAL_FRONT : TaskScheduler::GLOBAL_BACK, tasks.back().get());
  }
  {
    std::lock_guard<zelvin::MutexSys> lock(gate.mutex);
    gate.open = true;
    gate.condition.broadcast();
  }
  done.waitFired();
  // gate and hold are locals of this test, so it must not return before the held elements have
  // finished.
  held.waitFired();
  EXPECT_EQ(record.runsFinished.load(), int(count));
}
