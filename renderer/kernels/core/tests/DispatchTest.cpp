/*
 * Tests how the CPU level selects between two builds of the kernels, and that both builds give
 * identical results. The tests force a level through the dispatcher, then call the SeamTest
 * functions, which report the build that ran or fill an array with math results. The forced level
 * is global state, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/dispatch/CpuLevel.h"

extern "C" int SeamTest__buildLevel();
extern "C" void SeamTest__math(const float* in, float* out, int count);

namespace {

constexpr int kResults = 20; // values per input of SeamTest__math

class KernelDispatch : public ::testing::Test {
protected:
  void TearDown() override { zelvin::forceKernelLevel(-1); }
};

TEST_F(KernelDispatch, DetectionAgreesWithTheCompiler) {
  const int level = zelvin::detectKernelLevel();
  // Level 1 and SSE4.1 must agree in both directions; the higher levels are checked one way.
  EXPECT_EQ(level >= 1, bool(__builtin_cpu_supports("sse4.1")));
  // The higher levels also need features some hypervisors hide (RDRAND).
  EXPECT_TRUE(level < 2 || __builtin_cpu_supports("avx"));
  EXPECT_TRUE(level < 4 || __builtin_cpu_supports("avx2"));
  EXPECT_EQ(zelvin::kernelLevel(), level);
}

TEST_F(KernelDispatch, EveryLevelFromOneRunsTheSse41Build) {
  struct Case {
    int level, build;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{4, 1}, Case{6, 1}}) {
    zelvin::forceKernelLevel(c.level);
    EXPECT_EQ(SeamTest__buildLevel(), c.build) << "level " << c.level;
  }
  zelvin::forceKernelLevel(-1); // detect again
  EXPECT_EQ(SeamTest__buildLevel(), zelvin::detectKernelLevel() >= 1 ? 1 : 0);
}

TEST_F(KernelDispatch, BothBuildsComputeTheSameBits) {
  std::vector<float> in = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           0.5f,
                           -0.5f,
                           2.5f,
                           -2.5f,
                           3.75f,
                           1e-30f,
                           1e-40f,
                           -1e-40f,
                           1e10f,
                           -1e10f,
                           8388607.5f,
                           0.99f,
                           -0.99f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  // Mantissas run from -48 to 48 and exponents from -20 to 20. Since 97 and 41 share no factor,
  // the pairs would repeat only after 3977 steps, so all 2000 differ.
  for (int i = 0; i < 2000; ++i) in.push_back(std::ldexp(float(i % 97) - 48.0f, i % 41 - 20) * 1.37f);
  std::vector<float> sse2(in.size() * kResults), sse41(in.size() * kResults);
  zelvin::forceKernelLevel(0);
  SeamTest__math(in.data(), sse2.data(), int(in.size()));
  zelvin::forceKernelLevel(1);
  SeamTest__math(in.data(), sse41.data(), int(in.size()));
  // Compares bytes because == would reject equal NaNs and accept 0 for -0. Results are grouped by
  // input: index 45 is result 5 of input 2.
  for (size_t i = 0; i < sse2.size(); ++i)
    ASSERT_EQ(std::memcmp(&sse2[i], &sse41[i], 4), 0)
        << "input " << in[i / kResults] << ", result " << i % kResults << ": " << sse2[i] << " vs " << sse41[i];
}

// The death test's statement runs in a child process, so level -2 never reaches the other tests.
TEST_F(KernelDispatch, NoUsableLevelAborts) {
  EXPECT_DEATH(
      {
        zelvin::forceKernelLevel(-2);
        SeamTest__buildLevel();
      },
      "no usable instruction set");
}

} // namespace
