#pragma once
// DebugRenderer (renderer type 0x9000): one camera ray per pixel, written
// as the hit's barycentric colour (u, v, 1 - u - v) straight into the
// frame buffer; a miss is (0, 0, 1). No accumulation, tone mapping or
// lighting: it shows whether cameras, scenes and frame output work.
//
// Exported: DebugRenderer__new (pointer to depth, pointer to samples per
// pixel), count 0; DebugRenderer__frameID, a 32-bit integer nothing reads.

#include <cstdint>

#include "core/renderer/Renderer.h"

ZELVIN_KERNEL_BEGIN

constexpr int kDebugTileSize = 16;

struct DebugRenderer {
  Renderer base;
  int32_t depth;           // stored, not used
  int32_t samplesPerPixel; // rays per pixel and pass; <= 0 writes nothing
};

// A colour per id: ((id * 391 + 5083) mod 256, (id * 143 + 2145) mod 256,
// (id * 133 + 2261) mod 256) / 255, in 32-bit wrap-around arithmetic.
vvec3f randomID(const vint& id);

ZELVIN_KERNEL_END
