#include "raykernels/rtcore_additions.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const float kPi = 3.14159274f;

// A NaN with a payload that Embree never produces as a bound: if it is
// still there after rtcGetSceneBounds, Embree refused the query.
float untouchedMarker() {
  const uint32_t bits = 0x7fc0beefu;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool isUntouched(float f) {
  const float marker = untouchedMarker();
  return std::memcmp(&f, &marker, sizeof f) == 0;
}

// The bounds are taken from the committed scene, so the sphere always
// describes the geometry as of the last commit.
bool sphereOf(RTCScene scene, RTCBoundingSphere* sphere) {
  RTCBounds b;
  b.lower_x = untouchedMarker();
  rtcGetSceneBounds(scene, &b);
  if (isUntouched(b.lower_x)) return false;

  const float cx = (b.lower_x + b.upper_x) * 0.5f;
  const float cy = (b.lower_y + b.upper_y) * 0.5f;
  const float cz = (b.lower_z + b.upper_z) * 0.5f;
  const float dx = cx - b.upper_x, dy = cy - b.upper_y, dz = cz - b.upper_z;
  const float radius = std::sqrt((dy * dy + dx * dx) + dz * dz);

  sphere->centerX = cx;
  sphere->centerY = cy;
  sphere->centerZ = cz;
  sphere->radius = radius;
  sphere->invArea = 1.0f / (radius * radius * kPi);
  return true;
}

} // namespace

// A null or uncommitted scene goes to Embree as it is, so the error is
// reported exactly as Embree reports its own.
RAYKERNELS_API void rtcBoundingSphere(RTCScene scene, RTCBoundingSphere* sphere) {
  if (!sphere) return;
  RTCBoundingSphere result = *sphere;
  if (sphereOf(scene, &result)) *sphere = result;
}

RAYKERNELS_API void simdGetBoundingSphere(RTCScene scene, RTCBoundingSphere* sphere) { sphereOf(scene, sphere); }

RAYKERNELS_API void simdGetBoundingSphere_kernel(RTCScene scene, RTCBoundingSphere* sphere)
    __attribute__((alias("simdGetBoundingSphere")));
