/*
 * Checks the reference counting of zelvin::Ref with objects that report their destruction through
 * an int that outlives them. One test follows the count through copies, a move, self-assignment
 * and null, the other through a cast down and a conversion up.
 */
#include "sys/ref.h"

#include <gtest/gtest.h>

namespace {

struct Counted : zelvin::RefCount {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

struct Derived : Counted {
  using Counted::Counted;
};

} // namespace

TEST(Ref, CountsCopiesAndDeletesWithTheLast) {
  int deaths = 0;
  Counted* object = new Counted(&deaths);
  // A new object starts at zero, so the first Ref takes it to one.
  EXPECT_EQ(object->refCount(), 0);
  {
    zelvin::Ref<Counted> a = object;
    EXPECT_EQ(object->refCount(), 1);
    {
      zelvin::Ref<Counted> b = a;
      zelvin::Ref<Counted> c;
      c = b;
      // a, b and c hold one each. The move below hands c's share to moved, so the count stays at
      // 3.
      EXPECT_EQ(object->refCount(), 3);
      zelvin::Ref<Counted> moved = std::move(c);
      EXPECT_EQ(object->refCount(), 3);
      EXPECT_FALSE(c);
    }
    EXPECT_EQ(object->refCount(), 1);
    zelvin::Ref<Counted>& same = a;
    a = same; // self-assignment keeps the object
    EXPECT_EQ(deaths, 0);
    a = nullptr;
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(Ref, ConvertsAndCastsBetweenKinds) {
  int deaths = 0;
  {
    zelvin::Ref<Counted> base = new Derived(&deaths);
    zelvin::Ref<Derived> derived = base.dynamicCast<Derived>();
    EXPECT_EQ(derived.ptr(), base.ptr());
    // base and derived share one count, although their types differ.
    EXPECT_EQ(base->refCount(), 2);
    zelvin::Ref<zelvin::RefCount> up = derived;
    EXPECT_EQ(up, base);
  }
  EXPECT_EQ(deaths, 1);
  zelvin::Ref<Counted> null;
  EXPECT_FALSE(null.dynamicCast<Derived>());
}
