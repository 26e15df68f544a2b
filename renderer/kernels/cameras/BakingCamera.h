#pragma once
// BakingCamera (type 0x3002): renders into a texture. Pixel (x, y) is
// surface sample i = y * width + x; a valid sample's ray starts a hundred
// single-precision epsilons above its point along its normal and runs back
// along -normal (not normalised), so the first hit is the sample's own
// surface. Other pixels get rays that meet nothing (tnear +inf, tfar -1).
// No navigation: every slot but ray_with_size does nothing.

#include "cameras/Camera.h"

ZELVIN_KERNEL_BEGIN

struct BakingCamera {
  Camera base;
  vec2f size;       // width and height in pixels; the width indexes the samples
  vec3f* positions; // count owned elements, or null
  vec3f* normals;   // count owned elements, or null; used as given
  int32_t* valid;   // count owned flags, or null; exactly 1 is valid
  int32_t count;
};

void BakingCamera__Constructor(BakingCamera* self);
// Frees the arrays held, then stores the size and copies the given arrays.
void BakingCamera__Load(BakingCamera* self, const vec2f& size, const vec3f* positions, const vec3f* normals,
                        const int32_t* valid, int32_t count);

ZELVIN_KERNEL_END
