#pragma once

#include <atomic>
#include <cstdint>

namespace zelvin {

class ConditionSys;

// Plain (non-recursive) POSIX mutex.
class MutexSys {
public:
  MutexSys();
  ~MutexSys();
  MutexSys(const MutexSys&) = delete;
  MutexSys& operator=(const MutexSys&) = delete;

  void lock();
  void unlock();

private:
  friend class ConditionSys;
  void* mutex_; // pthread_mutex_t, kept out of this header
};

// Spin lock in one word (0 free, 1 held), for very short critical sections.
class MutexActive {
public:
  MutexActive() = default;
  MutexActive(const MutexActive&) = delete;
  MutexActive& operator=(const MutexActive&) = delete;

  void lock();
  void unlock();

private:
  std::atomic<uint64_t> word_{0};
};

} // namespace zelvin
