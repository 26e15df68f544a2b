#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/random/RandomGenerator.h"

ZELVIN_KERNEL_BEGIN
namespace {

// Reference, in 64-bit arithmetic: Schrage's intermediate equals
// 16807 s - (2^31 - 1) floor(s / 127773); the mask adds 2^31 to a negative
// one (the textbook generator adds 2^31 - 1).
int64_t referenceStep(int64_t s) {
  const int64_t x = 16807 * s - 2147483647LL * (s / 127773);
  return x >= 0 ? x : x + 2147483648LL;
}

// Raw outputs of 40 steps fill the table, then every draw takes one more.
std::vector<uint32_t> referenceDraws(int64_t seed, int count) {
  std::vector<int64_t> raw;
  int64_t s = seed;
  for (int i = 0; i < 40 + count; ++i) raw.push_back(s = referenceStep(s));
  int64_t table[32];
  for (int i = 0; i < 32; ++i) table[i] = raw[39 - i]; // step 40 in entry 0
  int64_t last = table[0];
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) {
    const int j = int(last / 67108864);
    last = table[j];
    table[j] = raw[40 + i];
    out.push_back(uint32_t(last));
  }
  return out;
}

TEST(ZELVIN_ISA_SUITE(RandomGenerator), RawStepsFromSeedOne) {
  // Park and Miller's minimal standard sequence from 1.
  const int32_t known[] = {16807, 282475249, 1622650073, 984943658, 1144108930, 470211272, 101027544, 1457850878};
  int32_t s = 1;
  for (int32_t want : known) EXPECT_EQ(s = RandomGenerator::step(s), want);
  // Negative Schrage intermediates are masked, not corrected: 127773 gives
  // -2836, so 2147480812 (the textbook generator gives 2147480811).
  EXPECT_EQ(RandomGenerator::step(127773), 2147480812);
  for (int64_t s64 : {1LL, 2LL, 127773LL, 255546LL, 123456789LL, 2147483646LL})
    EXPECT_EQ(RandomGenerator::step(int32_t(s64)), referenceStep(s64)) << s64;
}

TEST(ZELVIN_ISA_SUITE(RandomGenerator), ShuffledDrawsMatchTheReference) {
  for (int32_t seed : {1, 5741, 917 + 81551 * 3, 2147483646}) {
    SCOPED_TRACE(seed);
    RandomGenerator rng;
    rng.seed(seed);
    const std::vector<uint32_t> want = referenceDraws(seed, 2000);
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(rng.draw(), want[i]) << "draw " << i;
  }
}

TEST(ZELVIN_ISA_SUITE(RandomGenerator), SeedsAreMaskedAndNeverZero) {
  struct Case {
    int32_t seed, equivalent;
  };
  const Case cases[] = {
      {0, 1},
      {int32_t(0x80000005u), 5},
      // Seeds that mask to 0 or to 2^31 - 1 would give 0 for ever.
      {int32_t(0x80000000u), 1},
      {0x7fffffff, 1},
      {-1, 1},
  };
  for (const Case& c : cases) {
    RandomGenerator a, b;
    a.seed(c.seed);
    b.seed(c.equivalent);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.draw(), b.draw()) << c.seed;
    EXPECT_NE(a.state, 0);
  }
}

TEST(ZELVIN_ISA_SUITE(RandomGenerator), FloatDrawIsScaledAndCapped) {
  RandomGenerator a, b;
  a.seed(5741);
  b.seed(5741);
  for (int i = 0; i < 1000; ++i) {
    const float u = a.drawFloat();
    const float want = float(b.draw()) * 4.656612873077393e-10f; // 2^-31
    EXPECT_EQ(u, want < 1.0f ? want : 1.0f);
    EXPECT_GE(u, 0.0f);
    EXPECT_LE(u, 1.0f);
  }
}

} // namespace
ZELVIN_KERNEL_END
