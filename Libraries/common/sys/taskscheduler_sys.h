#pragma once

#include "sys/condition.h"
#include "sys/mutex.h"
#include "sys/taskscheduler.h"

#include <cstdint>
#include <vector>

namespace zelvin {

// The scheduler over one mutex-protected ring of tasks. Workers take
// elements from the task at the back; queue 0 puts a task at the front,
// queue 1 at the back.
class TaskSchedulerSys : public TaskScheduler {
public:
  TaskSchedulerSys();

  void run(size_t threadIndex, size_t threadCount) override;
  void add(long threadIndex, QUEUE queue, Task* task) override;
  void terminate() override;

private:
  Task*& slot(int64_t index) { return tasks[uint64_t(index) & (tasks.size() - 1)]; }
  void grow();
  static void releaseEvents(Event* event);

  MutexSys mutex;
  ConditionSys condition;
  int64_t front = 0;
  int64_t back = 0;
  std::vector<Task*> tasks; // power-of-two size, positions taken modulo it
};

} // namespace zelvin
