/*
 * Checks how frame buffers store pixels and how a swap chain cycles, maps, averages alpha and
 * releases its members. The buffer tests call a creator, write through the set slot and read back
 * through map. The chain tests go through the exported functions and then compare with the struct
 * fields directly. New objects have a count of 0, so each one is either put in Owned or referenced
 * by hand before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/tests/KernelTestSupport.h"

ZELVIN_KERNEL_BEGIN
namespace {

using testing_frame::countOf;
using testing_frame::Owned;

// Writes one colour to pixel (1, 0) of a fresh 2 x 1 buffer, lane 0 only.
template <class Pixel>
std::vector<Pixel> writeOne(FrameBufferCreator creator, size_t pixelWords, vec3f c) {
  // pixelWords is the number of Pixel elements in one pixel: 3 for RGB bytes, 1 for an RGBA word.
  // All four lanes address pixel (1, 0), but only lane 0 is active. The result is a copy, because
  // the pixels belong to fb, which ends with this function.
  Owned<FrameBuffer> fb(creator(2, 1, nullptr));
  fb->set(fb.get(), vint(1), vint(0), vvec3f(vfloat(c.x), vfloat(c.y), vfloat(c.z)), vbool(true, false, false, false));
  const Pixel* p = static_cast<const Pixel*>(fb->map(fb.get()));
  return std::vector<Pixel>(p, p + 2 * pixelWords);
}

struct ByteCase {
  const char* name;
  vec3f colour;
  uint8_t r, g, b;
};

const float kNaN = std::nanf("");
// Expected bytes follow from scaling by 255, clamping and truncating: 0.5 gives 127.5 and so 127,
// 1.2 gives 306 and so 255, 0.999 gives 254.745 and so 254, where rounding would give 255. NaN
// ends at 255, the infinities at the two clamp limits.
const ByteCase kByteCases[] = {
    {"mixed", vec3f(0.5f, 1.2f, -0.3f), 127, 255, 0},
    {"truncation", vec3f(0.999f, 1.0f, 0.0f), 254, 255, 0},
    {"nan", vec3f(kNaN, 0.25f, kNaN), 255, 63, 255},
    {"red", vec3f(1.0f, 0.0f, 0.0f), 255, 0, 0},
    {"infinities", vec3f(INFINITY, -INFINITY, 0.5f), 255, 0, 127},
};

class ZELVIN_ISA_SUITE(FrameBuffer) : public ::testing::Test {
protected:
  // A fixture is made anew for each test, so this member lives exactly as long as one test body.
  ForceThisBuild build;
};

TEST_F(ZELVIN_ISA_SUITE(FrameBuffer), RGB8AndRGBA8StoreTruncatedClampedChannels) {
  for (const ByteCase& c : kByteCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> rgb = writeOne<uint8_t>(&FrameBufferRGB8__new, 3, c.colour);
    // The vector holds six bytes: 0 to 2 are pixel 0, which must keep its initial zeros, and 3 to
    // 5 are the written pixel.
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), std::vector<uint8_t>(3, 0)) << "pixel 0 untouched";
    EXPECT_EQ(rgb[3], c.r);
    EXPECT_EQ(rgb[4], c.g);
    EXPECT_EQ(rgb[5], c.b);

    const std::vector<uint32_t> rgba = writeOne<uint32_t>(&FrameBufferRGBA8__new, 1, c.colour);
    EXPECT_EQ(rgba[0], 0u);
    // For the mixed case this is 127 + 255 * 256 + 0 = 65407.
    EXPECT_EQ(rgba[1], uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16) << "fourth byte 0";
  }
}

TEST_F(ZELVIN_ISA_SUITE(FrameBuffer), RGBAWordOfRed) {
  const std::vector<uint32_t> rgba = writeOne<uint32_t>(&FrameBufferRGBA8__new, 1, vec3f(1.0f, 0.0f, 0.0f));
  // Red sits in the lowest byte of the word.
  EXPECT_EQ(rgba[1], 0x000000ffu);
}

TEST_F(ZELVIN_ISA_SUITE(FrameBuffer), FloatKeepsValuesAndInactiveLanesWriteNothing) {
  Owned<FrameBuffer> fb(FrameBufferRGBFloat32__new(4, 1, nullptr));
  EXPECT_EQ(fb->width, 4u);
  EXPECT_FLOAT_EQ(fb->invWidth, 0.25f);
  // Lanes 0 and 2 are active, so pixels 0 and 2 receive red -1.5 and 3, and pixels 1 and 3 stay
  // zero. The negative value and 1e9 must come back unchanged, since float pixels are not clamped.
  const vvec3f colour(vfloat(-1.5f, 2.0f, 3.0f, 4.0f), vfloat(7.0f), vfloat(1e9f));
  fb->set(fb.get(), vint(0, 1, 2, 3), vint(0), colour, vbool(true, false, true, false));
  const float* p = static_cast<const float*>(fb->map(fb.get()));
  const std::vector<float> expected = {-1.5f, 7, 1e9f, 0, 0, 0, 3, 7, 1e9f, 0, 0, 0};
  EXPECT_EQ(std::vector<float>(p, p + 12), expected);
}

TEST_F(ZELVIN_ISA_SUITE(FrameBuffer), StartsAtZeroAlsoOnCallerMemory) {
  // The fill is non-zero so that the clearing done by the creator can be seen.
  std::vector<uint8_t> memory(3 * 5 * 2, 0xab);
  {
    Owned<FrameBuffer> fb(FrameBufferRGB8__new(5, 2, memory.data()));
    EXPECT_EQ(fb->map(fb.get()), memory.data());
    EXPECT_EQ(memory, std::vector<uint8_t>(memory.size(), 0));
    fb->set(fb.get(), vint(4), vint(1), vvec3f(vfloat(1.0f)), vbool(true));
  }
  // Caller memory outlives the buffer, with the last pixel written.
  EXPECT_EQ(memory[27], 255);
}

class ZELVIN_ISA_SUITE(SwapChain) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

TEST_F(ZELVIN_ISA_SUITE(SwapChain), SwapCyclesAndNegativeIndexMapsCurrent) {
  // Three buffers and four rounds, so that the index is seen to return to 0 after 2.
  Owned<SwapChain> chain(SwapChainRGBA8__new(2, 2, 3, nullptr));
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(chain->current);
    EXPECT_EQ(SwapChain__map(chain.get(), -1), chain->buffers[chain->current]->map(chain->buffers[chain->current]));
    SwapChain__swap(chain.get());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_NE(SwapChain__map(chain.get(), 0), SwapChain__map(chain.get(), 2));
  SwapChain__unmap(chain.get());
}

TEST_F(ZELVIN_ISA_SUITE(SwapChain), ZeroBufferCountMakesOneBuffer) {
  Owned<SwapChain> chain(SwapChainRGB8__new(2, 2, 0, nullptr));
  EXPECT_EQ(chain->numBuffers, 1);
  // With one buffer the step is (0 + 1) % 1 = 0, so the same buffer stays current.
  SwapChain__swap(chain.get());
  EXPECT_EQ(chain->current, 0);
  EXPECT_NE(SwapChain__map(chain.get(), -1), nullptr);
}

TEST_F(ZELVIN_ISA_SUITE(SwapChain), AlphaIsAlphaSumOverWeightAndZeroWithoutWeight) {
  Owned<SwapChain> chain(SwapChainRGBFloat32__new(2, 1, 1, nullptr));
  SwapChain__unmapAlpha(chain.get()); // without a map: nothing happens
  AccuBuffer* accu = chain->accu;
  // Pixel 0 must give 2 / 4 = 0.5. Pixel 1 has an alpha sum of 3 but no weight, and a plain
  // division would give infinity there.
  accu->sums[0].weight = 4.0f;
  accu->alphaSums[0] = 2.0f;
  accu->alphaSums[1] = 3.0f; // weight 0: no pass reached the pixel
  const float* alpha = SwapChain__mapAlpha(chain.get(), 0);
  ASSERT_NE(alpha, nullptr);
  // The accumulation buffer remembers the image, which is how SwapChain__unmapAlpha finds it from
  // the chain alone.
  EXPECT_EQ(accu->alphaOutput, alpha);
  EXPECT_FLOAT_EQ(alpha[0], 0.5f);
  EXPECT_EQ(alpha[1], 0.0f);
  SwapChain__unmapAlpha(chain.get());
  EXPECT_EQ(accu->alphaOutput, nullptr);
}

TEST_F(ZELVIN_ISA_SUITE(SwapChain), ReleaseReleasesMembersAndKeepsCallerMemory) {
  std::vector<float> memory(3 * 2 * 2, 5.0f);
  // The first buffer uses the caller's array, the second has a null entry and allocates its own
  // pixels.
  void* buffers[2] = {memory.data(), nullptr};
  SwapChain* chain = static_cast<SwapChain*>(SwapChainRGBFloat32__new(2, 2, 2, buffers));
  // This is the only reference to the chain, so the later decref destroys it and runs its
  // destructor.
  RefCount__incref(chain);
  EXPECT_EQ(SwapChain__map(chain, 0), memory.data());
  // Extra references show the members' releases.
  FrameBuffer* first = chain->buffers[0];
  AccuBuffer* accu = chain->accu;
  SPPCounter* spp = chain->sppCounter;
  for (void* member : {static_cast<void*>(first), static_cast<void*>(accu), static_cast<void*>(spp)}) {
    EXPECT_EQ(countOf(member), 1);
    // Each member now has two references, the chain's and this one. It therefore survives the
    // chain, and its count can still be read afterwards.
    RefCount__incref(member);
  }
  EXPECT_TRUE(RefCount__decref(chain));
  for (void* member : {static_cast<void*>(first), static_cast<void*>(accu), static_cast<void*>(spp)}) {
    // Back at 1: the chain gave up exactly one reference, and the decref below drops the last.
    EXPECT_EQ(countOf(member), 1);
    EXPECT_TRUE(RefCount__decref(member));
  }
  // The zeros date from the creation of the buffer, which cleared the fives. The array is still
  // the vector's to free.
  EXPECT_EQ(memory, std::vector<float>(memory.size(), 0.0f));
}

TEST_F(ZELVIN_ISA_SUITE(SwapChain), CountersStartAtZeroAndReset) {
  Owned<SwapChain> chain(SwapChainRGB8__new(3, 2, 1, nullptr));
  SPPCounter* spp = SwapChain__get_sppcounter(chain.get());
  EXPECT_EQ(std::vector<int32_t>(spp->counts, spp->counts + 6), std::vector<int32_t>(6, 0));
  // Index 5 is the last of the 3 * 2 pixels, so the reset has to reach the end of the array.
  spp->counts[5] = 9;
  SPPCounter__reset(spp);
  EXPECT_EQ(spp->counts[5], 0);
  EXPECT_EQ(SwapChain__get_accu(chain.get())->sums[5].weight, 0.0f);
  EXPECT_EQ(SwapChain__get_buffer(chain.get()), chain->buffers[0]);
}

} // namespace
ZELVIN_KERNEL_END
