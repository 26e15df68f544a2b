/*
 * Exercises the container that holds a hit's BRDF components: its scratch memory, its component
 * list, its size limit, and the default albedo estimate. The components are TestLobe records with
 * just a kind and a sample function set, which is enough because the container tests store their
 * addresses and defaultRho gets by with sampling. Each test that uses the container clears it
 * first, since the cursor, count and type carry over between calls.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "brdfs/CompositedBRDF.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/tests/ThisBuild.h"

ZELVIN_KERNEL_BEGIN
namespace {

// A component whose value / density is its colour where s.x < cover.
struct TestLobe {
  // Must stay first: the sample function casts the BRDF pointer back to TestLobe.
  BRDF base;
  vec3f colour;
  float cover;
};

vvec3f TestLobe__sample(const BRDF* self, const vvec3f&, const DifferentialGeometry&, Sample3f& wi, const vvec2f& s,
                        const vbool& active) {
  const TestLobe* lobe = reinterpret_cast<const TestLobe*>(self);
  const vbool hit = active & (s.x < vfloat(lobe->cover));
  wi.v = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
  // Density 0 marks a failed sample while the value stays nonzero, so an average that ignored the
  // density would show. The common 0.25 cancels in the ratio, leaving the colour.
  wi.pdf = select(hit, vfloat(0.25f), vfloat(0.0f));
  return vvec3f(vfloat(lobe->colour.x * 0.25f), vfloat(lobe->colour.y * 0.25f), vfloat(lobe->colour.z * 0.25f));
}

TestLobe lobe(uint32_t type, vec3f colour = vec3f(0.0f), float cover = 1.0f) {
  TestLobe l{};
  l.base.type = type;
  l.base.sample = &TestLobe__sample;
  l.colour = colour;
  l.cover = cover;
  return l;
}

class ZELVIN_ISA_SUITE(CompositedBRDF) : public ::testing::Test {
protected:
  ForceThisBuild build;
  std::unique_ptr<CompositedBRDF> brdf{new CompositedBRDF()};
};

TEST_F(ZELVIN_ISA_SUITE(CompositedBRDF), ReservationsRoundTo64Bytes) {
  CompositedBRDF__clear(*brdf);
  // 112 rounds up to 128; then 160 rounds up to 192, and 128 + 192 = 320.
  EXPECT_EQ(CompositedBRDF__reserve(*brdf, 112), brdf->scratch);
  EXPECT_EQ(brdf->cursor, 128u);
  EXPECT_EQ(CompositedBRDF__reserve(*brdf, 160), brdf->scratch + 128);
  EXPECT_EQ(brdf->cursor, 320u);

  brdf->cursor = 16384 - 64;
  EXPECT_EQ(CompositedBRDF__reserve(*brdf, 64), brdf->scratch + 16320) << "ends exactly at 16384";
  brdf->cursor = 16384 - 64;
  // 65 rounds up to 128, and 16320 + 128 = 16448 passes the end. The cursor is not put back
  // afterwards, which is why even one byte is refused next.
  EXPECT_EQ(CompositedBRDF__reserve(*brdf, 65), nullptr) << "would end at 16448";
  EXPECT_EQ(CompositedBRDF__reserve(*brdf, 1), nullptr) << "later reservations fail too";
  // Rounding this size up to 64 in 32 bits would wrap to 0, and the request must still be refused.
  EXPECT_EQ(CompositedBRDF__reserve(*brdf, 0xffffffffu), nullptr);
}

TEST_F(ZELVIN_ISA_SUITE(CompositedBRDF), AddCollectsKindsAndClearResets) {
  CompositedBRDF__clear(*brdf);
  const TestLobe a = lobe(DIFFUSE_REFLECTION), b = lobe(SPECULAR_REFLECTION), c = lobe(SPECULAR_TRANSMISSION);
  for (const TestLobe* l : {&a, &b, &c}) CompositedBRDF__add(*brdf, &l->base);
  EXPECT_EQ(brdf->numBrdfs, 3u);
  // 35 = 32 + 2 + 1: the type gathers the kind bits of the components.
  EXPECT_EQ(brdf->type, 35u);
  // The list holds the address and no copy, so a component must outlive its use through the
  // composite.
  EXPECT_EQ(brdf->brdfs[1], &b.base);
  brdf->cursor = 77;
  CompositedBRDF__clear(*brdf);
  EXPECT_EQ(brdf->numBrdfs, 0u);
  EXPECT_EQ(brdf->type, 0u);
  EXPECT_EQ(brdf->cursor, 0u);
}

// The death test runs its statement in a child process, so redirecting standard output there
// leaves this process's output alone.
TEST_F(ZELVIN_ISA_SUITE(CompositedBRDF), NinthComponentStopsTheProcess) {
  const TestLobe l = lobe(GLOSSY_REFLECTION);
  CompositedBRDF__clear(*brdf);
  for (uint32_t i = 0; i < maxComponents; ++i) CompositedBRDF__add(*brdf, &l.base);
  // The message goes to standard output; the death test reads standard error.
  EXPECT_DEATH((dup2(2, 1), CompositedBRDF__add(*brdf, &l.base)),
               "../brdfs/compositedbrdf:59:3: Assertion failed: this->numBrdfs < maxComponents");
}

TEST_F(ZELVIN_ISA_SUITE(CompositedBRDF), DefaultRhoAveragesValueOverDensity) {
  const DifferentialGeometry dg{};
  const vvec3f wo(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
  struct Case {
    float cover;
    float share; // of the 64 grid samples with a density
  };
  // The mean is over all 64 samples, failed ones included: cover 0.5 gives 0.2 · 0.5 = 0.1, where
  // dividing by the successful ones would give 0.2. Cover 0 must give 0 and not a division by
  // zero.
  for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.0f, 0.0f}}) {
    const TestLobe l = lobe(DIFFUSE_REFLECTION, vec3f(0.2f, 0.5f, 0.8f), c.cover);
    const vvec3f rho = defaultRho(&l.base, wo, dg, vbool(true));
    EXPECT_NEAR(rho.x[0], 0.2f * c.share, 1e-5f);
    EXPECT_NEAR(rho.z[3], 0.8f * c.share, 1e-5f);
  }
}

} // namespace
ZELVIN_KERNEL_END
