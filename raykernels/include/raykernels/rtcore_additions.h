// Additions of the ray-kernel library to Embree's public interface:
// the bounding sphere of a committed scene and the priority of the
// worker threads. Exported with C linkage next to Embree's rtc functions.
#pragma once

#include <embree3/rtcore.h>

#if defined(__cplusplus)
#define RAYKERNELS_API extern "C" __attribute__((visibility("default")))
#else
#define RAYKERNELS_API __attribute__((visibility("default")))
#endif

// Eight floats, 16-byte aligned. The reserved floats are never written.
typedef struct RTC_ALIGN(16) RTCBoundingSphere {
  float centerX, centerY, centerZ;
  float reserved0;
  float radius;
  float invArea; // 1 / (pi * radius * radius)
  float reserved1[2];
} RTCBoundingSphere;

// Copies the sphere of the scene's last commit into *sphere. A null scene
// reports RTC_ERROR_INVALID_ARGUMENT ("invalid argument") through Embree's
// error path, an uncommitted one RTC_ERROR_INVALID_OPERATION; in both cases
// *sphere is left as it was.
RAYKERNELS_API void rtcBoundingSphere(RTCScene scene, RTCBoundingSphere* sphere);

// The kernel-callable form of the same query: callers pass a valid,
// committed scene.
RAYKERNELS_API void simdGetBoundingSphere(RTCScene scene, RTCBoundingSphere* sphere);
RAYKERNELS_API void simdGetBoundingSphere_kernel(RTCScene scene, RTCBoundingSphere* sphere);

// Gives every worker thread of the task scheduler the priority; true when
// all of them took it. False when no scheduler has started yet, and at the
// first thread that refuses (earlier threads keep the new priority).
RAYKERNELS_API bool rtcThreadPriority(int priority);
