#pragma once
// Medium: the medium on one side of a dielectric boundary (shared by the
// lanes, in a material) and the medium a path travels in (one per lane, in
// the path state). Every path starts in the clear medium: transmission
// (1, 1, 1), eta 1.

#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Medium {
  vec3f transmission; // fraction of light that survives one unit of distance, per channel
  float eta;          // index of refraction
};

struct vMedium {
  vvec3f transmission;
  vfloat eta;
};

ZELVIN_KERNEL_END
