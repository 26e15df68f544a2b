#pragma once

namespace zelvin {

class MutexSys;

// POSIX condition variable; wait() needs the mutex locked by the caller.
class ConditionSys {
public:
  ConditionSys();
  ~ConditionSys();
  ConditionSys(const ConditionSys&) = delete;
  ConditionSys& operator=(const ConditionSys&) = delete;

  void wait(MutexSys& mutex);
  void broadcast();

private:
  void* cond_; // pthread_cond_t, kept out of this header
};

} // namespace zelvin
