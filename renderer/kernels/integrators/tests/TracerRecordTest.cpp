// The path tracers' records, sampler set-up and tile lanes, and the tile
// and sampler rules each tracer keeps, in each build.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/filters/Filter.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameBuffer.h"
#include "core/random/RandomGenerator.h"
#include "core/scene/Scene.h"
#include "integrators/CameraRays.h"
#include "integrators/LightSampling.h"
#include "integrators/SamplerLayout.h"
#include "integrators/TileLanes.h"
#include "integrators/TracerCommon.h"
#include "integrators/tests/ElementTracerTesting.h"
#include "lights/Light.h"
#include "integrators/tests/HugeRequests.h"

ZELVIN_KERNEL_BEGIN
namespace {

struct Tracers {
  MisPathTracer* mis;
  PathTracer* pt;
};

Tracers makeTracers(int depth, int spp) {
  const float minContribution = 0.01f, epsilon = 1e-4f, crop[2] = {0, 0};
  const int filter = 0x2002;
  const bool yes = true, no = false;
  Tracers t;
  t.mis = static_cast<MisPathTracer*>(ZELVIN_KERNEL_BUILD_NAME(MisPathTracer__new)(
      &depth, &minContribution, &epsilon, &spp, &filter, &no, &yes, &no, nullptr, nullptr, nullptr, crop, crop));
  t.pt = static_cast<PathTracer*>(ZELVIN_KERNEL_BUILD_NAME(PathTracer__new)(
      &depth, &minContribution, &epsilon, &spp, &filter, &no, nullptr, nullptr, nullptr, crop, crop));
  RefCount__IncRef(t.mis);
  RefCount__IncRef(t.pt);
  return t;
}

void release(Tracers& t) {
  RefCount__DecRef(t.mis);
  RefCount__DecRef(t.pt);
}

TEST(ZELVIN_ISA_SUITE(PathTracerRecords), DepthIsClampedFromAboveOnly) {
  const struct {
    int depth, mis, pt;
  } cases[] = {{100, 37, 38}, {39, 37, 38}, {38, 37, 38}, {37, 37, 37}, {0, 0, 0}, {-5, -5, -5}};
  for (const auto& c : cases) {
    Tracers t = makeTracers(c.depth, 1);
    EXPECT_EQ(t.mis->common.maxDepth, c.mis) << c.depth;
    EXPECT_EQ(t.pt->common.maxDepth, c.pt) << c.depth;
    EXPECT_FALSE(t.mis->common.sampler.ready);
    EXPECT_EQ(t.mis->common.base.iteration, 0);
    release(t);
  }
}

TEST(ZELVIN_ISA_SUITE(PathTracerRecords), UpdateKeepsTheFilterMadeAtCreation) {
  Tracers t = makeTracers(5, 1);
  Filter* filter = t.mis->common.filter;
  const int other = 0x2005;
  const bool yes = true;
  const float lo[2] = {2, 2}, hi[2] = {5, 5};
  ZELVIN_KERNEL_BUILD_NAME(MisPathTracer__update)(t.mis, &other, &yes, &yes, &yes, nullptr, nullptr, lo, hi);
  EXPECT_EQ(t.mis->common.filter, filter);
  EXPECT_TRUE(t.mis->common.base.groundActive);
  EXPECT_TRUE(t.mis->common.base.groundReflectsEnvironment);
  EXPECT_EQ(t.mis->common.base.cropMax.x, 5.0f);
  ZELVIN_KERNEL_BUILD_NAME(PathTracer__update)(t.pt, &other, &yes, nullptr, nullptr, lo, hi);
  EXPECT_TRUE(t.pt->common.base.groundActive);
  EXPECT_FALSE(t.pt->common.base.groundReflectsEnvironment);
  release(t);
}

TEST(ZELVIN_ISA_SUITE(PathTracerRecords), PathTracerPauseTogglesAndFinishResumes) {
  Tracers t = makeTracers(5, 1);
  Renderer* base = &t.pt->common.base;
  base->pauseResume(base);
  EXPECT_EQ(t.pt->pauseRequests, 1);
  base->pauseResume(base);
  EXPECT_EQ(t.pt->pauseRequests, 0);
  base->pauseResume(base);
  base->finish(base);
  EXPECT_EQ(t.pt->pauseRequests, 0);
  EXPECT_EQ(t.pt->finishRequests, 1);
  base->finish(base);
  EXPECT_EQ(t.pt->finishRequests, 2);
  release(t);
}

// Sample counts whose sets cannot be had: the path tracer's 64 classes
// ask for more than the address space, the MIS tracer's sizes overflow.
// The pass writes nothing, traces nothing and still counts.
TEST(ZELVIN_ISA_SUITE(PathTracerRecords), APassWithoutSamplerStorageRendersNothing) {
  Tracers t = makeTracers(3, 1 << 24);
  Tracers overflowing = makeTracers(3, 1 << 25);
  testing_frame::Owned<Scene> scene(testing_frame::newFlatScene({}));
  testing_frame::Owned<Camera> camera(testing_element::newCamera());
  std::vector<TracerCommon*> tracers{&overflowing.mis->common};
#if !defined(__SANITIZE_ADDRESS__) // which aborts on the oversized request
  if (hugeRequestsAreRefused()) tracers.push_back(&t.pt->common);
#endif
  for (TracerCommon* common : tracers) {
    testing_frame::Owned<SwapChain> chain(testing_element::newFloatChain(8, 8));
    Renderer* base = &common->base;
    EXPECT_EQ(base->renderFrame(base, camera.get(), scene.get(), nullptr, chain.get(), 0), 0u);
    EXPECT_EQ(SwapChain__get_accu(chain.get())->sums[9].weight, 0.0f);
    EXPECT_FALSE(common->sampler.ready);
    EXPECT_EQ(common->sampler.sets, nullptr);
    EXPECT_EQ(base->iteration, 1);
  }
  release(t);
  release(overflowing);
}

// A scene record holding n bare lights.
struct LightScene {
  Scene scene{};
  std::vector<Light> lights;
  std::vector<Light*> pointers;
  explicit LightScene(uint32_t n) : lights(n), pointers(n) {
    for (uint32_t i = 0; i < n; ++i) {
      lights[i] = Light{};
      lights[i].selectionProbability = 1.0f;
      pointers[i] = &lights[i];
    }
    scene.lights = pointers.data();
    scene.numLights = n;
  }
};

TEST(ZELVIN_ISA_SUITE(PathTracerSampler), DimensionsLightsAndSets) {
  const struct {
    uint32_t lights;
    uint32_t sampled;
    float probability;
  } cases[] = {{0, 0, 1.0f}, {3, 3, 1.0f}, {20, 12, 0.5f}};
  // With more lights than slots a vertex traces kTracedSlotsWithManyLights
  // of the 12, picked by one more 1D dimension after the slots'.
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  const int32_t pick = kTracedSlotsWithManyLights < uint32_t(kSamplerLightSlots) ? 1 : 0;
  for (const auto& c : cases) {
    Tracers t = makeTracers(10, 2);
    LightScene scene(c.lights);
    TracerCommon__initSampler(&t.mis->common, &scene.scene, kMisClasses, t.mis->common.maxDepth + 1);
    const PrecomputedSampler& s = t.mis->common.sampler;
    EXPECT_TRUE(s.ready);
    EXPECT_EQ(s.numSampledLights, c.sampled);
    EXPECT_EQ(s.numLights, c.lights);
    const int32_t picks = c.lights > 12 ? pick : 0;
    EXPECT_EQ(t.mis->common.firstBounceDim1, int32_t(1 + c.sampled) + picks);
    EXPECT_EQ(t.mis->common.firstBounceDim2, int32_t(2 + c.sampled));
    EXPECT_EQ(s.numDims1, int32_t(1 + c.sampled + 11) + picks);
    EXPECT_EQ(s.numDims2, int32_t(2 + c.sampled + 11));
    EXPECT_EQ(s.numClasses * s.setsPerClass + 1, 385);
    for (uint32_t i = 0; i < c.sampled; ++i) EXPECT_EQ(s.lightDim2[i], int32_t(2 + i));
    // Past 12 lights each slot owns a share of the list: 20 lights make
    // shares of one light (0, 5, 10 and 15) and of two.
    for (uint32_t i = 0; i < c.lights; ++i) {
      const float chosen = c.lights > 12 ? traced * (i % 5 == 0 ? 1.0f : 0.5f) : c.probability;
      EXPECT_FLOAT_EQ(scene.lights[i].selectionProbability, chosen) << i;
    }
    release(t);
  }
}

TEST(ZELVIN_ISA_SUITE(PathTracerSampler), ClassSeedsKeepTwoOfFourDraws) {
  Tracers t = makeTracers(4, 2);
  LightScene scene(0);
  TracerCommon__initSampler(&t.pt->common, &scene.scene, kPathClasses, t.pt->common.maxDepth);
  const PrecomputedSampler& s = t.pt->common.sampler;
  EXPECT_EQ(s.numClasses * s.setsPerClass + 1, 8193);
  EXPECT_EQ(s.numDims1, 1 + 4);
  RandomGenerator rng;
  rng.seed(5741);
  EXPECT_EQ(s.classSeeds[0][0], 0);
  EXPECT_EQ(s.classSeeds[0][1], 0);
  for (int c = 1; c <= kPathClasses; ++c) {
    const int32_t a = int32_t(rng.draw()), b = int32_t(rng.draw());
    rng.draw(), rng.draw();
    ASSERT_EQ(s.classSeeds[c][0], a) << c;
    ASSERT_EQ(s.classSeeds[c][1], b) << c;
  }
  release(t);
}

TEST(ZELVIN_ISA_SUITE(PathTracerSampler), EveryLightIsChosen) {
  Tracers t = makeTracers(4, 1);
  LightScene scene(2000);
  TracerCommon__initSampler(&t.pt->common, &scene.scene, kPathClasses, t.pt->common.maxDepth);
  const PrecomputedSampler& s = t.pt->common.sampler;
  ASSERT_EQ(s.numLights, 2000u);
  EXPECT_EQ(s.lights[1999], &scene.lights[1999]);
  // Slot 0 owns lights 0 to 165, slot 11 lights 1833 to 1999; a vertex
  // traces kTracedSlotsWithManyLights of the 12 slots.
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  EXPECT_FLOAT_EQ(scene.lights[0].selectionProbability, traced / 166.0f);
  EXPECT_FLOAT_EQ(scene.lights[1999].selectionProbability, traced / 167.0f);
  release(t);
}

TEST(ZELVIN_ISA_SUITE(TileOrder), EveryPixelOnceInBothOrders) {
  std::set<std::pair<int, int>> mis, pt;
  for (int g = 0; g < 16; ++g)
    for (int l = 0; l < 4; ++l) {
      mis.insert({kMisTileGroups[g].x[l], kMisTileGroups[g].y[l]});
      pt.insert({pathTileGroup(g).x[l], pathTileGroup(g).y[l]});
    }
  EXPECT_EQ(mis.size(), 64u);
  EXPECT_EQ(pt.size(), 64u);
  EXPECT_EQ(kMisTileGroups[13].sampleClass, 2);
  const TileGroup g9 = pathTileGroup(9); // group 1 shifted down by 4
  EXPECT_EQ(g9.x[1], 3);
  EXPECT_EQ(g9.y[2], 6);
}

TEST(ZELVIN_ISA_SUITE(TileOrder), PathTileSeeds) {
  EXPECT_EQ(tileSeed(0, 0, 0), 1);
  EXPECT_EQ(tileSeed(1, 0, 0), 917);
  EXPECT_EQ(tileSeed(0, 1, 1), 81551 + 3433);
  EXPECT_EQ(tileSeed(0, 0, 1), 3433);
}

// Group lanes over a frame buffer of width x height.
struct LaneStage {
  FrameBuffer fb{};
  TracerCommon common{};
  TileArgs args{};
  LaneStage(uint32_t width, uint32_t height, int serverID, int serverCount) {
    fb.width = width, fb.height = height;
    args.renderer = &common.base;
    args.rules = pathTracerTileRules(true);
    args.frameBuffer = &fb;
    args.servers = ServerRows{serverID, serverCount};
  }
  // Rendered (x, y) -> row, over one tile at (x0, y0) in the MIS order.
  std::vector<std::array<int, 3>> lanes(uint32_t x0, uint32_t y0) {
    std::vector<std::array<int, 3>> out;
    for (const TileGroup& g : kMisTileGroups) {
      const GroupLanes l = groupLanes(args, g, x0, y0);
      for (int i = 0; i < 4; ++i)
        if ((movemask(l.active) >> i) & 1) out.push_back({l.x[i], l.y[i], l.row[i]});
    }
    return out;
  }
};

TEST(ZELVIN_ISA_SUITE(TileLanes), EdgesBandsAndCrop) {
  {
    LaneStage s(9, 6, 0, 1); // the second tile column holds one pixel column
    EXPECT_EQ(s.lanes(8, 0).size(), 6u);
    EXPECT_EQ(s.lanes(0, 0).size(), 48u);
  }
  {
    LaneStage s(8, 16, 1, 2); // rows 4-7 and 12-15 to rows 0-3 and 4-7
    for (const auto& l : s.lanes(0, 0)) EXPECT_EQ(l[2], l[1] - 4);
    for (const auto& l : s.lanes(0, 8)) EXPECT_EQ(l[2], l[1] - 8);
    EXPECT_EQ(s.lanes(0, 0).size() + s.lanes(0, 8).size(), 64u);
  }
  {
    LaneStage s(8, 8, 0, 1);
    s.common.base.cropMin = vec2f(2, 2);
    s.common.base.cropMax = vec2f(5, 5);
    const auto lanes = s.lanes(0, 0);
    EXPECT_EQ(lanes.size(), 16u); // both bounds inclusive
    for (const auto& l : lanes) EXPECT_TRUE(l[0] >= 2 && l[0] <= 5 && l[1] >= 2 && l[1] <= 5);
    s.common.base.cropMin = vec2f(NAN, 0);
    EXPECT_TRUE(s.lanes(0, 0).empty());
  }
}

TEST(ZELVIN_ISA_SUITE(TileLanes), SampleCountsAboveIterationWait) {
  LaneStage s(8, 8, 0, 1);
  SPPCounter counter{};
  std::vector<int32_t> counts(64, 3);
  counts[9] = 4; // pixel (1, 1)
  counter.width = counter.height = 8;
  counter.counts = counts.data();
  s.args.counter = &counter;
  s.common.base.iteration = 3;
  EXPECT_EQ(s.lanes(0, 0).size(), 63u);
  EXPECT_EQ(counts[9], 4);
  EXPECT_EQ(counts[0], 4);
}

// Each tracer family keeps its own lane rules: a NaN crop bound hides all
// or nothing (the other bounds still crop: 6 x 6 pixels); a group straddling two bands traces the other band's lanes
// only for the path tracers.
TEST(ZELVIN_ISA_SUITE(TileLanes), EachTracerKeepsItsCropAndBandRules) {
  const struct {
    TileRules rules;
    size_t lanesUnderNaNCrop;
    int tracedOfStraddlingGroup;
  } cases[] = {{pathTracerTileRules(false), 0, 0xf}, {fastElementTileRules(false), 36, 0x1}};
  for (const auto& c : cases) {
    LaneStage s(8, 8, 0, 1);
    s.args.rules = c.rules;
    s.common.base.cropMin = vec2f(NAN, 0);
    s.common.base.cropMax = vec2f(5, 5);
    EXPECT_EQ(s.lanes(0, 0).size(), c.lanesUnderNaNCrop);
    LaneStage bands(8, 8, 0, 2);
    bands.args.rules = c.rules;
    const GroupLanes l = groupLanes(bands.args, kMisTileGroups[10], 0, 0); // rows 3, 4, 4, 6
    EXPECT_EQ(movemask(l.active), 0x1);
    EXPECT_EQ(movemask(l.traced), c.tracedOfStraddlingGroup);
  }
}

// The element tracer's quads cover the tile once, row by row.
TEST(ZELVIN_ISA_SUITE(TileOrder), QuadsCoverTheTileOnce) {
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < 8; y += 2)
    for (int x = 0; x < 8; x += 2) {
      const TileGroup q = quadTileGroup(x, y);
      for (int l = 0; l < 4; ++l) pixels.insert({q.x[l], q.y[l]});
      EXPECT_EQ(q.x[1], x + 1);
      EXPECT_EQ(q.y[2], y + 1);
    }
  EXPECT_EQ(pixels.size(), 64u);
}

// A viewport of zero width claims the pixels on its edge only under the
// path tracers' rule.
TEST(ZELVIN_ISA_SUITE(CameraViews), ZeroWidthViewportsClaimTheirEdgeOnlyForThePathTracers) {
  MultiCamera multi{};
  multi.count = 2;
  multi.sizes[0] = vec2f(8, 8);
  multi.positions[1] = vec2f(4, 0);
  multi.sizes[1] = vec2f(0, 8);
  const vec2f rcpSizes[2] = {vec2f(0.125f, 0.125f), vec2f(0.5f, 0.25f)};
  const vint xs(3, 4, 5, 4), ys(0, 0, 0, 7);
  for (const bool claims : {true, false}) {
    const QuadViews v = multiView(&multi, rcpSizes, xs, ys, vbool(true), claims);
    EXPECT_EQ(movemask(v.camera == vint(1)), claims ? 0xa : 0x0);
    EXPECT_EQ(v.rcpSize.x[1], claims ? 0.5f : 0.125f);
    EXPECT_EQ(v.pixel.y[3], 7.0f);
  }
}

// The fast path tracer's and element tracer's layout: offsets kept, the
// spare seed pair left 0, probability (up to 12 lights) as a quotient; the
// path tracers' the other way round. Both choose every light; past 12
// lights by the shares of the slots (light 1029 in slot 11's 944 to 1029).
TEST(ZELVIN_ISA_SUITE(SamplerLayout), EachTracerKeepsItsLayoutRules) {
  LightScene scene(1030);
  LightScene seven(7);
  // With more lights than slots a vertex traces kTracedSlotsWithManyLights
  // of the 12, picked by one more 1D dimension after the slots'.
  const float traced = float(kTracedSlotsWithManyLights) / float(kSamplerLightSlots);
  const int32_t pick = kTracedSlotsWithManyLights < uint32_t(kSamplerLightSlots) ? 1 : 0;
  for (const bool path : {true, false}) {
    const SamplerRules rules = path ? kPathTracerSamplerRules : kFastElementSamplerRules;
    PrecomputedSampler s{};
    int32_t dim2 = 0, dim1 = 0;
    scene.lights[1029].selectionProbability = 1.0f;
    ASSERT_TRUE(layoutSampler(s, SamplerLayout{3, 1, 2, nullptr, rules}, &scene.scene, dim2, dim1));
    EXPECT_FLOAT_EQ(scene.lights[1029].selectionProbability, traced / 86.0f);
    EXPECT_EQ(s.classSeeds[3][0] != 0, path);
    EXPECT_EQ(s.classOffsets[1][0] != 0.0f, !path);
    EXPECT_EQ(dim2, 2 + 12);
    EXPECT_EQ(s.numDims1, 1 + 12 + pick + 2);
    ASSERT_TRUE(layoutSampler(s, SamplerLayout{3, 1, 2, nullptr, rules}, &seven.scene, dim2, dim1));
    const volatile float slots = 7.0f, lights = 7.0f;
    EXPECT_EQ(seven.lights[0].selectionProbability, path ? slots * (1.0f / lights) : slots / lights);
    PrecomputedSampler__reset(&s);
  }
}

// The slots a vertex traces: with 12 lights or fewer every slot, in order;
// with more, kTracedSlotsWithManyLights of them, and over the sets of a
// block (their slot-choice values spread over [0, 1)) every slot about
// equally often, wherever the vertex lies.
TEST(ZELVIN_ISA_SUITE(TracedSlots), AllUpTo12LightsAFewEquallyOftenPast) {
  const struct {
    const char* name;
    uint32_t lights;
  } cases[] = {{"seven lights", 7}, {"twelve lights", 12}, {"a hundred lights", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LightScene scene(c.lights);
    PrecomputedSampler s{};
    int32_t dim2 = 0, dim1 = 0;
    ASSERT_TRUE(layoutSampler(s, SamplerLayout{1, 1, 2, nullptr, kPathTracerSamplerRules}, &scene.scene, dim2, dim1));
    const bool few = c.lights <= uint32_t(kSamplerLightSlots);
    const uint32_t perVertex = few ? c.lights : kTracedSlotsWithManyLights;
    for (const float x : {0.25f, -3.5f, 17.0f}) {
      const vvec3f vertex(vfloat(x), vfloat(0.5f * x), vfloat(1.0f));
      std::vector<int> times(kSamplerLightSlots, 0);
      for (int set = 0; set < 64; ++set) {
        PrecomputedSample& sample = s.sets[set];
        if (!few) sample.samples1D[s.slotChoiceDim1] = vfloat((float(set) + 0.5f) / 64.0f);
        std::vector<uint32_t> traced;
        foreachTracedSlot(s, sample, vertex, vbool(true), [&](uint32_t slot) { traced.push_back(slot); });
        ASSERT_EQ(traced.size(), perVertex) << "set " << set;
        for (uint32_t i = 0; i < traced.size(); ++i) {
          if (few) {
            EXPECT_EQ(traced[i], i);
          }
          ++times[traced[i]];
        }
      }
      // 64 values over 12 slots: 5 or 6 each (64 each with every slot traced).
      for (uint32_t slot = 0; slot < s.numSampledLights; ++slot) {
        const int least = few ? 64 : int(5 * perVertex), most = few ? 64 : int(6 * perVertex);
        EXPECT_GE(times[slot], least) << "slot " << slot << " at x " << x;
        EXPECT_LE(times[slot], most) << "slot " << slot << " at x " << x;
      }
    }
    PrecomputedSampler__reset(&s);
  }
}

} // namespace
ZELVIN_KERNEL_END
