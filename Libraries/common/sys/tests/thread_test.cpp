/*
 * Tests the state a new thread starts with, its own thread-local value and the refusal of
 * priorities. The probe runs on the new thread and notes what it sees in a struct, which the main
 * thread reads after the join.
 */
#include "sys/thread.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

namespace {

struct ThreadProbe {
  unsigned csr = 0;
  // Starts non-null, so that the null expected later can only come from the probe.
  void* tlsSeen = reinterpret_cast<void*>(1);
  void* tlsAfterSet = nullptr;
  zelvin::opaque_tls_t* tls = nullptr;
};

void probe(void* data) {
  auto* p = static_cast<ThreadProbe*>(data);
  p->csr = _mm_getcsr();
  p->tlsSeen = zelvin::getTls(p->tls);
  int local = 0;
  zelvin::setTls(p->tls, &local);
  // Becomes non-null only if the slot gives back the very address just set.
  p->tlsAfterSet = zelvin::getTls(p->tls) == &local ? &local : nullptr;
}

} // namespace

TEST(Thread, RunsWithDenormalsFlushedAndItsOwnTlsValue) {
  ThreadProbe p;
  p.tls = zelvin::createTls();
  int mine = 0;
  // Set before the thread starts, so a value shared between threads would show up in the probe.
  zelvin::setTls(p.tls, &mine);
  // Stack size and processor slot given, as the task scheduler does.
  zelvin::join(zelvin::createThread(probe, &p, 1 << 20, 0));
  EXPECT_EQ(p.csr & 0x8040u, 0x8040u);
  EXPECT_EQ(p.tlsSeen, nullptr) << "a new thread starts without a value";
  EXPECT_NE(p.tlsAfterSet, nullptr);
  EXPECT_EQ(zelvin::getTls(p.tls), &mine) << "the other thread's value stays its own";
  zelvin::destroyTls(p.tls);
}

TEST(Thread, PriorityIsNotSupported) {
  zelvin::opaque_thread_t* thread = zelvin::createThread([](void*) {}, nullptr);
  EXPECT_FALSE(zelvin::setPriority(thread, 1));
  zelvin::join(thread);
}
