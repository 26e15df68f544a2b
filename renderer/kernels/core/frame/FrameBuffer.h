#pragma once
// FrameBuffer: the displayable pixels of one buffer of a swap chain. The
// renderers write pixels through the set slot, the host reads them through
// map. Pixels are stored row by row from row 0, pixel (x, y) at index
// x + y * width, rows without gaps.
//
//   kind        creator                     bytes  layout
//   RGB 8-bit   FrameBufferRGB8__new        3      red, green, blue bytes
//   RGBA 8-bit  FrameBufferRGBA8__new       4      word r + g * 2^8 + b * 2^16
//   RGB float   FrameBufferRGBFloat32__new  12     red, green, blue floats
//
// 8-bit channels are truncate(max(0, min(c * 255, 255))); a NaN channel
// stores 255.

#include <cstdint>

#include "core/RefCount.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct FrameBuffer;

// Writes the active lanes' pixels; x in [0, width), y in [0, height).
typedef void (*FrameBufferSetFunc)(FrameBuffer* self, const vint& x, const vint& y, const vvec3f& colour,
                                   const vbool& active);
// The pixel memory.
typedef void* (*FrameBufferMapFunc)(FrameBuffer* self);

struct FrameBuffer {
  RefCount header;
  uint32_t width;
  uint32_t height;
  float invWidth;  // 1 / width
  float invHeight; // 1 / height
  FrameBufferSetFunc set;
  FrameBufferMapFunc map;
};

// The three pixel kinds share the fields behind the base.
struct FrameBufferPixels {
  FrameBuffer base;
  void* pixels;
  bool ownsMemory; // false on caller memory, which is never freed
};

// The creators (called by the swap chain): memory is null or caller-owned
// pixel memory of width * height * bytes per pixel. Every pixel starts at
// zero, caller memory included. Count 0.
FrameBuffer* FrameBufferRGB8__new(uint32_t width, uint32_t height, void* memory);
FrameBuffer* FrameBufferRGBA8__new(uint32_t width, uint32_t height, void* memory);
FrameBuffer* FrameBufferRGBFloat32__new(uint32_t width, uint32_t height, void* memory);

typedef FrameBuffer* (*FrameBufferCreator)(uint32_t width, uint32_t height, void* memory);

// The 8-bit value of a channel: truncate(max(0, min(c * 255, 255))), NaN 255.
inline vint FrameBuffer__toByte(const vfloat& c) {
  // min(NaN, 255) is 255 (the second operand), as the rule wants.
  return truncToInt(max(vfloat(0.0f), min(c * vfloat(255.0f), vfloat(255.0f))));
}

ZELVIN_KERNEL_END
