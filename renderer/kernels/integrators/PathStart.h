#pragma once
// The state a new path starts in, camera and light paths alike.

#include "core/renderer/LightPath.h"

ZELVIN_KERNEL_BEGIN

// Depth 0 in the clear medium, unit throughput and clamp scale, emission
// counted, a straight path; the ray is the caller's.
inline void startPathState(LightPath& path) {
  path.medium.transmission = vvec3f(vfloat(1.0f));
  path.medium.eta = vfloat(1.0f);
  path.depth = 0;
  path.throughput = vvec3f(vfloat(1.0f));
  path.clampScale = vfloat(1.0f);
  path.skipEmission = vbool(false);
  path.straightPath = vbool(true);
}

ZELVIN_KERNEL_END
