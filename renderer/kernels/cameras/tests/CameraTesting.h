#pragma once
// Helpers of the camera tests (compiled once per instruction set): cameras
// made through the exported creators, owned for the test's duration, and
// ray packets filled with markers that a camera must leave where it should
// not write.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cameras/BakingCamera.h"
#include "cameras/CameraExports.h"
#include "cameras/MultiCamera.h"
#include "cameras/ParallelCamera.h"
#include "cameras/PinHoleCamera.h"
#include "cameras/SphericalCamera.h"
#include "core/RefCountExports.h"
#include "core/tests/OwnedKernelObject.h"
#include "core/tests/ThisBuild.h"

ZELVIN_KERNEL_BEGIN
namespace testing_cameras {

using testing_kernels::Owned;

struct View {
  vec3f from{0, 0, 0}, to{0, 0, -1}, up{0, 1, 0};
};

inline void* newPinHole(const View& v, float fov, float aspect, float lensRadius, float distance) {
  return PinHoleCamera__new(&v.up.x, &v.to.x, &v.from.x, &distance, &aspect, &fov, &lensRadius);
}
inline void* newSpherical(const View& v, float fov = 64, float aspect = 1, float lensRadius = 0, float distance = 1) {
  return SphericalCamera__new(&v.up.x, &v.to.x, &v.from.x, &distance, &aspect, &fov, &lensRadius);
}
inline void* newParallel(const View& v, float extent) {
  return ParallelCamera__new(&v.up.x, &v.to.x, &v.from.x, &extent);
}

// Markers in every field, so that untouched fields and lanes show.
inline RTCRay markedPacket() {
  RTCRay r;
  r.org = r.dir = r.Ng = vvec3f(vfloat(7.0f), vfloat(7.0f), vfloat(7.0f));
  r.tnear = r.tfar = r.time = r.u = r.v = vfloat(7.0f);
  r.mask = r.geomID = r.primID = r.instID = vint(7);
  return r;
}

inline vvec2f lanes(float x, float y) { return vvec2f(vfloat(x), vfloat(y)); }

inline vec3f laneOf(const vvec3f& v, int lane) { return vec3f(v.x[lane], v.y[lane], v.z[lane]); }

// The ray of one image position through the camera's ray slot, all lanes.
inline RTCRay rayAt(Camera* c, float px, float py, float sx = 0.5f, float sy = 0.5f) {
  RTCRay r = markedPacket();
  c->ray(c, r, lanes(px, py), lanes(sx, sy), vbool(true));
  return r;
}

inline vec3f normalized(const vec3f& v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return vec3f(v.x / l, v.y / l, v.z / l);
}

inline float distanceOf(const vec3f& a, const vec3f& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

#define EXPECT_VEC3_NEAR(actual, expected, tolerance) \
  do {                                                \
    const auto a_ = (actual);                         \
    const auto e_ = (expected);                       \
    EXPECT_NEAR(a_.x, e_.x, tolerance) << "x";        \
    EXPECT_NEAR(a_.y, e_.y, tolerance) << "y";        \
    EXPECT_NEAR(a_.z, e_.z, tolerance) << "z";        \
  } while (0)

// The fields every camera ray of an active lane carries.
inline void expectCameraRayFields(const RTCRay& r, int lane) {
  EXPECT_EQ(r.tnear[lane], 0.0f);
  EXPECT_EQ(r.tfar[lane], INFINITY);
  EXPECT_EQ(r.time[lane], 0.0f);
  EXPECT_EQ(r.mask[lane], -1);
  EXPECT_EQ(r.geomID[lane], -1);
  EXPECT_EQ(r.primID[lane], -1);
  EXPECT_EQ(r.instID[lane], -1);
  // The hit fields are not the camera's.
  EXPECT_EQ(r.Ng.x[lane], 7.0f);
  EXPECT_EQ(r.u[lane], 7.0f);
  EXPECT_EQ(r.v[lane], 7.0f);
}

// Every field of the lane still holds the marker.
inline void expectUntouchedLane(const RTCRay& r, int lane) {
  const RTCRay m = markedPacket();
  const float* a = reinterpret_cast<const float*>(&r);
  const float* b = reinterpret_cast<const float*>(&m);
  for (size_t field = 0; field < sizeof(RTCRay) / 16; ++field)
    EXPECT_EQ(std::memcmp(&a[field * 4 + lane], &b[field * 4 + lane], 4), 0) << "field " << field;
}

} // namespace testing_cameras
ZELVIN_KERNEL_END
