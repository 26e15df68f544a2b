/*
 * Checks the counting contract of RefCount through Counted, a record that starts with a RefCount
 * header and whose destructor bumps a counter owned by the fixture. The tests create a record with
 * a count of 0, take references, release them, and compare the returned flag with that counter.
 * Two release forms are covered: RefCount__decref takes a plain pointer, while RefCount__DecRef
 * takes the holder's variable and can set it to null.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/RefCount.h"
#include "core/RefCountExports.h"
#include "core/tests/ThisBuild.h"

ZELVIN_KERNEL_BEGIN
namespace {

// A kind whose destructor counts its calls.
struct Counted {
  // Must stay the first member: the destructor casts RefCount* back to Counted*, and the tests
  // pass a Counted* where a RefCount is expected.
  RefCount header;
  // Lives outside the record, so a test can still read it after the object is gone.
  std::atomic<int>* destroyed;
};

// Counts first and chains to the base destructor last, so the record's own field is read before
// the base takes over.
void Counted__Destructor(RefCount* object, const vbool& active) {
  EXPECT_TRUE(all(active));
  reinterpret_cast<Counted*>(object)->destroyed->fetch_add(1);
  RefCount__Destructor(object, active);
}

Counted* Counted__new(std::atomic<int>* destroyed) {
  Counted* c = kernelNew<Counted>();
  RefCount__Constructor(&c->header, &Counted__Destructor);
  c->destroyed = destroyed;
  return c;
}

class ZELVIN_ISA_SUITE(RefCount) : public ::testing::Test {
protected:
  ForceThisBuild build;
  std::atomic<int> destroyed{0};
};

TEST_F(ZELVIN_ISA_SUITE(RefCount), NullIsAcceptedEverywhere) {
  RefCount__incref(nullptr);
  RefCount__SetType(nullptr, 0x7000);
  EXPECT_EQ(RefCount__GetType(nullptr), 0);
  EXPECT_FALSE(RefCount__decref(nullptr));
  // RefCount__DecRef may write to its argument, so it needs a variable and not a literal nullptr.
  RefCount* none = nullptr;
  EXPECT_FALSE(RefCount__DecRef(none));
}

TEST_F(ZELVIN_ISA_SUITE(RefCount), NewObjectHasCountAndTypeZero) {
  Counted* c = Counted__new(&destroyed);
  EXPECT_EQ(c->header.count, 0);
  EXPECT_EQ(RefCount__GetType(c), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
  RefCount__incref(c);
  EXPECT_TRUE(RefCount__decref(c));
}

// Release table: n increfs, then releases until the object is gone.
struct ReleaseCase {
  const char* name;
  int increfs;
  std::vector<bool> releases; // result of each RefCount__decref
};

TEST_F(ZELVIN_ISA_SUITE(RefCount), ReleaseTable) {
  const ReleaseCase cases[] = {
      {"one reference", 1, {true}},
      {"two references", 2, {false, true}},
      {"three references", 3, {false, false, true}},
  };
  for (const ReleaseCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    // The rows share the fixture's counter, so each one starts it again from zero.
    destroyed = 0;
    Counted* c = Counted__new(&destroyed);
    for (int i = 0; i < rc.increfs; ++i) RefCount__incref(c);
    RefCount__SetType(c, 0x7000);
    for (size_t i = 0; i < rc.releases.size(); ++i) {
      EXPECT_EQ(destroyed.load(), 0);
      // With three references the type is read before the first and second release; the second
      // read shows that a release leaves the type alone.
      if (!rc.releases[i]) {
        EXPECT_EQ(RefCount__GetType(c), 0x7000);
      }
      // After the release that returns true, c dangles, so from there on only the external counter
      // is read.
      EXPECT_EQ(RefCount__decref(c), rc.releases[i]) << "release " << i;
    }
    EXPECT_EQ(destroyed.load(), 1);
  }
}

TEST_F(ZELVIN_ISA_SUITE(RefCount), ReleaseWithoutReferenceChangesNothing) {
  Counted* c = Counted__new(&destroyed);
  EXPECT_FALSE(RefCount__decref(c)); // count 0: never destroyed by a release
  EXPECT_EQ(c->header.count, 0);
  c->header.count = -1;
  EXPECT_FALSE(RefCount__decref(c));
  EXPECT_EQ(c->header.count, -1);
  EXPECT_EQ(destroyed.load(), 0);
  // Puts back a real reference so that the record is destroyed and not leaked.
  c->header.count = 1;
  EXPECT_TRUE(RefCount__decref(c));
  EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(ZELVIN_ISA_SUITE(RefCount), SentinelsAreAcceptedAndIgnored) {
  for (uint64_t sentinel : {0xffffffffffffffffull, 0xfeee000000000000ull}) {
    EXPECT_TRUE(RefCount__decref(reinterpret_cast<void*>(sentinel)));
    RefCount* p = reinterpret_cast<RefCount*>(sentinel);
    // A sentinel yields true like a destroyed object, yet the variable keeps its value instead of
    // becoming null.
    EXPECT_TRUE(RefCount__DecRef(p));
    EXPECT_EQ(reinterpret_cast<uint64_t>(p), sentinel); // left as it was
  }
}

TEST_F(ZELVIN_ISA_SUITE(RefCount), KernelReleaseClearsThePointerOnlyWhenDestroyed) {
  Counted* c = Counted__new(&destroyed);
  RefCount__IncRef(c);
  RefCount__IncRef(c);
  Counted* holder = c;
  EXPECT_FALSE(RefCount__DecRef(holder));
  EXPECT_EQ(holder, c);
  EXPECT_TRUE(RefCount__DecRef(holder));
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(ZELVIN_ISA_SUITE(RefCount), NullDestructorSlotStillFreesTheRecord) {
  RefCount* r = kernelNew<RefCount>();
  RefCount__Constructor(r, nullptr);
  RefCount__incref(r);
  EXPECT_TRUE(RefCount__decref(r)); // the leak check of a sanitizer build sees the free
}

TEST_F(ZELVIN_ISA_SUITE(RefCount), ConcurrentHoldersDestroyOnce) {
  Counted* c = Counted__new(&destroyed);
  // This reference keeps the count at 1 or more while the threads run, so none of their 160000
  // releases may destroy the object; a lost update would show in the count after the joins.
  RefCount__incref(c);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([c] {
      for (int i = 0; i < 20000; ++i) {
        RefCount__incref(c);
        RefCount__decref(c);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(c->header.count, 1);
  EXPECT_EQ(destroyed.load(), 0);
  EXPECT_TRUE(RefCount__decref(c));
  EXPECT_EQ(destroyed.load(), 1);
}

} // namespace
ZELVIN_KERNEL_END
