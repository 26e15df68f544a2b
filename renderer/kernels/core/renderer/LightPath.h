#pragma once
// LightPath: the state of the camera paths of one group of 4 lanes while
// an integrator follows them. The material fill of the frame loop reads
// the hit ids of its ray and its medium.

#include <cstdint>

#include "core/embree/RTCRay.h"
#include "core/simd/simd.h"
#include "core/records/Medium.h"

ZELVIN_KERNEL_BEGIN

struct LightPath {
  RTCRay ray;                 // the next segment; after an intersection, its hit
  vMedium medium;             // the medium the ray travels in
  alignas(16) uint32_t depth; // path vertices handled, shared by the lanes
  vvec3f throughput;
  vfloat clampScale;
  vbool skipEmission;
  vbool straightPath;
};

ZELVIN_KERNEL_END
