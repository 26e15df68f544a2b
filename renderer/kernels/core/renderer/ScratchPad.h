#pragma once
// ScratchPad: per-thread working memory of the integrators. The frame
// loop's material fill shades into the composited BRDFs from the first
// on (at most one per lane, so numbers 0 to 3); the fifth serves the
// integrators' ground material.

#include "core/records/CompositedBRDF.h"
#include "core/embree/RTCRay.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

constexpr int kScratchPadBRDFs = 5;

struct ScratchPad {
  CompositedBRDF compositedBRDFs[kScratchPadBRDFs];
  vint componentKinds[maxComponents]; // BRDFType per lane of each component
  RTCRay componentRays[maxComponents];
  vbool escapeHandled[maxComponents];
};

ZELVIN_KERNEL_END
