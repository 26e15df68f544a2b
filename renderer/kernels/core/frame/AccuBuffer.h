#pragma once
// AccuBuffer: per pixel the sums of the passes' colours with their weight
// (one per contributing pass), and the alpha sum. The displayable colour
// is the sum divided by the weight. Same pixel order as the frame buffers.
//
// SPPCounter: per pixel the number of passes that rendered it since the
// last reset; the multi-camera passes raise it.

#include <cstdint>

#include "core/RefCount.h"

ZELVIN_KERNEL_BEGIN

// Four floats, so that one aligned load reads a whole pixel.
struct alignas(16) AccuPixel {
  float r, g, b;
  float weight;
};

struct AccuBuffer {
  RefCount header;
  uint32_t width;
  uint32_t height;
  AccuPixel* sums;    // width * height, 16-byte aligned
  float* alphaSums;   // width * height
  float* alphaOutput; // the image of the last SwapChain__mapAlpha, or null
};

struct SPPCounter {
  RefCount header;
  uint32_t width;
  uint32_t height;
  int32_t* counts; // width * height, 16-byte aligned
};

// Every sum, weight and count starts at 0. Count 0.
AccuBuffer* AccuBuffer__new(uint32_t width, uint32_t height);
SPPCounter* SPPCounter__new(uint32_t width, uint32_t height);

// Every count back to 0.
void SPPCounter__reset(SPPCounter* counter);

ZELVIN_KERNEL_END
