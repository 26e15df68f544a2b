/*
 * Builds normalised density and cumulative tables from weights and inverts them to turn uniform
 * numbers into samples. Distribution1D__Create makes one table pair; the 2D constructor runs it on
 * each row of weights and then on the row sums. Sampling goes the other way, first choosing a row
 * from the marginal CDF with v, then a column from that row's conditional CDF with u, and
 * multiplying the two densities. Both samplers share one scalar search and run it lane by lane,
 * while the density query needs no search and works on whole vectors. The tables are written only
 * during construction, so later readers share them without locking.
 */
#include "core/distribution/Distribution2D.h"

ZELVIN_KERNEL_BEGIN

void Distribution1D__Create(const float* values, uint32_t n, float* pdf, float* cdf) {
  // The CDF array first holds the raw running sums. For the weights 1, 0, 3 it becomes 0, 1, 1, 4,
  // which gives a sum of 4, an inverse of 0.25, a final CDF of 0, 0.25, 0.25, 1 and densities of
  // 0.75, 0, 2.25.
  cdf[0] = 0.0f;
  for (uint32_t i = 1; i <= n; ++i) cdf[i] = cdf[i - 1] + values[i - 1];
  // The total is read before the second loop, which scales the same array in place.
  const float sum = cdf[n];
  // An all-zero (or NaN) table gives densities 0 and a CDF of 0 ... 0, 1.
  const float inv = (sum == 0.0f || isnan(sum)) ? 0.0f : rcp(sum);
  const float cells = float(n);
  for (uint32_t i = 1; i <= n; ++i) {
    // The factor n makes this a density over the unit interval and not a probability: each cell is
    // 1/n wide, so the densities average to 1 when the sum is usable.
    pdf[i - 1] = (values[i - 1] * inv) * cells;
    cdf[i] = cdf[i] * inv;
  }
  // Stored outright because the scaled sum may round to slightly less or more than 1. Any u below
  // 1 then has an upper bound in the table, and the last cell has a positive width for every u
  // that lands in it. It also closes the CDF of an all-zero table.
  cdf[n] = 1.0f;
}

namespace {

// One lane of the upper-bound search: lo - 1 clamped to the window.
int32_t upperBoundCell(float u, int32_t first, int32_t count, const float* cdf) {
  // Entries before lo are known to be at most u, and those from lo + len up to the window's end to
  // be above it. With the CDF 0, 0.25, 0.25, 1 and u = 0.25, mid = 1 moves lo to 2, mid = 2 moves
  // it to 3, and the result is cell 2: equal entries are passed over, so the empty cell 1 is not
  // chosen.
  int32_t lo = first, len = count;
  while (len > 0) {
    const int32_t half = len / 2;
    const int32_t mid = lo + half;
    // Written as a negation so that a NaN u moves left at each step and ends in the first cell,
    // still inside the window.
    if (!(cdf[mid] <= u)) { // cdf[mid] > u, or unordered
      len = half;
    } else {
      lo = mid + 1;
      len = len - half - 1;
    }
  }
  // When u lies below the first entry, lo - 1 would fall just before the window. The upper clamp
  // keeps the result a cell index, so cdf[result + 1] is at most the closing entry of the window.
  return clamp(lo - 1, first, first + count - 1);
}

} // namespace

void Distribution1D__sampleDiscrete(const vfloat& u, int32_t first, int32_t count, const float* cdf, const float* pdf,
                                    vint& index, vfloat& probability, const vbool& active) {
  // Visits the set bits of the mask from the lowest up, clearing one per pass. Lanes outside the
  // mask keep the index and probability the caller had in them.
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    const int32_t i = upperBoundCell(u[lane], first, count, cdf);
    // The search returns a position in the whole array. The density is read at that position, but
    // the caller gets the index relative to its window.
    index[lane] = i - first;
    probability[lane] = pdf[i];
  }
}

// The cast relies on the header being the first member of Distribution2D, so that both share one
// address. The arrays go first and the base destructor last, as it finishes off the object through
// the same pointer.
void Distribution2D__Destructor(RefCount* object, const vbool& active) {
  Distribution2D* self = reinterpret_cast<Distribution2D*>(object);
  kernelFree(self->conditionalCdf);
  kernelFree(self->marginalCdf);
  kernelFree(self->conditionalPdf);
  kernelFree(self->marginalPdf);
  self->conditionalCdf = self->marginalCdf = self->conditionalPdf = self->marginalPdf = nullptr;
  RefCount__Destructor(object, active);
}

namespace {

float* floats(size_t n) { return kernelArray<float>(n); }

} // namespace

void Distribution2D__Constructor(Distribution2D* self, const float* values, const vec2ui& size) {
  // Comes before the first array is made, so the object already carries its destructor if a later
  // step fails.
  RefCount__Constructor(&self->header, &Distribution2D__Destructor);
  const uint32_t W = size.x, H = size.y;
  // Each row has W + 1 CDF entries. Holding the stride as size_t also makes the products with H
  // and y below size_t products, not 32-bit ones.
  const size_t stride = size_t(W) + 1;
  self->width = W;
  self->height = H;
  // Each array goes into the record as it is made, so that the destructor
  // frees what exists when a later one cannot be allocated.
  self->conditionalCdf = floats(H * stride);
  // The densities need W values per row but use the CDF's stride, so one cell offset serves both
  // arrays.
  self->conditionalPdf = floats(H * stride);
  self->marginalPdf = floats(H);
  self->marginalCdf = floats(size_t(H) + 1);
  // A scratch array that the record does not own. It is the last allocation, so none can fail
  // between here and its release.
  float* rowSums = floats(H);
  for (uint32_t y = 0; y < H; ++y) {
    float sum = 0.0f;
    for (uint32_t x = 0; x < W; ++x) sum += values[size_t(y) * W + x];
    rowSums[y] = sum;
    Distribution1D__Create(values + size_t(y) * W, W, self->conditionalPdf + y * stride,
                           self->conditionalCdf + y * stride);
  }
  // The rows' own tables are normalised one by one and lose their relative weight; the marginal
  // table over the unnormalised sums keeps it.
  Distribution1D__Create(rowSums, H, self->marginalPdf, self->marginalCdf);
  kernelFree(rowSums);
}

Distribution2D* Distribution2D__new(const float* values, const vec2ui& size) {
  Distribution2D* self = kernelNew<Distribution2D>();
  // Construction runs inside the callback, so RefCount__Complete gets the object together with the
  // step that may fail.
  return RefCount__Complete(self, [&] { Distribution2D__Constructor(self, values, size); });
}

Sample2f Distribution2D__sample(const Distribution2D* d, const vvec2f& uv, const vbool& active) {
  Sample2f s;
  // Lanes outside the mask return a zero point with a zero density.
  s.value = vvec2f(vfloat(0.0f), vfloat(0.0f));
  s.pdf = vfloat(0.0f);
  const int32_t W = int32_t(d->width), H = int32_t(d->height);
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    const float v = uv.y[lane], u = uv.x[lane];
    const int32_t row = upperBoundCell(v, 0, H, d->marginalCdf);
    const float* mc = d->marginalCdf;
    // Interpolates within the chosen row. With marginal CDF 0, 0.5, 0.5, 1 and v = 0.75 the row is
    // 2 and y = 2 + 0.25 / 0.5 = 2.5. For v in [0, 1) the search picks a row whose CDF entries
    // differ, so the divisor is positive.
    const float y = float(row) + (v - mc[row]) * rcp(mc[row + 1] - mc[row]);
    // The conditional row comes from y, which rounding may carry to the next row.
    const int32_t r = clamp(int32_t(y), 0, H - 1);
    // The search and both conditional arrays use absolute positions, hence the base is taken off
    // again for x. The offset is a 32-bit int, so H * (W + 1) must fit in one.
    const int32_t base = r * (W + 1);
    const float* cc = d->conditionalCdf;
    const int32_t col = upperBoundCell(u, base, W, cc);
    const float x = float(col - base) + (u - cc[col]) * rcp(cc[col + 1] - cc[col]);
    s.value.x[lane] = x;
    s.value.y[lane] = y;
    s.pdf[lane] = d->conditionalPdf[col] * d->marginalPdf[row];
  }
  return s;
}

// The cell follows from position alone: for a 2 x 3 table, uv = (0.75, 0.1) scales to (1.5, 0.3),
// so column 1 of row 0, at offset 0 * 3 + 1 in the conditional densities. Clamping after
// truncation sends coordinates outside the square, and exactly 1, to a border cell.
vfloat Distribution2D__pdf(const Distribution2D* d, const vvec2f& uv, const vbool& active) {
  const vint W(int32_t(d->width)), H(int32_t(d->height));
  const vint col = clamp(truncToInt(uv.x * vfloat(float(d->width))), vint(0), W - vint(1));
  const vint row = clamp(truncToInt(uv.y * vfloat(float(d->height))), vint(0), H - vint(1));
  return gather(active, d->marginalPdf, row) * gather(active, d->conditionalPdf, row * (W + vint(1)) + col);
}

ZELVIN_KERNEL_END
