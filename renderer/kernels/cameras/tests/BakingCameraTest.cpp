/*
 * Checks that the baking camera turns a pixel into the ray of a stored surface sample, and into a
 * ray that can hit nothing where no usable sample exists. The fixture builds the sample arrays,
 * each test makes a camera from them through the exported creator, and packets prefilled with
 * markers show which fields a slot wrote. Vectors are compared with zero tolerance.
 */
#include "cameras/tests/CameraTesting.h"

#include <vector>

ZELVIN_KERNEL_BEGIN
namespace {
using namespace testing_cameras;

// A 4 by 4 bake image: sample i at position (i, 0, 0) with normal (0, 0, 1),
// valid except where a case sets the flag; sample 9 (pixel (1, 2)) sits at
// (1, 2, 3) with normal (0, 0, 2).
class ZELVIN_ISA_SUITE(BakingCamera) : public ::testing::Test {
protected:
  ForceThisBuild build;
  std::vector<vec3f> positions, normals;
  std::vector<int32_t> valid;

  ZELVIN_ISA_SUITE(BakingCamera)() {
    for (int i = 0; i < 16; ++i) {
      positions.push_back(vec3f(float(i), 0, 0));
      normals.push_back(vec3f(0, 0, 1));
      valid.push_back(1);
    }
    // Samples are numbered row by row, so pixel (1, 2) is 1 + 2 * 4 = 9.
    positions[9] = vec3f(1, 2, 3);
    normals[9] = vec3f(0, 0, 2);
    valid[5] = 0;
    // Nonzero, yet the first test expects a miss for it as for 0, so the flag is not a plain true
    // or false.
    valid[6] = 2;
  }

  void* make(int count) {
    const vec2f size(4, 4);
    return BakingCamera__new(&size.x, &positions[0].x, &normals[0].x, valid.data(), count);
  }

  static RTCRay pixelRays(BakingCamera* c, const vvec2f& pixels, const vbool& active = vbool(true)) {
    RTCRay r = markedPacket();
    // A 4 by 4 image would have reciprocal size 0.25. The expected rays follow from the pixel
    // alone, so a camera that let this size, jitter or lens sample shift them would fail.
    c->base.ray_with_size(&c->base, r, lanes(0.1f, 0.3f), pixels, lanes(0.9f, 0.9f), lanes(0.2f, 0.2f), active);
    return r;
  }

  static void expectNoHitRay(const RTCRay& r, int lane) {
    EXPECT_VEC3_NEAR(laneOf(r.org, lane), vec3f(0, 0, 0), 0);
    EXPECT_VEC3_NEAR(laneOf(r.dir, lane), vec3f(0, 0, 0), 0);
    // An interval that starts at infinity and ends at -1 is empty, so no surface can lie in it.
    EXPECT_EQ(r.tnear[lane], INFINITY);
    EXPECT_EQ(r.tfar[lane], -1.0f);
    EXPECT_EQ(r.mask[lane], -1);
    EXPECT_EQ(r.geomID[lane], -1);
  }
};

TEST_F(ZELVIN_ISA_SUITE(BakingCamera), SampleRaysLookBackAtTheSurface) {
  Owned<BakingCamera> camera(make(16));
  // Pixels (1, 2) = sample 9, (1, 1) = sample 5 (flag 0), (2, 1) = 6 (flag 2), (3, 3) = 15.
  const RTCRay r = pixelRays(camera.get(), vvec2f(vfloat(1, 1, 2, 3), vfloat(2, 1, 1, 3)));
  // Exact on every x86-64 processor: the direction is the sample's normal
  // negated and the origin one IEEE multiply and add away from its position.
  EXPECT_VEC3_NEAR(laneOf(r.org, 0), vec3f(1, 2, 3.0000238f), 0);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 0), vec3f(0, 0, -2), 0); // not normalised
  expectCameraRayFields(r, 0);
  expectNoHitRay(r, 1);
  expectNoHitRay(r, 2);
  // The origin sits 100 float epsilons times the normal away from the sample: about 0.0000119 for
  // this unit normal, and twice that for sample 9, whose normal has length 2.
  EXPECT_VEC3_NEAR(laneOf(r.org, 3), vec3f(15, 0, 100 * 1.1920929e-07f), 0);
  expectCameraRayFields(r, 3);
}

TEST_F(ZELVIN_ISA_SUITE(BakingCamera), PixelsWithoutASampleMissInsteadOfReadingPastTheArrays) {
  Owned<BakingCamera> camera(make(10)); // fewer samples than the 4x4 image
  // The lanes ask for samples 1 + 2 * 4 = 9, 2 + 2 * 4 = 10, 400000 and -1; with 10 samples only
  // the first exists.
  const RTCRay r = pixelRays(camera.get(), vvec2f(vfloat(1, 2, 0, -1), vfloat(2, 2, 100000, 0)));
  expectCameraRayFields(r, 0); // sample 9, the last one
  expectNoHitRay(r, 1);        // sample 10
  expectNoHitRay(r, 2);
  expectNoHitRay(r, 3);
}

TEST_F(ZELVIN_ISA_SUITE(BakingCamera), UpdateReplacesEveryArray) {
  Owned<BakingCamera> camera(make(16));
  const vec2f size(2, 1);
  const vec3f p[2] = {{5, 5, 5}, {6, 6, 6}};
  const int32_t flags[2] = {1, 1};
  BakingCamera__Update(camera.get(), &size.x, &p[0].x, nullptr, flags, 2);
  EXPECT_EQ(camera->count, 2);
  EXPECT_EQ(camera->size.x, 2.0f);
  EXPECT_EQ(camera->normals, nullptr); // not kept from before
  ASSERT_NE(camera->positions, nullptr);
  EXPECT_VEC3_NEAR(camera->positions[1], p[1], 0);
  // Without normals no sample is complete: every pixel misses.
  const RTCRay r = pixelRays(camera.get(), vvec2f(vfloat(0, 1, 0, 1), vfloat(0)));
  // Both pixels lie in the 2 by 1 image and have flag 1, so the absent normals alone cause the
  // miss.
  for (int lane = 0; lane < 4; ++lane) expectNoHitRay(r, lane);
}

TEST_F(ZELVIN_ISA_SUITE(BakingCamera), NavigationAndTheOtherSlotsDoNothing) {
  Owned<BakingCamera> camera(make(16));
  unsigned char before[sizeof(BakingCamera)];
  std::memcpy(before, camera.get(), sizeof before);
  const float f = 50;
  const vec3f v(1, 1, 1);
  // The drag runs from (50, 50) to (1, 1), so a slot that did navigate would have a real movement
  // to apply.
  CameraPan(camera.get(), &f, &f, &v.x, &v.y);
  CameraRotate(camera.get(), &f, &f, &v.x, &v.y);
  CameraDolly(camera.get(), &f, &f, &v.x, &v.y);
  CameraRoll(camera.get(), &f, &f, &v.x, &v.y);
  CameraDecreaseRadius(camera.get());
  CameraIncreaseRadius(camera.get());
  CameraUpdateParams(camera.get(), &v.x, &v.x, &v.x, &f, &f);
  CameraUpdateSize(camera.get(), &v.x);
  Camera__prepareImage(camera.as<Camera>(), vec2f(0.25f, 0.25f));
  EXPECT_EQ(std::memcmp(before, camera.get(), sizeof before), 0);

  vec3f e(7, 7, 7), t(7, 7, 7), u(7, 7, 7);
  float a = 7, b = 7;
  CameraGetParameters(camera.get(), &e.x, &t.x, &u.x, &a, &b);
  EXPECT_VEC3_NEAR(e, vec3f(7, 7, 7), 0);
  EXPECT_VEC3_NEAR(u, vec3f(7, 7, 7), 0);
  EXPECT_EQ(a + b, 14.0f);

  RTCRay r = markedPacket();
  // All lanes are active, yet the slot that takes an image position must leave them alone; this
  // camera's rays come from ray_with_size.
  camera->base.ray(camera.as<Camera>(), r, lanes(0.5f, 0.5f), lanes(0.5f, 0.5f), vbool(true));
  for (int lane = 0; lane < 4; ++lane) expectUntouchedLane(r, lane);
}

} // namespace
ZELVIN_KERNEL_END
