/*
 * Wraps POSIX threads and thread-local keys in opaque heap handles. createThread passes the
 * function, its data and the slot to threadStartup, which sets up the floating-point mode and the
 * processor on the new thread before it calls the function. The caller owns a handle until join,
 * destroyThread or destroyTls frees it. Failed creation and joining throw, while a failed binding
 * is only reported.
 */
#include "sys/thread.h"

#include <pthread.h>
#include <sched.h>
#include <xmmintrin.h>

#include <iostream>
#include <memory>
#include <stdexcept>

namespace zelvin {

struct opaque_thread_t {
  pthread_t thread;
};

struct opaque_tls_t {
  pthread_key_t key;
};

namespace {

struct ThreadStart {
  thread_func function;
  void* data;
  long threadID;
};

// Flush-to-zero and denormals-are-zero.
constexpr unsigned denormalsMask = 0x8040;

void* threadStartup(void* arg) {
  // Takes over the block that createThread gives up and frees it once the function has returned.
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  // Each thread has its own control register, so this must run on the new thread and ahead of the
  // function. The OR keeps the other bits.
  _mm_setcsr(_mm_getcsr() | denormalsMask);
  if (start->threadID >= 0) setAffinity(start->threadID);
  start->function(start->data);
  return nullptr;
}

} // namespace

opaque_thread_t* createThread(thread_func function, void* data, size_t stackSize, long threadID) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stackSize > 0) pthread_attr_setstacksize(&attr, stackSize);
  auto start = std::make_unique<ThreadStart>(ThreadStart{function, data, threadID});
  auto thread = std::make_unique<opaque_thread_t>();
  // start keeps its block until creation has succeeded; on an error both unique_ptrs free theirs
  // when the exception leaves.
  const int error = pthread_create(&thread->thread, &attr, threadStartup, start.get());
  pthread_attr_destroy(&attr);
  if (error != 0) throw std::runtime_error("pthread_create");
  start.release(); // the new thread owns it now
  return thread.release();
}

// Slot `affinity` of the processors this process may use, wrapping around,
// so that any non-negative slot names an allowed processor.
void setAffinity(long affinity) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  bool bound = false;
  if (affinity >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const long count = CPU_COUNT(&allowed);
    // With processors 2, 3 and 6 allowed, slot 4 becomes 4 % 3 = 1, so the loop passes over 2 and
    // binds to 3.
    long slot = affinity % count;
    for (int cpu = 0; cpu < CPU_SETSIZE && !bound; ++cpu) {
      // The order of the tests matters: slot is lowered only for allowed processors.
      if (!CPU_ISSET(cpu, &allowed) || slot-- > 0) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      bound = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
      break;
    }
  }
  // Also reached for a negative slot and when the allowed set cannot be read.
  if (!bound) std::cerr << "Thread: cannot set affinity" << std::endl;
}

bool setPriority(opaque_thread_t*, int) { return false; }

void yield() { sched_yield(); }

void join(opaque_thread_t* thread) {
  if (pthread_join(thread->thread, nullptr) != 0) throw std::runtime_error("pthread_join");
  delete thread;
}

// Detached so that the cancelled thread's resources go when it ends.
void destroyThread(opaque_thread_t* thread) {
  pthread_cancel(thread->thread);
  pthread_detach(thread->thread);
  delete thread;
}

opaque_tls_t* createTls() {
  auto tls = std::make_unique<opaque_tls_t>();
  // No destructor is registered, so a value still set when a thread ends is left to whoever owns
  // it.
  if (pthread_key_create(&tls->key, nullptr) != 0) throw std::runtime_error("pthread_key_create");
  return tls.release();
}

void* getTls(opaque_tls_t* tls) { return pthread_getspecific(tls->key); }

void setTls(opaque_tls_t* tls, void* value) {
  if (pthread_setspecific(tls->key, value) != 0) throw std::runtime_error("pthread_setspecific");
}

void destroyTls(opaque_tls_t* tls) {
  if (pthread_key_delete(tls->key) != 0) throw std::runtime_error("pthread_key_delete");
  delete tls;
}

} // namespace zelvin
