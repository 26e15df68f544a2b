#pragma once
// SwapChain: the frame buffers a renderer writes into (the current one
// cycles with SwapChain__swap), one accumulation buffer and one sample
// counter. The chain holds one reference to each member.
//
// Exported (the device's frame-buffer operations call them):
//   SwapChainRGB8__new, SwapChainRGBA8__new, SwapChainRGBFloat32__new
//       (width, height, buffer count, memory): memory is null or an array
//       of buffer count pointers, each null or caller-owned pixel memory.
//   SwapChain__map (chain, index): index < 0 maps the current buffer; the
//       host checks the index against SwapChain__getCount (chain) first.
//   SwapChain__unmap (chain): nothing to do.
//   SwapChain__mapAlpha (chain, index unused): alpha sum / weight per pixel,
//       0 where no pass contributed.
//   SwapChain__unmapAlpha (chain): frees that image.
//   SwapChain__swap (chain): next buffer, cyclically.

#include <cstdint>

#include "core/RefCount.h"
#include "core/frame/AccuBuffer.h"
#include "core/frame/FrameBuffer.h"

ZELVIN_KERNEL_BEGIN

struct SwapChain {
  RefCount header;
  uint32_t width;
  uint32_t height;
  int32_t numBuffers; // at least 1
  int32_t current;    // 0 at creation
  FrameBuffer** buffers;
  AccuBuffer* accu;
  SPPCounter* sppCounter;
};

// The chain of the given kind; a buffer count below 1 makes one buffer.
SwapChain* SwapChain__new(uint32_t width, uint32_t height, int32_t count, void** memory, FrameBufferCreator creator);

// The members the integrators write (no reference taken).
inline FrameBuffer* SwapChain__get_buffer(const SwapChain* chain) { return chain->buffers[chain->current]; }
inline AccuBuffer* SwapChain__get_accu(const SwapChain* chain) { return chain->accu; }
inline SPPCounter* SwapChain__get_sppcounter(const SwapChain* chain) { return chain->sppCounter; }

ZELVIN_KERNEL_END
