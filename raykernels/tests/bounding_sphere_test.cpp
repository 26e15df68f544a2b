/*
 * Checks the bounding sphere query of a scene: the memory layout of its record, its values for
 * known bounds, and its behaviour on an empty, a null and an uncommitted scene. The fixture makes
 * a fresh device and scene per test, and the query tests fill the record with a marker value
 * first, so that a float the query left alone can be told from one it wrote. Geometry changes
 * count only once the scene has been committed again.
 */
#include "raykernels/rtcore_additions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class BoundingSphereTest : public ::testing::Test {
protected:
  void SetUp() override {
    device_ = rtcNewDevice(nullptr);
    ASSERT_NE(device_, nullptr);
    scene_ = rtcNewScene(device_);
  }
  void TearDown() override {
    rtcReleaseScene(scene_);
    rtcReleaseDevice(device_);
  }

  // One triangle whose bounds run from (0,0,0) to (2,4,4).
  void addTriangle() {
    RTCGeometry g = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3));
    const float pos[9] = {0, 0, 0, 2, 4, 0, 0, 0, 4};
    for (int i = 0; i < 9; ++i) v[i] = pos[i];
    auto* idx = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 1));
    idx[0] = 0, idx[1] = 1, idx[2] = 2;
    rtcCommitGeometry(g);
    rtcAttachGeometry(scene_, g);
    // The scene took its own reference on attach, so the geometry lives on after this release.
    rtcReleaseGeometry(g);
  }

  // Writes the record as eight consecutive floats starting at centerX, which covers all 32 bytes,
  // the reserved ones included.
  static RTCBoundingSphere filled(float value) {
    RTCBoundingSphere s;
    float* f = &s.centerX;
    for (int i = 0; i < 8; ++i) f[i] = value;
    return s;
  }

  RTCDevice device_ = nullptr;
  RTCScene scene_ = nullptr;
};

TEST_F(BoundingSphereTest, RecordHasEmbreeLayout) {
  EXPECT_EQ(sizeof(RTCBoundingSphere), 32u);
  EXPECT_EQ(alignof(RTCBoundingSphere), 16u);
  EXPECT_EQ(offsetof(RTCBoundingSphere, radius), 16u);
  EXPECT_EQ(offsetof(RTCBoundingSphere, invArea), 20u);
}

TEST_F(BoundingSphereTest, SphereOfKnownBoundsLeavesReservedFloats) {
  addTriangle();
  rtcCommitScene(scene_);

  for (auto query : {rtcBoundingSphere, simdGetBoundingSphere, simdGetBoundingSphere_kernel}) {
    RTCBoundingSphere s = filled(-7.0f);
    query(scene_, &s);
    EXPECT_FLOAT_EQ(s.centerX, 1.0f);
    EXPECT_FLOAT_EQ(s.centerY, 2.0f);
    EXPECT_FLOAT_EQ(s.centerZ, 2.0f);
    // Half the diagonal of the 2 x 4 x 4 box: sqrt(4 + 16 + 16) / 2 = 3. The inverse area below is
    // then 1 / (9 pi).
    EXPECT_FLOAT_EQ(s.radius, 3.0f);
    EXPECT_FLOAT_EQ(s.invArea, 1.0f / (9.0f * 3.14159274f));
    EXPECT_EQ(s.reserved0, -7.0f);
    EXPECT_EQ(s.reserved1[0], -7.0f);
    EXPECT_EQ(s.reserved1[1], -7.0f);
  }
}

TEST_F(BoundingSphereTest, FollowsTheLastCommit) {
  rtcCommitScene(scene_);
  RTCBoundingSphere s = filled(0.0f);
  rtcBoundingSphere(scene_, &s);
  // Empty bounds (+inf .. -inf) are used as they are.
  EXPECT_TRUE(std::isnan(s.centerX));

  addTriangle();
  rtcCommitScene(scene_);
  rtcBoundingSphere(scene_, &s);
  EXPECT_FLOAT_EQ(s.radius, 3.0f);
}

TEST_F(BoundingSphereTest, NullSceneReportsInvalidArgumentAndWritesNothing) {
  rtcGetDeviceError(nullptr); // clear anything pending on this thread
  RTCBoundingSphere s = filled(5.0f);
  rtcBoundingSphere(nullptr, &s);
  EXPECT_EQ(rtcGetDeviceError(nullptr), RTC_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(s.centerX, 5.0f);
  EXPECT_EQ(s.radius, 5.0f);
}

TEST_F(BoundingSphereTest, UncommittedSceneReportsThroughTheDevice) {
  struct Seen {
    RTCError code = RTC_ERROR_NONE;
  } seen;
  rtcSetDeviceErrorFunction(
      device_, [](void* user, RTCError code, const char*) { static_cast<Seen*>(user)->code = code; }, &seen);
  addTriangle(); // modified, never committed
  RTCBoundingSphere s = filled(5.0f);
  rtcBoundingSphere(scene_, &s);
  EXPECT_EQ(seen.code, RTC_ERROR_INVALID_OPERATION);
  // The callback does not consume the error: it is still pending on the device for this call to
  // fetch.
  EXPECT_EQ(rtcGetDeviceError(device_), RTC_ERROR_INVALID_OPERATION);
  EXPECT_EQ(s.radius, 5.0f);
}

} // namespace
