/*
 * Tests the mutexes, the condition and the thread functions together by running threads against
 * shared data and checking the result after they are joined. In one test two threads alternate
 * through a condition; in the others four threads raise one counter, once per mutex type, where a
 * lost update shows as a wrong total.
 */
#include "sys/condition.h"
#include "sys/mutex.h"
#include "sys/thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// Two threads take turns through one mutex and one condition; each turn
// must see the other's write.
struct PingPong {
  zelvin::MutexSys mutex;
  zelvin::ConditionSys condition;
  int turn = 0; // whose turn: 0 or 1
  std::vector<int> log;

  void play(int me, int rounds) {
    for (int i = 0; i < rounds; ++i) {
      // Held over the check, the write and the broadcast. The wait has to give the mutex up while
      // it sleeps, or the other player could never change turn.
      std::lock_guard<zelvin::MutexSys> lock(mutex);
      while (turn != me) condition.wait(mutex);
      log.push_back(me);
      turn = 1 - me;
      condition.broadcast();
    }
  }
};

} // namespace

TEST(MutexSys, ConditionHandsTurnsBetweenTwoThreads) {
  PingPong game;
  const int rounds = 1000;
  zelvin::opaque_thread_t* other =
      zelvin::createThread([](void* data) { static_cast<PingPong*>(data)->play(1, 1000); }, &game);
  game.play(0, rounds);
  zelvin::join(other);
  ASSERT_EQ(game.log.size(), size_t(2 * rounds));
  // Player 0 has the first turn, so even entries are 0 and odd ones 1.
  for (size_t i = 0; i < game.log.size(); ++i) ASSERT_EQ(game.log[i], int(i % 2)) << i;
}

namespace {

template <typename Mutex>
struct Counter {
  Mutex mutex;
  long value = 0;
  static void add(void* data) {
    auto* counter = static_cast<Counter*>(data);
    for (int i = 0; i < 100000; ++i) {
      std::lock_guard<Mutex> lock(counter->mutex);
      ++counter->value;
    }
  }
};

template <typename Mutex>
long countWithThreads(int threads) {
  Counter<Mutex> counter;
  std::vector<zelvin::opaque_thread_t*> workers;
  for (int i = 0; i < threads; ++i) workers.push_back(zelvin::createThread(&Counter<Mutex>::add, &counter));
  // counter lives on this stack, so no worker may outlive the function.
  for (auto* worker : workers) zelvin::join(worker);
  return counter.value;
}

} // namespace

TEST(MutexSys, ExcludesConcurrentIncrements) { EXPECT_EQ(countWithThreads<zelvin::MutexSys>(4), 400000); }

TEST(MutexActive, ExcludesConcurrentIncrements) { EXPECT_EQ(countWithThreads<zelvin::MutexActive>(4), 400000); }
