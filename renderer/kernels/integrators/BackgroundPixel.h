#pragma once
// The background image's nearest pixel under a camera sample.

#include "core/image/Image.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

// The nearest pixel under a normalised image position, clamped into the
// image; flipped reads row trunc(height (1 - y)).
inline vvec3f backgroundPixel(const Image* image, const vvec2f& position, bool flipped, const vbool& active) {
  const vfloat w(float(image->width)), h(float(image->height));
  const vfloat y = flipped ? h * (vfloat(1.0f) - position.y) : position.y * h;
  const vint column = max(min(truncToInt(position.x * w), vint(int32_t(image->width) - 1)), vint(0));
  const vint row = max(min(truncToInt(y), vint(int32_t(image->height) - 1)), vint(0));
  return image->get_nearest_varying(image, column, row, active);
}

ZELVIN_KERNEL_END
