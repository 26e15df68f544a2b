/*
 * Tests the parameter store and the data buffers behind it. Values go in under integer keys as
 * tagged variants and come out through typed getters, which return the caller's default when the
 * key is missing or the type differs. Data arrays are views of a copied or borrowed buffer, and
 * the view's extent is checked when it is built.
 */
#include "api/parms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zelvin {
namespace {

TEST(ParmsTest, GettersFallBackOnMissingKeysAndOtherTypes) {
  Parms p;
  const int32_t one[] = {3};
  const int32_t two[] = {3, 4};
  const float f4[] = {1, 2, 3, 4};
  p.set(1, Variant::ints(one, 1));
  p.set(2, Variant::ints(two, 2));
  p.set(3, Variant::floats(f4, 4));
  EXPECT_EQ(p.getInt(1, -1), 3);
  EXPECT_EQ(p.getFloat(1, 0.5f), 0.5f); // an int is no float
  EXPECT_EQ(p.getInt(2, -1), -1);       // nor is an int2 an int
  // Four floats are not taken as a colour, so the default's 7 comes back and not the stored 1.
  EXPECT_EQ(p.getColor(3, Color(7)).r, 7.0f);
  EXPECT_EQ(p.getInt(9, 42), 42);
  EXPECT_EQ(p.getData(9).type(), Variant::EMPTY);
}

TEST(ParmsTest, ASecondSetReplacesTheFirstAndRemoveOfAMissingKeyIsNoError) {
  Parms p;
  const float a[] = {1}, b[] = {2};
  p.set(5, Variant::floats(a, 1));
  p.set(5, Variant::floats(b, 1));
  EXPECT_EQ(p.getFloat(5, 0), 2.0f);
  EXPECT_EQ(p.size(), 1u);
  p.remove(6);
  p.remove(5);
  EXPECT_TRUE(p.empty());
}

TEST(ParmsTest, ADataArrayIsToldApartFromAPlainValueOfItsType) {
  float xyz[6] = {1, 2, 3, 4, 5, 6};
  Parms p;
  // Two elements of 12 bytes with stride 12 from offset 0, which fills the 24 bytes exactly.
  p.set(1, Variant(Data::borrow(xyz, sizeof(xyz)), Variant::FLOAT3, 2, 12, 0));
  // The type tag is FLOAT3 in both cases, so the getter has to look at more than the tag to give
  // the default here.
  EXPECT_EQ(p.getVector3f(1, {9, 9, 9}).x, 9.0f);
  const Variant v = p.getData(1);
  ASSERT_TRUE(v.isArray());
  EXPECT_EQ(v.type(), Variant::FLOAT3);
  float second[3];
  std::memcpy(second, v.array()->element(1), sizeof(second));
  EXPECT_EQ(second[2], 6.0f);
}

TEST(DataTest, CopiedBuffersOwnTheirBytesAndBorrowedOnesNot) {
  char source[16] = "abcdefghijklmno";
  const Ref<Data> copied = Data::copy(source, sizeof(source));
  const Ref<Data> borrowed = Data::borrow(source, sizeof(source));
  // Changed after both buffers are made: the copy must still hold the old byte.
  source[0] = 'X';
  EXPECT_EQ(static_cast<const char*>(copied->ptr())[0], 'a');
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copied->ptr()) % 64, 0u);
  EXPECT_EQ(borrowed->ptr(), source);
  EXPECT_TRUE(copied->owned());
  EXPECT_FALSE(borrowed->owned());
}

TEST(DataTest, AnArrayThatWouldReachPastItsBufferIsRefused) {
  float values[8] = {};
  const Ref<Data> data = Data::borrow(values, sizeof(values));
  // The last byte read is offset + (count - 1) * stride + 12. In the last case, with a 64-bit
  // size_t, that sum wraps round to 20, which would seem to fit into 32 bytes.
  struct Case {
    size_t count, stride, offset;
    bool fits;
  } cases[] = {
      {2, 16, 4, true},            // elements at 4 and 20, 12 bytes each: up to 32
      {2, 16, 8, false},           // the second ends at 36
      {3, 12, 0, false},           // 36 bytes
      {0, 1000, 1000, true},       // nothing is read
      {2, SIZE_MAX / 2, 0, false}, // a wrapping product
      {1, 12, 20, true},           // one element ending at the buffer's end
      {100000000, 0, 0, false},    // stride 0: one element standing for many
      {1, 0, 0, false},
      {2, 8, 0, false},         // elements overlapping
      {SIZE_MAX, 12, 0, false}, // a count whose extent wraps
      {SIZE_MAX / 12 + 2, 12, 0, false},
  };
  for (const Case& c : cases) {
    bool fits = true;
    try {
      // Built for its checks alone; the last argument is the element size, three floats.
      DataStream stream(data, c.count, c.stride, c.offset, 12);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "data array exceeds its buffer");
      fits = false;
    }
    EXPECT_EQ(fits, c.fits) << c.count << " x " << c.stride << " at " << c.offset;
  }
}

} // namespace
} // namespace zelvin
