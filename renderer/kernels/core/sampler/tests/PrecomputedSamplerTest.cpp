/*
 * Runs the sampler's preparation for chosen frames and checks the stored sets against values
 * recomputed with the sequence helpers. Apart from the helper test and the memory test, each test
 * builds a Configured, which allocates storage and sets dimension counts and scrambles, then
 * prepares the sets and reads them back through set or column. Class 0 keeps a zero scramble, so
 * its values can be predicted exactly; the shuffle is undone by sorting both sides. The light
 * tests use fake lights that write their inputs into their outputs, which shows which dimensions
 * fed which slot. The last test forks, because it lowers a limit of the whole process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/filters/Filter.h"
#include "core/renderer/tests/KernelTestSupport.h"
#include "core/sampler/PrecomputedSampler.h"
#include "lights/Light.h"
#include "sys/sanitizers.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::Owned;

// A sampler configured as the integrators do, with storage of its own.
struct Configured {
  std::unique_ptr<PrecomputedSampler> sampler{new PrecomputedSampler()};

  // The scrambles are written after allocate, which replaces classSeeds. The loop starts at 1 so
  // that class 0 keeps the zeroed scramble and yields the plain sequences. The products fit in an
  // int for up to 18 classes.
  Configured(int classes, int spp, int dims1, int dims2) {
    PrecomputedSampler__allocate(sampler.get(), classes, spp);
    sampler->numDims1 = dims1;
    sampler->numDims2 = dims2;
    for (int i = 1; i < classes; ++i) {
      sampler->classSeeds[i][0] = 0x1234567 * i;
      sampler->classSeeds[i][1] = 0x7654321 * i;
    }
    sampler->ready = true;
  }
  // Reset also walks next, so a chained sampler must still exist here or have been unchained
  // before.
  ~Configured() { PrecomputedSampler__reset(sampler.get()); }
  PrecomputedSampler* operator->() const { return sampler.get(); }
  // Holds the lights with no slots; the test lays the slots out itself.
  void hold(const std::vector<Light*>& lights) {
    // addLights takes one 1D and one 2D dimension for each of up to 12 slots, and with more than
    // 12 lights possibly another 1D one. Putting the counts back keeps the dimensions the
    // constructor was given, and zero slots makes prepareSamples skip the lights until a test sets
    // them. numTracedSlots keeps what addLights chose.
    const int32_t dims1 = sampler->numDims1, dims2 = sampler->numDims2;
    ASSERT_TRUE(PrecomputedSampler__addLights(sampler.get(), lights.data(), uint32_t(lights.size())));
    sampler->numDims1 = dims1;
    sampler->numDims2 = dims2;
    sampler->numSampledLights = 0;
  }

  // The index is class * setsPerClass + set; the spare set behind the last class is at count().
  const PrecomputedSample& set(int index) const { return sampler->sets[index]; }
  int count() const { return sampler->numClasses * sampler->setsPerClass; }
  // One lane of one dimension over all the sets of class cls, in set order. For a 2D dimension,
  // second picks y instead of x; for a 1D dimension it has no effect.
  std::vector<float> column(int lane, bool twoD, int dim, bool second = false, int cls = 0) const {
    std::vector<float> values;
    for (int c = 0; c < sampler->setsPerClass; ++c) {
      const PrecomputedSample& s = set(cls * sampler->setsPerClass + c);
      values.push_back(twoD ? (second ? s.samples2D[dim].y[lane] : s.samples2D[dim].x[lane]) : s.samples1D[dim][lane]);
    }
    return values;
  }
};

// A shuffle changes only the order, so equal sorted columns mean that the same values occur
// equally often. Exact float comparison works because both sides come from the same helpers.
std::vector<float> sorted(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The unscrambled radical inverses of base .. base + n - 1.
std::vector<float> radicalInverses(uint32_t base, uint32_t n) {
  std::vector<float> v;
  for (uint32_t q = 0; q < n; ++q) v.push_back(PrecomputedSampler__value(PrecomputedSampler__reverse(base + q)));
  return sorted(v);
}

class ZELVIN_ISA_SUITE(PrecomputedSampler) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

// A set holds 64 dimensions of each kind: asking for more (the integrators
// ask for up to 66) prepares 64 and says so in the counts; the light slots
// behind samples2D keep their values.
TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), DimensionsAreCappedAtTheSetsRoom) {
  struct Case {
    int asked1, asked2, used1, used2;
  };
  for (const Case c : {Case{66, 66, 64, 64}, Case{65, 3, 64, 3}, Case{-2, 70, 0, 64}}) {
    SCOPED_TRACE(testing::Message() << c.asked1 << " " << c.asked2);
    Configured s(1, 1, c.asked1, c.asked2);
    // The marker is only compared, never dereferenced: with no light slots, prepareSamples does
    // not touch lights. As lights follows samples2D in a set, a 65th 2D dimension would overwrite
    // it.
    Light* const marker = reinterpret_cast<Light*>(uintptr_t(0x5eed0));
    // The loop includes the spare set at index count().
    for (int i = 0; i <= s.count(); ++i) s.sampler->sets[i].lights[0] = marker;
    PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
    EXPECT_EQ(s->numDims1, c.used1);
    EXPECT_EQ(s->numDims2, c.used2);
    for (int i = 0; i <= s.count(); ++i) ASSERT_EQ(s.sampler->sets[i].lights[0], marker) << "set " << i;
  }
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), SequenceHelpers) {
  EXPECT_EQ(PrecomputedSampler__second(0, 0xdeadbeef), 0xdeadbeefu);
  EXPECT_EQ(PrecomputedSampler__second(1, 0), 0x80000000u);
  // The direction numbers start at 0x80000000 and go on with v ^= v >> 1, giving 0xc0000000. Index
  // 2 has only the second bit set and yields that number; index 3 has both, and 0x80000000 ^
  // 0xc0000000 = 0x40000000.
  EXPECT_EQ(PrecomputedSampler__second(2, 0), 0xc0000000u);
  EXPECT_EQ(PrecomputedSampler__second(3, 0), 0x40000000u);
  EXPECT_EQ(PrecomputedSampler__reverse(1), 0x80000000u);
  EXPECT_EQ(PrecomputedSampler__reverse(0xf0), 0x0f000000u);
  EXPECT_EQ(PrecomputedSampler__value(PrecomputedSampler__reverse(1) ^ 0), 0.5f);
  // The largest input keeps its upper 24 bits, giving (2^24 - 1) / 2^24, which a float holds
  // without rounding up to 1.
  EXPECT_LT(PrecomputedSampler__value(0xffffffffu), 1.0f);
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), OneSamplePerPixelUsesEveryGridCellOnce) {
  Configured s(3, 1, 2, 3); // n = 64, an 8 x 8 grid
  EXPECT_EQ(s->setsPerClass, 64);
  PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
  for (int dim = 0; dim < 3; ++dim) {
    // Class 0 is unscrambled: the first coordinates are the radical
    // inverses of the 64 cells, each used once.
    EXPECT_EQ(sorted(s.column(0, true, dim)), radicalInverses(0, 64)) << "dimension " << dim;
    // The second coordinates: the second Sobol' dimension over the same
    // cells, at least 2^-23.
    std::vector<float> second;
    // The grid pairs cell r * 8 + col with index col * 8 + r of the second dimension, so all 64
    // indices still occur once. Only index 0 gives 0 and is raised to 2^-23.
    for (uint32_t q = 0; q < 64; ++q)
      second.push_back(std::max(PrecomputedSampler__value(PrecomputedSampler__second(q, 0)), 1.0f / 8388608.0f));
    EXPECT_EQ(sorted(s.column(2, true, dim, true)), sorted(second));
  }
  for (int i = 0; i < s.count(); ++i) {
    const PrecomputedSample& set = s.set(i);
    for (int d = 0; d < 3; ++d) {
      ASSERT_TRUE(all(set.samples2D[d].y >= vfloat(1.0f / 8388608.0f)));
      ASSERT_TRUE(all(set.samples2D[d].x < vfloat(1.0f)) && all(set.samples2D[d].y < vfloat(1.0f)));
      ASSERT_TRUE(all(set.samples2D[d].x == vfloat(set.samples2D[d].x[0]))) << "the same in every lane";
    }
    // Unlike the second 2D coordinates, 1D values have no lower floor, so 0 is allowed.
    for (int d = 0; d < 2; ++d)
      ASSERT_TRUE(all(set.samples1D[d] < vfloat(1.0f)) && all(set.samples1D[d] >= vfloat(0.0f)));
  }
  // The 1D values of class 0 are the unscrambled second Sobol' dimension.
  std::vector<float> sobol;
  for (uint32_t j = 0; j < 64; ++j) sobol.push_back(PrecomputedSampler__value(PrecomputedSampler__second(j, 0)));
  EXPECT_EQ(sorted(s.column(1, false, 1)), sorted(sobol));
  // Other classes are scrambled, and their shuffles differ.
  EXPECT_NE(s.column(0, true, 0, false, 1), s.column(0, true, 0, false, 0));
  EXPECT_NE(s.column(0, false, 0, false, 2), s.column(0, false, 0, false, 1));
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), ThreeSamplesPerPixelChooseAmongTheFirstCells) {
  // sqrt(192) truncates to 13, and 13 * 13 = 169 is too few, so the side becomes 14. All 196 cells
  // are filled, but the shuffle permutes only 0 .. 191, so the last four never reach a set.
  Configured s(1, 3, 1, 1); // n = 192, a 14 x 14 grid of which 192 cells are used
  PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
  EXPECT_EQ(sorted(s.column(0, true, 0)), radicalInverses(0, 192));
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), RegeneratesEvery64Frames) {
  Configured s(2, 1, 2, 2);
  PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
  const size_t bytes = size_t(s.count()) * sizeof(PrecomputedSample);
  std::vector<uint8_t> block0(bytes);
  std::memcpy(block0.data(), s->sets, bytes);
  // 65 mod 64 is not 0, so the call returns before it writes. Frame 64 then starts block 1, whose
  // sequence indices begin at 1 * 64.
  PrecomputedSampler__prepareSamples(s.sampler.get(), 65, 0);
  EXPECT_EQ(std::memcmp(block0.data(), s->sets, bytes), 0) << "frame 65 changes nothing";
  PrecomputedSampler__prepareSamples(s.sampler.get(), 64, 0);
  EXPECT_NE(std::memcmp(block0.data(), s->sets, bytes), 0);
  EXPECT_EQ(sorted(s.column(0, true, 1)), radicalInverses(64, 64)) << "block L = 1";
  // Going back to frame 0 must give identical bytes: each dimension seeds its own generator from
  // dimension, class, level and block, and nothing carries over from the earlier calls.
  PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
  EXPECT_EQ(std::memcmp(block0.data(), s->sets, bytes), 0) << "the sets depend only on their inputs";
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), FilterShapesOnlyThePixelDimension) {
  Owned<Filter> filter(Filter__new(0x2006)); // extent 2
  // Two samples per pixel make 128 sets. The second 2D dimension serves as the control, since the
  // filter applies to dimension 0 alone.
  Configured s(1, 2, 1, 2);
  s->filter = filter.get();
  PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
  const std::vector<float> px = s.column(0, true, 0), py = s.column(3, true, 0, true);
  // The filter's offsets are centred on 0 and 0.5 is added afterwards, so an extent of 2 turns
  // [-1, 1) into [-0.5, 1.5).
  EXPECT_GE(*std::min_element(px.begin(), px.end()), -0.5f);
  EXPECT_LT(*std::max_element(px.begin(), px.end()), 1.5f);
  EXPECT_LT(*std::min_element(px.begin(), px.end()), 0.0f) << "offsets reach outside the pixel";
  EXPECT_GE(*std::min_element(py.begin(), py.end()), -0.5f);
  EXPECT_EQ(sorted(s.column(0, true, 1)), radicalInverses(0, 128)) << "dimension 1 unfiltered";
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), ChainedSamplerIsPreparedWithTheNextLevel) {
  // With one class each, all scrambles are zero, so the level is the only input in which these
  // samplers can differ. It adds 3559 to the seeds of both the 1D and the 2D shuffles.
  Configured camera(1, 1, 2, 2), light(1, 1, 2, 2), alone(1, 1, 2, 2);
  camera->next = light.sampler.get();
  PrecomputedSampler__prepareSamples(camera.sampler.get(), 0, 0);
  PrecomputedSampler__prepareSamples(alone.sampler.get(), 0, 1);
  const size_t bytes = 64 * sizeof(PrecomputedSample);
  EXPECT_EQ(std::memcmp(light->sets, alone->sets, bytes), 0);
  EXPECT_NE(std::memcmp(light->sets, camera->sets, bytes), 0) << "the level changes the seeds";

  // This has to come before the end of the test: locals are destroyed in reverse order, so light
  // goes before camera, and camera's own reset would otherwise follow next into a freed sampler.
  PrecomputedSampler__reset(camera.sampler.get());
  EXPECT_EQ(camera->next, nullptr);
  for (PrecomputedSampler* p : {camera.sampler.get(), light.sampler.get()}) {
    EXPECT_EQ(p->sets, nullptr);
    EXPECT_EQ(p->classSeeds, nullptr);
    EXPECT_EQ(p->numDims1, 0);
    EXPECT_EQ(p->numDims2, 0);
    EXPECT_FALSE(p->ready);
  }
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), PerLaneSequencesDrawFourStretches) {
  Owned<Filter> filter(Filter__new(0x2002));
  Configured s(1, 1, 1, 1);
  // With this set, lane k of block L starts at (4 L + k) * n, so lane 3 of block 1 covers indices
  // 448 .. 511. It also switches the filter off, which is why one is installed here.
  s->variantScheme = true;
  s->filter = filter.get();
  PrecomputedSampler__prepareSamples(s.sampler.get(), 64, 0); // L = 1
  for (int lane = 0; lane < 4; ++lane) {
    std::vector<float> sobol;
    for (uint32_t j = 0; j < 64; ++j)
      sobol.push_back(PrecomputedSampler__value(PrecomputedSampler__second((4 + lane) * 64 + j, 0)));
    EXPECT_EQ(sorted(s.column(lane, false, 0)), sorted(sobol)) << "lane " << lane;
    EXPECT_EQ(sorted(s.column(lane, true, 0)), radicalInverses((4 + lane) * 64, 64)) << "unfiltered";
  }
}

// Lights that store where their samples came from.
vvec3f envSample(const Light*, const DifferentialGeometry&, Sample3f& wi, vfloat& dist, const vvec2f& s,
                 const vfloat& u, const vbool&) {
  wi.v = vvec3f(s.x, s.y, u);
  wi.pdf = vfloat(0.5f);
  dist = vfloat(7.0f);
  return vvec3f(vfloat(1.0f), vfloat(2.0f), vfloat(3.0f));
}
// Stores its inputs in the same layout as envSample, so both kinds of slot can be checked alike.
void firstStep(const Light*, Step1Sample& out, const vvec2f& s, vfloat& choice, const vbool&) {
  out.position = vvec3f(s.x, s.y, choice);
}

// Bit 8 of the type is what prepareLights branches on: set, it calls sample; clear, it calls
// sampleS1. A type with that bit gets no first step here.
Light* newLight(int32_t type) {
  Light* light = kernelNew<Light>();
  Light__Constructor(light, &Light__Destructor, type, nullptr, nullptr, nullptr, &envSample, nullptr, nullptr, nullptr,
                     nullptr, type & 8 ? nullptr : &firstStep, nullptr, nullptr);
  return light;
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), LightSlotsStoreTheirLightsSamples) {
  // Declared before the sampler, so the lights outlive it; the sampler frees its array of pointers
  // but not the lights.
  std::vector<std::unique_ptr<Owned<Light>>> lights;
  for (int i = 0; i < 20; ++i) lights.emplace_back(new Owned<Light>(newLight(i == 1 ? LIGHT_ENVIRONMENT : LIGHT_AREA)));
  Configured s(2, 1, 3, 3);
  std::vector<Light*> held;
  for (int i = 0; i < 20; ++i) held.push_back(lights[size_t(i)]->get());
  s.hold(held);
  s->numSampledLights = 2;
  // Slot l reads dimension l + 1, so a mix-up of slot and dimension numbers would show in the
  // stored samples.
  s->lightDim2[0] = 1, s->lightDim1[0] = 1;
  s->lightDim2[1] = 2, s->lightDim1[1] = 2;
  // Each slot owns ten consecutive lights and steps through them set by
  // set, the second class five lights ahead.
  const int n = 64, slots = 2, L = 1;
  PrecomputedSampler__prepareSamples(s.sampler.get(), 64, 0);
  for (int cls = 0; cls < 2; ++cls) {
    for (int c = 0; c < n; ++c) {
      const PrecomputedSample& set = s.set(cls * n + c);
      for (int l = 0; l < slots; ++l) {
        // For slot 1, class 1 and set 3 this is 10 + (64 + 5 + 3) mod 10 = 12. Slot 0 reaches the
        // environment light, number 1, at set 7 of class 0, since 71 mod 10 = 1.
        const int expected = 10 * l + (L * n + 5 * cls + c) % 10;
        ASSERT_EQ(set.lights[l], lights[size_t(expected)]->get()) << "slot " << l << " set " << c;
        const vvec2f& u2 = set.samples2D[s->lightDim2[l]];
        const vfloat& u1 = set.samples1D[s->lightDim1[l]];
        if (set.lights[l]->lightType & 8) {
          EXPECT_TRUE(all(set.lightSamples[l].wi.v.x == u2.x) && all(set.lightSamples[l].wi.v.z == u1));
          EXPECT_TRUE(all(set.lightSamples[l].distance == vfloat(7.0f)));
          EXPECT_TRUE(all(set.lightSamples[l].radiance.z == vfloat(3.0f)));
        } else {
          EXPECT_TRUE(all(set.lightSteps[l].position.y == u2.y) && all(set.lightSteps[l].position.z == u1));
        }
      }
    }
  }
}

// 100 lights over 12 slots: shares of 8 or 9 consecutive lights, together
// the whole list; every set samples one light of each share, and the sets
// of consecutive passes take a share's lights in turn, so that any run of
// a share's size of them samples each light of the share once. A vertex
// traces kTracedSlotsWithManyLights of the 12 slots, so each light's
// probability is that share of the slots over its share's size.
TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), ManyLightsShareTheSlotsAndTakeTurnsPassByPass) {
  constexpr int kLights = 100, kSlots = 12, kClasses = 3;
  std::vector<std::unique_ptr<Owned<Light>>> lights;
  std::vector<Light*> held;
  for (int i = 0; i < kLights; ++i) {
    lights.emplace_back(new Owned<Light>(newLight(LIGHT_AREA)));
    held.push_back(lights.back()->get());
  }
  Configured s(kClasses, 1, kSlots, kSlots);
  s.hold(held);
  s->numSampledLights = kSlots;
  for (int l = 0; l < kSlots; ++l) s->lightDim2[l] = s->lightDim1[l] = l;
  // The slot in which each light was first seen. It is kept across classes and frames, so a light
  // that moved to another slot in a later block would fail too.
  std::vector<int> shareOf(kLights, -1);
  float probabilities = 0;
  for (int i = 0; i < kLights; ++i) probabilities += PrecomputedSampler__selectionProbability(s.sampler.get(), i);
  // Relies on g_tracedSlotsWithManyLights still having its default when hold added the lights.
  EXPECT_EQ(s->numTracedSlots, kTracedSlotsWithManyLights);
  const float traced = float(s->numTracedSlots);
  // A light in a share of 8 has probability 2 / (12 * 8) = 1/48, one in a share of 9 has 1/54.
  // Each share therefore sums to 2/12, and the 12 shares to 2.
  EXPECT_NEAR(probabilities, traced, 1e-4f);
  for (int frame : {0, 64}) {
    PrecomputedSampler__prepareSamples(s.sampler.get(), frame, 0);
    for (int cls = 0; cls < kClasses; ++cls) {
      for (int l = 0; l < kSlots; ++l) {
        std::vector<int> seen;
        for (int c = 0; c < 64; ++c) {
          const Light* light = s.set(cls * 64 + c).lights[l];
          const int i = int(std::find(held.begin(), held.end(), light) - held.begin());
          // A pointer that is not among the lights gives the index kLights, which must be caught
          // before it indexes shareOf.
          ASSERT_LT(i, kLights);
          if (shareOf[size_t(i)] < 0) shareOf[size_t(i)] = l;
          ASSERT_EQ(shareOf[size_t(i)], l) << "light " << i << " in two slots";
          seen.push_back(i);
        }
        // Solves the probability for the share's size: 2 / (12 * 1/48) = 8. Adding 0.5 makes the
        // truncation round to nearest.
        const int size = int(
            traced / (kSlots * PrecomputedSampler__selectionProbability(s.sampler.get(), uint32_t(seen[0]))) + 0.5f);
        ASSERT_TRUE(size == 8 || size == 9) << size;
        // Slides a window as long as the share over the sets. After sorting, unique returns the
        // end only if no light occurs twice.
        for (int c = 0; c + size <= 64; ++c) {
          std::vector<int> run(seen.begin() + c, seen.begin() + c + size);
          std::sort(run.begin(), run.end());
          ASSERT_EQ(std::unique(run.begin(), run.end()), run.end()) << "slot " << l << " from set " << c;
        }
      }
    }
  }
  for (int i = 0; i < kLights; ++i) EXPECT_GE(shareOf[size_t(i)], 0) << "light " << i << " never sampled";
}

TEST_F(ZELVIN_ISA_SUITE(PrecomputedSampler), FewLightsKeepTheirSlots) {
  Owned<Light> a(newLight(LIGHT_AREA)), b(newLight(LIGHT_ENVIRONMENT));
  Configured s(1, 1, 2, 2);
  s.hold({a.get(), b.get()});
  s->numSampledLights = 2;
  // Slot 0 needs no entry, as the value-initialized sampler already has dimension 0 for it. With
  // no more than 12 lights the share size is 1, so slot l takes light l in each set.
  s->lightDim2[1] = 1, s->lightDim1[1] = 1;
  PrecomputedSampler__prepareSamples(s.sampler.get(), 0, 0);
  for (int c = 0; c < 64; ++c) {
    ASSERT_EQ(s.set(c).lights[0], a.get());
    ASSERT_EQ(s.set(c).lights[1], b.get());
  }
  EXPECT_EQ(s->sets[64].lights[0], nullptr) << "the spare set stays empty";
}

// A preparation whose scratch runs out of memory halfway gives back the
// blocks it had: in a child whose address space leaves room for two of
// the three 256 MiB scratch blocks, the mapped size falls back after the
// failure.
TEST(ZELVIN_ISA_SUITE(PrecomputedSamplerMemory), ScratchTakenBeforeAFailureIsGivenBack) {
  if (zelvin::kAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
  constexpr uint64_t kMiB = 1ull << 20;
  enum Outcome { kGivenBack = 0, kKept = 1, kNoFailure = 2 };
  // RLIMIT_AS holds for the whole process, so a child takes it and the later tests keep their
  // address space.
  const pid_t child = fork();
  if (child == 0) {
    // No classes: one set, but scratch for 64 x 2^20 sets per class.
    PrecomputedSampler sampler{};
    // Each scratch block holds 2^26 four-byte entries: n is 64 * 2^20, and the grid of side 8192
    // has just as many cells. Zero classes keep the set storage at one set, yet sets is not null,
    // so the scratch is still built.
    PrecomputedSampler__allocate(&sampler, 0, 1 << 20);
    const uint64_t before = zelvin::mappedBytes();
    // Measured after allocate, so the margin is for the scratch alone: two blocks take 512 MiB, a
    // third would need 768.
    const rlimit limit{before + 640 * kMiB, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    int outcome = kNoFailure;
    try {
      PrecomputedSampler__prepareSamples(&sampler, 0, 0);
    } catch (const std::bad_alloc&) {
      // The threshold is a quarter of one block, so even a single block left mapped counts as
      // kept, while small growth of the heap does not.
      outcome = zelvin::mappedBytes() < before + 64 * kMiB ? kGivenBack : kKept;
    }
    // _exit skips the exit handlers and stream flushing inherited from the parent, and the status
    // carries the result, since a failed expectation in the child would not reach the parent.
    _exit(outcome);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died";
  EXPECT_EQ(WEXITSTATUS(status), kGivenBack) << (WEXITSTATUS(status) == kKept ? "blocks kept" : "nothing failed");
}

} // namespace
ZELVIN_KERNEL_END
