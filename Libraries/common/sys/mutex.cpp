#include "sys/mutex.h"

#include <immintrin.h>
#include <pthread.h>

#include <stdexcept>

namespace zelvin {

static pthread_mutex_t* native(void* mutex) { return static_cast<pthread_mutex_t*>(mutex); }

MutexSys::MutexSys() {
  pthread_mutex_t* mutex = new pthread_mutex_t;
  if (pthread_mutex_init(mutex, nullptr) != 0) {
    delete mutex;
    throw std::runtime_error("pthread_mutex_init failed");
  }
  mutex_ = mutex;
}

// A destructor that threw would make every owner's destructor throwing (or
// end the process), so a failure is not thrown. A mutex that cannot be
// destroyed is still in use: its memory is then kept rather than freed.
MutexSys::~MutexSys() {
  if (pthread_mutex_destroy(native(mutex_)) == 0) delete native(mutex_);
}

void MutexSys::lock() {
  if (pthread_mutex_lock(native(mutex_)) != 0) throw std::runtime_error("pthread_mutex_lock failed");
}

void MutexSys::unlock() {
  if (pthread_mutex_unlock(native(mutex_)) != 0) throw std::runtime_error("pthread_mutex_unlock failed");
}

void MutexActive::lock() {
  for (;;) {
    while (word_.load(std::memory_order_relaxed) == 1) _mm_pause();
    uint64_t expected = 0;
    if (word_.compare_exchange_weak(expected, 1, std::memory_order_acquire)) return;
  }
}

void MutexActive::unlock() { word_.store(0, std::memory_order_release); }

} // namespace zelvin
