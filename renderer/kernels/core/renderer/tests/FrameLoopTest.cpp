/*
 * Runs the renderer's frame loops, the sample-count query and frame accumulation on tiny swap
 * chains, with numbers small enough to check by hand. A fake renderer kind logs the accumulate
 * value of each pass and advances the iteration counter, and the loop tests compare that log and
 * the final counter with the arguments they passed. For multi-camera frames the starting counter
 * is taken from the swap chain's sample counts, so that test writes the counts directly. A finish
 * request is a flag shared by the whole program, so it outlives a frame and a test. The
 * accumulation tests fill the pixel sums themselves, then read back both the sums and the mapped
 * image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/Renderer.h"
#include "core/renderer/RendererExports.h"
#include "core/renderer/tests/HostCallbacks.h"
#include "core/renderer/tests/KernelTestSupport.h"
#include "core/tonemap/ToneMapper.h"
#include "core/tonemap/ToneMapperExports.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::Owned;

// A renderer kind that records each pass's accumulate value and keeps the
// frame loop's contract (+1 per pass); like the integrators it restarts
// its counter on accumulate 0 unless told not to.
struct RecordingRenderer {
  // Must stay the first member, because recorderOf casts the Renderer pointer passed to the slots
  // straight to the whole struct.
  Renderer base;
  std::vector<int>* passes;
  bool restarts;
  // newRecorder does not set these two or finishInPass, so the tests rely on kernelNew handing
  // them out as zero.
  int pauses, finishes;
  int finishInPass; // 1-based pass during which the host asks to finish; 0 never
};

RecordingRenderer* recorderOf(Renderer* r) { return reinterpret_cast<RecordingRenderer*>(r); }

uint32_t recordPass(Renderer* r, int32_t accumulate) {
  RecordingRenderer* self = recorderOf(r);
  self->passes->push_back(accumulate);
  // The log already holds this pass, which makes its size the 1-based pass number. The request is
  // raised while the pass is still running, so the pass is completed and counted before the loop
  // can react.
  if (int(self->passes->size()) == self->finishInPass) Renderer__finish(r);
  // The restart has to come before the increment: a counter of 5 goes to 0 and then to 1, so the
  // restarting pass itself is counted.
  if (self->restarts && accumulate == 0) r->iteration = 0;
  r->iteration += 1;
  return 0;
}
uint32_t recordFrame(Renderer* r, Camera*, Scene*, ToneMapper*, SwapChain*, int32_t accumulate) {
  return recordPass(r, accumulate);
}
uint32_t recordFrameMulti(Renderer* r, MultiCamera*, Scene*, ToneMapper*, SwapChain* chain, int32_t accumulate) {
  // Before its first pass an unaccumulated multi-camera frame has every count at 0.
  if (recorderOf(r)->passes->empty()) {
    const SPPCounter* spp = SwapChain__get_sppcounter(chain);
    if (accumulate == 0) {
      EXPECT_EQ(spp->counts[0] + spp->counts[1] + spp->counts[2], 0);
    }
  }
  return recordPass(r, accumulate);
}
void recordPause(Renderer* r) { recorderOf(r)->pauses += 1; }
void recordFinish(Renderer* r) { recorderOf(r)->finishes += 1; }

RecordingRenderer* newRecorder(std::vector<int>* passes, bool restarts, bool withGateSlots) {
  RecordingRenderer* r = kernelNew<RecordingRenderer>();
  // Without its own slots the kind's pause and finish go to the host's functions, which is how a
  // finish raised inside a pass gets to the flag that ends the loop.
  Renderer__Constructor(&r->base, &Renderer__Destructor, &recordFrame, &recordFrameMulti,
                        withGateSlots ? &recordPause : nullptr, withGateSlots ? &recordFinish : nullptr);
  r->passes = passes;
  r->restarts = restarts;
  return r;
}

struct PassCase {
  const char* name;
  // counter is what the renderer holds before the call; first and last are handed to the loop,
  // which runs until the counter reaches last.
  int counter, first, accumulate, last;
  bool restarts;
  std::vector<int> passes; // accumulate value of each pass
  int counterAfter;
};

// Continuing from first 2 towards 5 drops the old counter 9 and needs passes ending at 3, 4 and 5.
// With first 0 and accumulation on, the counter 7 is kept; it is already past 3, yet one pass
// still runs and leaves 8. The last case switches off the recorder's own restart, so ending at 3
// after holding 6 shows that the loop itself zeroes the counter.
const PassCase kPassCases[] = {
    {"one_pass", 5, 0, 0, 1, true, {0}, 1},
    {"restart_then_accumulate", 5, 0, 0, 4, true, {0, 1, 1, 1}, 4},
    {"continue_from_first", 9, 2, 1, 5, true, {1, 1, 1}, 5},
    {"at_least_one_pass", 7, 0, 1, 3, true, {1}, 8},
    {"first_without_accumulation_restarts", 0, 3, 0, 5, true, {0, 1, 1, 1, 1}, 5},
    {"debug_kind_counts_from_zero", 6, 0, 0, 3, false, {0, 1, 1}, 3},
};

class ZELVIN_ISA_SUITE(FrameLoop) : public ::testing::Test {
protected:
  ForceThisBuild build;
  std::vector<int> passes;
};

TEST_F(ZELVIN_ISA_SUITE(FrameLoop), PassesUntilTheTargetIteration) {
  for (const PassCase& c : kPassCases) {
    SCOPED_TRACE(c.name);
    passes.clear();
    Owned<Renderer> r(newRecorder(&passes, c.restarts, false));
    r->iteration = c.counter;
    // The recorder ignores its camera, scene, tone mapper and swap chain, so null will do for all
    // four.
    Renderer__renderFrame(r.get(), nullptr, nullptr, nullptr, nullptr, c.accumulate, c.first, c.last);
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(Renderer__GetIterationNumber(r.get()), c.counterAfter);
  }
}

TEST_F(ZELVIN_ISA_SUITE(FrameLoop), AFinishEndsTheLoopAfterItsPassAndTheNextCallStartsAfresh) {
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-camera" : "camera");
    Owned<SwapChain> chain(SwapChainRGB8__new(1, 1, 1, nullptr));
    const auto render = [&](Renderer* r, int last) {
      if (multi) Renderer__renderFrameMulti(r, nullptr, nullptr, nullptr, chain.get(), 0, 0, last);
      else Renderer__renderFrame(r, nullptr, nullptr, nullptr, chain.get(), 0, 0, last);
    };
    passes.clear();
    Owned<RecordingRenderer> r(newRecorder(&passes, true, false));
    // Asks to finish during pass 2 of the 6 wanted, so passes 0 and 1 of the log are all that
    // remain.
    r->finishInPass = 2;
    render(&r->base, 6);
    EXPECT_EQ(passes, (std::vector<int>{0, 1}));
    // The request is still set once the loop has ended. The next call must clear it on entry, or
    // it would stop after a single pass instead of running three.
    EXPECT_TRUE(RenderCheckFinish());

    // A request left from before (or between frames) does not cut the next frame.
    passes.clear();
    r->finishInPass = 0;
    render(&r->base, 3);
    EXPECT_EQ(passes, (std::vector<int>{0, 1, 1}));
  }
}

TEST_F(ZELVIN_ISA_SUITE(FrameLoop), MultiCameraCounterComesFromTheSampleCounts) {
  Owned<SwapChain> chain(SwapChainRGB8__new(3, 2, 1, nullptr));
  int32_t* counts = SwapChain__get_sppcounter(chain.get())->counts;
  // Stored row by row for a frame 3 wide: 4 6 5 above 7 3 8. The smallest count of the window in
  // use becomes the starting counter.
  const int32_t initial[6] = {4, 6, 5, 7, 3, 8};
  struct Case {
    const char* name;
    vec2f cropMin, cropMax;
    int accumulate, last;
    int counterBefore; // what the first pass sees
  };
  // A crop of zeros stands for the whole frame. Otherwise the edges are cut to whole pixels with
  // the end exclusive: 0.5 to 2.9 covers columns 0 and 1, and row -2 is raised to 0, leaving
  // counts 4 and 6 and a counter of 4. The clamped window keeps 3 and 8 of the lower row, hence 3.
  const Case cases[] = {
      {"whole_frame", vec2f(0, 0), vec2f(0, 0), 1, 0, 3},
      {"crop_window", vec2f(0.5f, -2), vec2f(2.9f, 1), 1, 0, 4}, // columns 0 and 1 of row 0
      {"crop_clamped_to_frame", vec2f(1, 1), vec2f(99, 99), 1, 0, 3},
      {"reset_without_accumulation", vec2f(0, 0), vec2f(0, 0), 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::copy(initial, initial + 6, counts);
    passes.clear();
    // The recorder's own restart is off, so the counter checked below comes from the loop alone.
    Owned<Renderer> r(newRecorder(&passes, false, false));
    r->cropMin = c.cropMin;
    r->cropMax = c.cropMax;
    // Neither this stale counter nor the first argument of 7 may show in the result, since the
    // sample counts take their place.
    r->iteration = 50;
    Renderer__renderFrameMulti(r.get(), nullptr, nullptr, nullptr, chain.get(), c.accumulate, 7, c.last);
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes[0], c.accumulate);
    // One pass runs even when last is already reached: the whole frame starts at 3 and ends at 4
    // with last 0. The reset case starts at 0 and runs two passes to reach 2.
    EXPECT_EQ(r->iteration, std::max(c.counterBefore + 1, c.last));
    // The recorder never writes counts, so the 8 stored here can only have been cleared by the
    // loop. The last pixel is checked because recordFrameMulti looks at the first three alone.
    if (c.accumulate == 0) {
      EXPECT_EQ(counts[5], 0);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(FrameLoop), MinimumSamplesOverAWindow) {
  Owned<SwapChain> chain(SwapChainRGB8__new(3, 2, 1, nullptr));
  int32_t* counts = SwapChain__get_sppcounter(chain.get())->counts;
  const int32_t values[6] = {4, -1, 5, 7, 3, 8}; // -1 is the largest unsigned count
  std::copy(values, values + 6, counts);
  // The window is given as start column, start row, then exclusive end column and row. A signed
  // comparison would pick the -1 here instead of 3.
  EXPECT_EQ(GetMinimumSPP(nullptr, chain.get(), 0, 0, 3, 2), 3u);
  EXPECT_EQ(GetMinimumSPP(nullptr, chain.get(), 1, 0, 2, 1), 0xffffffffu);
  EXPECT_EQ(GetMinimumSPP(nullptr, chain.get(), 2, 1, 2, 1), 8u) << "empty window: the start pixel";
  EXPECT_EQ(GetMinimumSPP(nullptr, chain.get(), 3, 0, 5, 2), 0u) << "starts outside the frame";
  EXPECT_EQ(GetMinimumSPP(nullptr, chain.get(), 0, 1, 9, 9), 3u) << "end clamped to the frame";
}

TEST_F(ZELVIN_ISA_SUITE(FrameLoop), PauseAndFinishReachTheKindsSlots) {
  Owned<RecordingRenderer> with(newRecorder(&passes, true, true));
  Owned<RecordingRenderer> without(newRecorder(&passes, true, false));
  // Clears a request that an earlier test in the same program may have left set; the first check
  // below would fail on it.
  RenderSyncInit();
  Renderer__pauseResume(with.get());
  Renderer__pauseResume(with.get());
  Renderer__finish(with.get());
  EXPECT_FALSE(RenderCheckFinish()) << "the kind's own slot decides";
  Renderer__pauseResume(without.get());
  Renderer__finish(without.get());
  EXPECT_TRUE(RenderCheckFinish()) << "without a slot the frame loop is asked to stop";
  EXPECT_EQ(with->pauses, 2);
  EXPECT_EQ(with->finishes, 1);
  // A newly built renderer has no ground material and a zero crop, which the multi-camera loop
  // reads as the whole frame.
  EXPECT_EQ(Renderer_getGroundMaterial(with.get()), nullptr);
  EXPECT_EQ(with->base.cropMax.x, 0.0f);
}

// Frame accumulation of a 2 x 1 source into a 2 x 1 destination.
class ZELVIN_ISA_SUITE(AccumulateFrame) : public ::testing::Test {
protected:
  ForceThisBuild build;
  Owned<SwapChain> a{SwapChainRGBFloat32__new(2, 1, 1, nullptr)};
  Owned<SwapChain> b{SwapChainRGBFloat32__new(2, 1, 1, nullptr)};
  // This and off are declared before identity because members are initialised in declaration order
  // and its initialiser passes their addresses.
  const float one = 1.0f;
  const bool off = false;
  Owned<ToneMapper> identity{DefaultToneMapper__new(&one, &off)};

  void SetUp() override {
    a->accu->sums[0] = AccuPixel{1, 1, 1, 1};
    // A sum of (2, 4, 6) over weight 2, so the mean is (1, 2, 3); the alpha sum of 1 likewise
    // gives a mean of 0.5.
    b->accu->sums[0] = AccuPixel{2, 4, 6, 2};
    b->accu->alphaSums[0] = 1.0f;
    a->accu->sums[1] = AccuPixel{3, 3, 3, 3}; // b's pixel 1 has no weight
    b->accu->sums[1] = AccuPixel{5, 5, 5, 0};
  }
  const float* pixels(SwapChain* chain) { return static_cast<const float*>(SwapChain__map(chain, -1)); }
};

TEST_F(ZELVIN_ISA_SUITE(AccumulateFrame), AddsTheSourceMeanAndToneMapsTheResult) {
  Renderer__accumlateFrame(nullptr, a.get(), b.get(), identity.get());
  const AccuPixel& p = a->accu->sums[0];
  // The source counts as one sample whatever its own weight: its mean (1, 2, 3) is added to (1, 1,
  // 1) and the weight rises from 1 to 2.
  EXPECT_EQ(std::vector<float>({p.r, p.g, p.b, p.weight}), std::vector<float>({2, 3, 4, 2}));
  EXPECT_FLOAT_EQ(a->accu->alphaSums[0], 0.5f);
  const float* out = pixels(a.get());
  // The image holds sum over weight, three floats a pixel: (2, 3, 4) / 2.
  EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>({1, 1.5f, 2}));
  // A source pixel no pass reached adds nothing and gives no NaN.
  EXPECT_EQ(a->accu->sums[1].weight, 3.0f);
  EXPECT_EQ(std::vector<float>(out + 3, out + 6), std::vector<float>({1, 1, 1}));
}

TEST_F(ZELVIN_ISA_SUITE(AccumulateFrame), IntoItselfOnlyRewritesTheImage) {
  a->accu->sums[1].weight = 0.0f;
  Renderer__accumlateFrame(nullptr, a.get(), a.get(), identity.get());
  // Adding the chain to itself would have raised both the weight and the green sum to 2.
  EXPECT_EQ(a->accu->sums[0].weight, 1.0f);
  EXPECT_EQ(a->accu->sums[0].g, 1.0f);
  const float* out = pixels(a.get());
  EXPECT_EQ(std::vector<float>(out, out + 6), std::vector<float>({1, 1, 1, 0, 0, 0})) << "weight 0 maps black";
}

TEST_F(ZELVIN_ISA_SUITE(AccumulateFrame), WithoutToneMapperOrOfAnotherSize) {
  Renderer__accumlateFrame(nullptr, a.get(), b.get(), nullptr);
  EXPECT_EQ(a->accu->sums[0].weight, 2.0f) << "sums still accumulate";
  EXPECT_EQ(pixels(a.get())[0], 0.0f) << "no pixels written";

  // Has the same two pixels in all but another shape, so width and height must match, not just the
  // pixel count. On a mismatch neither the sums nor the image change, even with a tone mapper
  // given.
  Owned<SwapChain> other(SwapChainRGBFloat32__new(1, 2, 1, nullptr));
  Renderer__accumlateFrame(nullptr, a.get(), other.get(), identity.get());
  EXPECT_EQ(a->accu->sums[0].weight, 2.0f);
  EXPECT_EQ(pixels(a.get())[0], 0.0f);
}

} // namespace
ZELVIN_KERNEL_END
