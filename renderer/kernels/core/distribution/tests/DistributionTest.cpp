/*
 * Checks the distribution tables against small weight sets whose results can be worked out by
 * hand. The tests move from the one-dimensional table and its search to two-dimensional sampling,
 * and compare the density returned with a sample to the one looked up at the same point.
 * Degenerate tables (all zero, a single cell, an empty row) get most of the attention, because
 * there the search must settle ties and clamp.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/distribution/Distribution2D.h"
#include "core/renderer/tests/KernelTestSupport.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::Owned;

// The test framework builds a new fixture for each test, so the member is constructed before each
// test body and destroyed after it.
class ZELVIN_ISA_SUITE(Distribution) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

TEST_F(ZELVIN_ISA_SUITE(Distribution), OneDimensionTablesAndSearch) {
  // The weights sum to 4; the zero in the middle makes two neighbouring CDF entries equal, which
  // the search below has to step over.
  const float values[] = {1, 0, 3};
  float pdf[3], cdf[4];
  Distribution1D__Create(values, 3, pdf, cdf);
  EXPECT_EQ(cdf[0], 0.0f);
  EXPECT_FLOAT_EQ(cdf[1], 0.25f);
  EXPECT_EQ(cdf[2], cdf[1]);
  EXPECT_EQ(cdf[3], 1.0f) << "exactly";
  EXPECT_FLOAT_EQ(pdf[0], 0.75f);
  EXPECT_EQ(pdf[1], 0.0f);
  EXPECT_FLOAT_EQ(pdf[2], 2.25f);

  // Neither starting value is a result the checks accept, so a lane left unwritten would show up.
  vint index(-7);
  vfloat probability(0.0f);
  // Four cases in one call, one per lane: inside a cell, exactly on the tied entries at 0.25, near
  // the end, and below the table.
  Distribution1D__sampleDiscrete(vfloat(0.1f, 0.25f, 0.99f, -1.0f), 0, 3, cdf, pdf, index, probability);
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index[1], 2) << "a zero-weight cell is never chosen";
  EXPECT_EQ(index[2], 2);
  EXPECT_EQ(index[3], 0) << "u below the CDF";
  EXPECT_FLOAT_EQ(probability[1], 2.25f);
  Distribution1D__sampleDiscrete(vfloat(1.5f), 0, 3, cdf, pdf, index, probability);
  EXPECT_EQ(index[0], 2) << "u at or above 1";
}

TEST_F(ZELVIN_ISA_SUITE(Distribution), ZeroTableIsValid) {
  const float zeros[6] = {};
  float pdf[6], cdf[7];
  Distribution1D__Create(zeros, 6, pdf, cdf);
  EXPECT_EQ(std::vector<float>(cdf, cdf + 7), (std::vector<float>{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(pdf, pdf + 6), std::vector<float>(6, 0.0f));

  // The same six zeros are now read as two rows of three. Both row sums are 0, so the marginal CDF
  // is 0, 0, 1 and each conditional one is 0, 0, 0, 1.
  Owned<Distribution2D> d(Distribution2D__new(zeros, vec2ui(3, 2)));
  // All the CDF's rise is in the last cell, so v = 0.5 gives y = 1 + 0.5 and u = 0.25 gives x = 2
  // + 0.25. The point is finite although its density is 0.
  const Sample2f s = Distribution2D__sample(d.get(), vvec2f(vfloat(0.25f), vfloat(0.5f)));
  EXPECT_NEAR(s.value.x[0], 2.25f, 1e-5f) << "last column";
  EXPECT_NEAR(s.value.y[0], 1.5f, 1e-5f) << "last row";
  EXPECT_EQ(s.pdf[0], 0.0f);
  EXPECT_EQ(Distribution2D__pdf(d.get(), vvec2f(vfloat(0.5f), vfloat(0.5f)))[0], 0.0f);
}

// With one cell both CDFs are 0, 1 and both densities 1, whatever the positive weight, so a sample
// must return its own uv. The lanes carry different u values to show that they do not mix.
TEST_F(ZELVIN_ISA_SUITE(Distribution), SingleCellIsTheIdentity) {
  const float one = 5.0f;
  Owned<Distribution2D> d(Distribution2D__new(&one, vec2ui(1, 1)));
  const vfloat u(0.1f, 0.3f, 0.6f, 0.9f);
  const Sample2f s = Distribution2D__sample(d.get(), vvec2f(u, vfloat(0.7f)));
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_NEAR(s.value.x[lane], u[lane], 1e-5f);
    EXPECT_NEAR(s.value.y[lane], 0.7f, 1e-5f);
    EXPECT_NEAR(s.pdf[lane], 1.0f, 1e-5f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(Distribution), ZeroRowIsNeverSampledAndPdfsAgree) {
  // 2 x 3: rows 0 and 2 carry weight, row 1 none.
  const float values[] = {1, 3, 0, 0, 2, 2};
  // The row sums are 4, 0, 4, giving a marginal CDF of 0, 0.5, 0.5, 1 and marginal densities of
  // 1.5, 0, 1.5.
  Owned<Distribution2D> d(Distribution2D__new(values, vec2ui(2, 3)));
  // Steps of 1/64 and 1/8 are exact in binary, so the sweep reaches v = 0.5 itself, the tie where
  // a search that stopped early would pick the empty row.
  for (float v = 0.0f; v < 1.0f; v += 1.0f / 64.0f) {
    for (float u = 0.0f; u < 1.0f; u += 1.0f / 8.0f) {
      const Sample2f s = Distribution2D__sample(d.get(), vvec2f(vfloat(u), vfloat(v)));
      const float x = s.value.x[0], y = s.value.y[0];
      ASSERT_FALSE(y >= 1.0f && y < 2.0f) << "v " << v;
      // Away from cell borders the density is the pdf of the cell.
      if (x - float(int(x)) > 0.01f && y - float(int(y)) > 0.01f) {
        // Samples are in cell units and the density query takes unit-square coordinates, hence the
        // division by the width 2 and the height 3. Near a border, rounding in that conversion
        // could select the neighbouring cell, so such points are left out.
        EXPECT_NEAR(s.pdf[0], Distribution2D__pdf(d.get(), vvec2f(vfloat(x / 2), vfloat(y / 3)))[0], 1e-4f);
      }
    }
  }
  // v = 0.5 scales to 1.5, the empty row, where both the marginal and the conditional density are
  // 0.
  EXPECT_EQ(Distribution2D__pdf(d.get(), vvec2f(vfloat(0.75f), vfloat(0.5f)))[0], 0.0f);
  // Outside the unit square: the nearest border cell.
  EXPECT_EQ(Distribution2D__pdf(d.get(), vvec2f(vfloat(-3.0f), vfloat(9.0f)))[0],
            Distribution2D__pdf(d.get(), vvec2f(vfloat(0.0f), vfloat(0.99f)))[0]);
  // Cell (1, 0): marginal 4 * 3 / 8, conditional 3 * 2 / 4.
  EXPECT_NEAR(Distribution2D__pdf(d.get(), vvec2f(vfloat(0.75f), vfloat(0.1f)))[0], 1.5f * 1.5f, 1e-5f);
}

} // namespace
ZELVIN_KERNEL_END
