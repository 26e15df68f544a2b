/*
 * Checks the four-lane masks, integers, floats, pointers and vectors lane by lane, against
 * hand-worked values or the C library. The expected numbers rest on one convention: the first
 * constructor argument is lane 0, and lane 0 is the lowest bit of movemask. Later tests cover
 * masked stores, gathers and foreachUnique, where the rule is that inactive lanes are neither read
 * nor written, and end with 3D vectors and affine transforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN
namespace {

// V is deduced from v alone, and the four expected values convert to its lane type. The comparison
// is by value, so -0 matches 0 and a NaN lane can never match.
template <class V>
void expectLanes(const V& v, decltype(v[0]) a, decltype(v[0]) b, decltype(v[0]) c, decltype(v[0]) d) {
  EXPECT_EQ(v[0], a);
  EXPECT_EQ(v[1], b);
  EXPECT_EQ(v[2], c);
  EXPECT_EQ(v[3], d);
}

// Exposes the sign of zero, which a comparison of floats would miss.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(ZELVIN_ISA_SUITE(SimdMask), Reductions) {
  struct Case {
    vbool m;
    int movemask, popcnt, first;
    bool any, all, none;
  };
  // Lanes 1 and 3 give 2 + 8 = 0xa. An empty mask reports 4 as its first lane, one past the last
  // valid index.
  const Case cases[] = {
      {vbool(false), 0x0, 0, 4, false, false, true},
      {vbool(true), 0xf, 4, 0, true, true, false},
      {vbool(false, true, false, true), 0xa, 2, 1, true, false, false},
      {vbool(false, false, false, true), 0x8, 1, 3, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movemask);
    EXPECT_EQ(movemask(c.m), c.movemask);
    EXPECT_EQ(popcnt(c.m), c.popcnt);
    EXPECT_EQ(firstLane(c.m), c.first);
    EXPECT_EQ(any(c.m), c.any);
    EXPECT_EQ(all(c.m), c.all);
    EXPECT_EQ(none(c.m), c.none);
    // Only the four lane bits may be set after a negation, e.g. 0xa becomes 0x5.
    EXPECT_EQ(movemask(!c.m), 0xf & ~c.movemask);
  }
  // As bits, a is 0x3 and b is 0x5.
  const vbool a(true, true, false, false), b(true, false, true, false);
  EXPECT_EQ(movemask(a & b), 0x1);
  EXPECT_EQ(movemask(a | b), 0x7);
  EXPECT_EQ(movemask(a ^ b), 0x6);
  // The second operand is the negated one, a & !b; the SSE intrinsic of similar name negates its
  // first.
  EXPECT_EQ(movemask(andnot(a, b)), 0x2);
  EXPECT_EQ(movemask(a == b), 0x9);
}

TEST(ZELVIN_ISA_SUITE(SimdInt), ArithmeticAndCompare) {
  // The minimum is spelled as a subtraction because 2147483648 does not fit an int. In lane 2 the
  // product with 4 is 0x100000004, which wraps to 4.
  const vint a(7, -3, 0x40000001, -2147483647 - 1), b(6, 5, 4, -1);
  expectLanes(a * b, 42, -15, 4, -2147483647 - 1); // low 32 bits, wrapping
  expectLanes(a + b, 13, 2, 0x40000005, 2147483647);
  expectLanes(min(a, b), 6, -3, 4, -2147483647 - 1);
  expectLanes(max(a, b), 7, 5, 0x40000001, -1);
  // This shift keeps the sign and rounds down, so -3 becomes -2, whereas srl fills with zeros and
  // turns -1 into 15.
  expectLanes(a >> 1, 3, -2, 0x20000000, -1073741824);
  expectLanes(srl(vint(-1), 28), 15, 15, 15, 15);
  expectLanes(abs(vint(-5, 5, 0, -1)), 5, 5, 0, 1);
  EXPECT_EQ(movemask(a < b), 0xa);
  EXPECT_EQ(movemask(a >= b), 0x5);
  expectLanes(select(vbool(true, false, true, false), a, b), 7, 5, 0x40000001, -1);
}

TEST(ZELVIN_ISA_SUITE(SimdFloat), SelectAndCompareWithNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const vfloat a(1.0f, nan, 3.0f, -0.0f), b(2.0f, 2.0f, 3.0f, 0.0f);
  EXPECT_EQ(movemask(a < b), 0x1);
  EXPECT_EQ(movemask(a == b), 0xc); // -0 == 0
  // A NaN lane counts as unequal, so lane 1 is set here and clear in the two comparisons above.
  EXPECT_EQ(movemask(a != b), 0x3);
  EXPECT_EQ(movemask(isnan(a)), 0x2);
  EXPECT_EQ(clamp(a, vfloat(0.0f), vfloat(2.5f))[1], 0.0f); // NaN clamps to lo
  expectLanes(select(vbool(false, true, false, true), vfloat(9.0f), b), 2.0f, 9.0f, 3.0f, 9.0f);
  expectLanes(truncToInt(vfloat(1.9f, -1.9f, 2.5f, -2.5f)), 1, -1, 2, -2);
  // Halves go to the even neighbour: 1.5 and 2.5 both give 2.
  expectLanes(roundToInt(vfloat(1.5f, -1.5f, 2.5f, 0.4f)), 2, -2, 2, 0);
}

TEST(ZELVIN_ISA_SUITE(SimdFloat), RoundingMatchesTheCLibrary) {
  // Chosen for the edges of rounding: 0.49999997 plus 0.5 rounds to 1 in single precision, so
  // adding a half and flooring would fail; 8388607.5 is the last float with a fraction; 1e20 does
  // not fit a 32-bit integer.
  const float inputs[] = {0.0f,       -0.0f, 0.5f,        -0.5f,    1.0f,      -1.0f,       1.5f,         -1.5f,
                          2.5f,       -2.5f, 0.49999997f, -3.75f,   1e-30f,    -1e-30f,     8388607.5f,   -8388607.5f,
                          8388608.0f, 1e20f, -1e20f,      INFINITY, -INFINITY, 123456.789f, -98765.4321f, 0.999999f};
  for (float x : inputs) {
    SCOPED_TRACE(x);
    EXPECT_EQ(bits(floor(vfloat(x))[0]), bits(std::floor(x)));
    // Compared as bits because the ceiling of -0.5 is -0, not 0.
    EXPECT_EQ(bits(ceil(vfloat(x))[0]), bits(std::ceil(x)));
    EXPECT_EQ(bits(trunc(vfloat(x))[0]), bits(std::trunc(x)));
    // std::nearbyint follows the current rounding mode, by default nearest with halves to even.
    EXPECT_EQ(bits(round(vfloat(x))[0]), bits(std::nearbyint(x)));
  }
  EXPECT_TRUE(std::isnan(floor(vfloat(NAN))[0]));
  // The fraction is taken from the floor, -0.25 - (-1) = 0.75, so it is not negative for negative
  // inputs.
  EXPECT_EQ(frac(vfloat(-0.25f))[0], 0.75f);
  EXPECT_EQ(frac(2.75f), 0.75f);
}

TEST(ZELVIN_ISA_SUITE(SimdFloat), ReciprocalsAreExactIeeeOperations) {
  // Bit-identical to the scalar IEEE operations on every processor: no
  // estimate instruction is involved.
  for (float x = 1e-6f; x < 1e6f; x *= 1.0137f) {
    for (float s : {x, -x}) EXPECT_EQ(rcp(vfloat(s))[0], 1.0f / s);
    // The reference rounds twice, after the root and after the division, and the vector form must
    // do the same to match exactly.
    EXPECT_EQ(rsqrt(vfloat(x))[0], 1.0f / std::sqrt(x));
  }
  EXPECT_EQ(rcp(2.0f), rcp(vfloat(2.0f))[0]); // uniform form = lane form
  EXPECT_EQ(rcp(vfloat(0.0f))[0], INFINITY);
  EXPECT_EQ(rsqrt(vfloat(0.0f))[0], INFINITY);
  EXPECT_TRUE(std::isnan(rsqrt(vfloat(-1.0f))[0]));
}

TEST(ZELVIN_ISA_SUITE(SimdLanes), MaskedStoresKeepUnwrittenLanes) {
  alignas(16) float f[6] = {-1, -2, -3, -4, -5, -6};
  // f + 1 is off the 16-byte boundary, so the store must accept unaligned addresses. Lanes 0 and 3
  // land in f[1] and f[4]; f[0] and f[5] guard both ends.
  maskedStore(vbool(true, false, false, true), f + 1, vfloat(10, 20, 30, 40));
  const float expectF[6] = {-1, 10, -3, -4, 40, -6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], expectF[i]) << i;

  alignas(16) int32_t n[4] = {1, 2, 3, 4};
  maskedStore(vbool(false), n, vint(9));
  expectLanes(vint::load(n), 1, 2, 3, 4);
  maskedStore(vbool(true), n, vint(5, 6, 7, 8));
  expectLanes(vint::load(n), 5, 6, 7, 8);

  vvec3f v(vfloat(0.0f), vfloat(1.0f), vfloat(2.0f));
  maskedAssign(vbool(false, true, true, false), v, vvec3f(vfloat(7.0f)));
  expectLanes(v.x, 0.0f, 7.0f, 7.0f, 0.0f);
  expectLanes(v.z, 2.0f, 7.0f, 7.0f, 2.0f);
  vint id(1, 2, 3, 4);
  maskedAssign(vbool(true, false, false, false), id, -1);
  expectLanes(id, -1, 2, 3, 4);
}

TEST(ZELVIN_ISA_SUITE(SimdLanes), GathersReadOnlyActiveLanes) {
  const float table[] = {0.5f, 1.5f, 2.5f, 3.5f};
  // Inactive lanes carry indices far outside the table.
  const vint index(3, 1 << 30, 0, -(1 << 30));
  // Lanes 1 and 3 yield 0 without touching memory; an index of 1 << 30 would point 4 GiB past the
  // table.
  expectLanes(gather(vbool(true, false, true, false), table, index), 3.5f, 0.0f, 0.5f, 0.0f);
  expectLanes(gather(table, vint(3, 2, 1, 0)), 3.5f, 2.5f, 1.5f, 0.5f);
  const vec3fa points[] = {{1, 2, 3, 9}, {4, 5, 6, 9}};
  // Each point is four floats wide, but the trailing 9 is not part of the result.
  const vvec3f p = gather(vbool(false, true, true, false), points, vint(1 << 30, 1, 0, 1 << 30));
  expectLanes(p.x, 0.0f, 4.0f, 1.0f, 0.0f);
  expectLanes(p.z, 0.0f, 6.0f, 3.0f, 0.0f);
}

// Triangle indices are gathered lane by lane and then combined with vector
// arithmetic; the optimiser must not reorder the lane writes past the reads.
__attribute__((noinline)) vint weighedCorners(const int32_t* triangles, const vint& prim, const vbool& active) {
  // A triangle takes four integers, of which the last is not used, hence prim * 4.
  const vint i0 = gather(active, triangles, prim * vint(4));
  const vint i1 = gather(active, triangles, prim * vint(4) + vint(1));
  const vint i2 = gather(active, triangles, prim * vint(4) + vint(2));
  // The weights give each corner its own decimal digit: corners 1, 2, 3 make 321, so a swapped or
  // stale gather shows up in the number.
  return i0 + i1 * vint(10) + i2 * vint(100);
}

TEST(ZELVIN_ISA_SUITE(SimdLanes), IntGathersAreSeenByLaterArithmetic) {
  alignas(16) const int32_t triangles[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1, 0};
  expectLanes(weighedCorners(triangles, vint(0, 1, 2, 3), vbool(true)), 321, 654, 987, 111);
  // Lanes 1 and 3 come out as 0 because all three gathers return 0 there.
  expectLanes(weighedCorners(triangles, vint(3, 2, 1, 0), vbool(true, false, true, false)), 111, 0, 654, 0);
}

TEST(ZELVIN_ISA_SUITE(SimdLanes), UniqueValuesInOrderOfTheirLowestLane) {
  struct Visit {
    int32_t value;
    int lanes;
  };
  std::vector<Visit> visits;
  // The callback runs once per distinct value with the mask of the active lanes holding it: 5 sits
  // in lanes 0 and 2, which gives 0x5.
  foreachUnique(vbool(true, true, true, false), vint(5, 2, 5, 2), [&](int32_t value, const vbool& lanes) {
    visits.push_back({value, movemask(lanes)});
  });
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0].value, 5);
  EXPECT_EQ(visits[0].lanes, 0x5);
  EXPECT_EQ(visits[1].value, 2);
  EXPECT_EQ(visits[1].lanes, 0x2); // lane 3 is not active

  int a = 0, b = 0;
  vptr<int> ptrs(&a);
  // Lane 2 alone now points to b, so a is reported with lanes 0, 1 and 3 (0xb) and b with 0x4.
  ptrs[2] = &b;
  std::vector<int*> seen;
  foreachUnique(vbool(true), ptrs, [&](int* p, const vbool& lanes) {
    seen.push_back(p);
    EXPECT_EQ(movemask(lanes), p == &a ? 0xb : 0x4);
  });
  EXPECT_EQ(seen, (std::vector<int*>{&a, &b}));
  int calls = 0;
  foreachUnique(vbool(false), vint(0), [&](int32_t, const vbool&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ZELVIN_ISA_SUITE(SimdVec), MixedUniformAndLaneArithmetic) {
  const vec3f u(1.0f, 2.0f, 3.0f);
  const vvec3f v(vfloat(1, 2, 3, 4), vfloat(0.0f), vfloat(0.0f));
  // Lane 0 of x is 1 * 2 + 1 = 3; the uniform u is spread over the lanes.
  const vvec3f w = v * 2.0f + u;
  expectLanes(w.x, 3.0f, 5.0f, 7.0f, 9.0f);
  expectLanes(w.y, 2.0f, 2.0f, 2.0f, 2.0f);
  expectLanes(dot(v, u), 1.0f, 2.0f, 3.0f, 4.0f);
  const vec3f c = cross(vec3f(1, 0, 0), vec3f(0, 1, 0));
  EXPECT_EQ(c.z, 1.0f);
  const vvec3f n = normalize(vvec3f(vfloat(3.0f), vfloat(0.0f), vfloat(4.0f)));
  // The length of (3, 0, 4) is 5, hence 0.6.
  EXPECT_NEAR(n.x[2], 0.6f, 1e-6f);
  EXPECT_NEAR(length(normalize(u)), 1.0f, 1e-6f);
}

TEST(ZELVIN_ISA_SUITE(SimdVec), AffineSpaceMapsPointsDirectionsAndNormals) {
  // Scale x by 2, then translate by (1, 2, 3).
  const AffineSpace3f xfm{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}};
  // Points take the translation: x is 1 * 2 + 1 = 3 and z is 1 + 3 = 4.
  const vec3f p = xfmPoint(xfm, vec3f(1, 1, 1));
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.z, 4.0f);
  // Directions ignore the translation, so x is only scaled, to 2.
  const vec3f d = xfmVector(xfm, vec3f(1, 1, 1));
  EXPECT_EQ(d.x, 2.0f);
  EXPECT_EQ(d.y, 1.0f);
  // A normal goes by the inverse transpose: (1, 1, 0) becomes (0.5, 1, 0).
  const vvec3f n = xfmNormal(xfm, vvec3f(vfloat(1.0f), vfloat(1.0f), vfloat(0.0f)));
  EXPECT_EQ(n.x[3], 0.5f);
  EXPECT_EQ(n.y[3], 1.0f);
  // A transformed normal stays perpendicular to a transformed tangent.
  const vec3f tangent = xfmVector(xfm, vec3f(1, -1, 0));
  // The tangent became (2, -1, 0) and the normal (0.5, 1, 0), so the dot product is 1 - 1; these
  // values are exact in binary, which allows a strict comparison.
  EXPECT_EQ(dot(tangent, xfmNormal(xfm, vec3f(1, 1, 0))), 0.0f);
}

} // namespace
ZELVIN_KERNEL_END
