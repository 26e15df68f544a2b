#pragma once
// RTCRay: the kernels' 4-lane ray packet, one ray per lane, in the layout
// of Embree 2's RTCRay4. Two fields carry the renderer's own data:
//   mask  the path depth at which the ray was spawned (camera rays -1);
//         never handed to Embree (see EmbreeAdapter.h);
//   time  the threshold of the scenes' opacity test, also the ray's time.
// After an intersection geomID < 0 marks a miss; instID >= 0 tells that the
// hit lies in the child scene placed as Embree instance instID.

#include "core/simd/vec.h"

ZELVIN_KERNEL_BEGIN

struct RTCRay {
  vvec3f org;
  vvec3f dir;
  vfloat tnear;
  vfloat tfar;
  vfloat time;
  vint mask;
  vvec3f Ng;
  vfloat u;
  vfloat v;
  vint geomID;
  vint primID;
  vint instID;
};

static_assert(sizeof(RTCRay) == 18 * 16, "the layout of Embree 2's RTCRay4");

ZELVIN_KERNEL_END
