/*
 * Checks the pinhole camera: ray directions through image positions, its thin lens, and the calls
 * that change its record. Making a ray with an image size can itself write to the record, because
 * the camera adopts the image's shape and resets its focal distance. Preparing the image first
 * takes that write out of the ray calls, which a byte comparison confirms. The lens tests use the
 * ray through the lens centre as the reference for the others.
 */
#include "cameras/tests/CameraTesting.h"

ZELVIN_KERNEL_BEGIN
namespace {
using namespace testing_cameras;

class ZELVIN_ISA_SUITE(PinHoleCamera) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

// px and py run from 0 to 1, starting at the top-left corner of the image.
struct DirectionCase {
  const char* name;
  float fov, aspect;
  float px, py;
  vec3f expected; // not normalised
};

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), DirectionsThroughImagePositions) {
  // Distance from the eye to an image plane of height 1 at a 60 degree field of view, about 0.866.
  // At 90 degrees it is 0.5, which is the z of the other cases.
  const float k60 = 0.5f / std::tan(30.0f * 3.14159265f / 180.0f);
  // The field of view is vertical: doubling the aspect doubles x from -0.5 to -1 and leaves y at
  // 0.5.
  const DirectionCase cases[] = {
      {"centre", 90, 1, 0.5f, 0.5f, {0, 0, -1}},
      {"top-left corner", 90, 1, 0, 0, {-0.5f, 0.5f, -0.5f}},
      {"bottom-right corner", 90, 1, 1, 1, {0.5f, -0.5f, -0.5f}},
      {"top-right corner", 90, 1, 1, 0, {0.5f, 0.5f, -0.5f}},
      {"wide image, top-left", 90, 2, 0, 0, {-1, 0.5f, -0.5f}},
      {"fov 60, top edge centre", 60, 1, 0.5f, 0, {0, 0.5f, -k60}},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<PinHoleCamera> camera(newPinHole(View{}, c.fov, c.aspect, 0, 1));
    const RTCRay r = rayAt(camera.as<Camera>(), c.px, c.py);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_VEC3_NEAR(laneOf(r.org, lane), vec3f(0, 0, 0), 0);
      EXPECT_VEC3_NEAR(laneOf(r.dir, lane), normalized(c.expected), 2e-6f);
      expectCameraRayFields(r, lane);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), RaysOnlyInActiveLanes) {
  Owned<PinHoleCamera> camera(newPinHole(View{}, 90, 1, 0.5f, 1));
  RTCRay r = markedPacket();
  // The lens samples differ between lanes, and lanes 2 and 3 get valid input too, so only the mask
  // can keep them untouched.
  camera->base.ray(camera.as<Camera>(), r, lanes(0.25f, 0.75f), vvec2f(vfloat(0.5f, 0.1f, 0.5f, 0.9f), vfloat(0.5f)),
                   vbool(true, true, false, false));
  expectCameraRayFields(r, 0);
  expectCameraRayFields(r, 1);
  expectUntouchedLane(r, 2);
  expectUntouchedLane(r, 3);
}

// The camera starts with aspect 1 and focal distance 7; the first sized ray call must replace
// both, the latter with the eye-target distance of 3.
TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), RayWithSizeAdoptsTheImageShapeAndResetsFocus) {
  View v;
  v.to = vec3f(0, 0, -3);
  Owned<PinHoleCamera> camera(newPinHole(v, 90, 1, 0, 7));
  EXPECT_EQ(camera->distance, 7.0f);
  const vec2f rcp = cameraReciprocalSize(vec2f(640, 480));
  RTCRay r = markedPacket();
  camera->base.ray_with_size(camera.as<Camera>(), r, lanes(rcp.x, rcp.y), lanes(0, 0), lanes(0.5f, 0.5f),
                             lanes(0.5f, 0.5f), vbool(true));
  EXPECT_EQ(camera->aspect, rcp.y / rcp.x);
  EXPECT_NEAR(camera->aspect, 640.0f / 480.0f, 1e-6f);
  EXPECT_EQ(camera->distance, 3.0f); // back to the eye-target distance
  // The ray of pixel (0, 0) goes through image position (0.5/640, 0.5/480).
  const RTCRay expected = rayAt(camera.as<Camera>(), 0.5f / 640, 0.5f / 480);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 0), laneOf(expected.dir, 0), 1e-7f);
}

// The lanes ask for aspects 1, 2, 3 and 4. Lane 0 matches the stored value and lane 3 is masked
// out, so of lanes 1 and 2 the higher one wins and the result is 3.
TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), HighestActiveDifferingLaneSuppliesTheAspect) {
  Owned<PinHoleCamera> camera(newPinHole(View{}, 90, 1, 0, 1));
  const vvec2f rcp(vfloat(1 / 100.0f, 1 / 200.0f, 1 / 300.0f, 1 / 400.0f), vfloat(1 / 100.0f));
  RTCRay r = markedPacket();
  camera->base.ray_with_size(camera.as<Camera>(), r, rcp, lanes(0, 0), lanes(0, 0), lanes(0.5f, 0.5f),
                             vbool(true, true, true, false));
  EXPECT_NEAR(camera->aspect, 3.0f, 1e-6f);
  expectUntouchedLane(r, 3);
}

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), PreparedImageLeavesTheRecordToReadOnlyTiles) {
  View v;
  v.to = vec3f(0, 0, -3);
  Owned<PinHoleCamera> camera(newPinHole(v, 70, 1, 0.25f, 2));
  const vec2f rcp = cameraReciprocalSize(vec2f(640, 480));
  // Must use the same reciprocals as the ray calls below, so that the stored aspect equals theirs
  // to the last bit and no tile has to write.
  Camera__prepareImage(camera.as<Camera>(), rcp);
  EXPECT_EQ(camera->aspect, rcp.y / rcp.x);

  unsigned char before[sizeof(PinHoleCamera)];
  std::memcpy(before, camera.get(), sizeof before);
  // Ten rows from 0 to 477, each with the first three columns and the last one.
  for (int y = 0; y < 480; y += 53) {
    RTCRay r = markedPacket();
    camera->base.ray_with_size(camera.as<Camera>(), r, lanes(rcp.x, rcp.y),
                               vvec2f(vfloat(0, 1, 2, 639), vfloat(float(y))), lanes(0.3f, 0.7f), lanes(0.2f, 0.9f),
                               vbool(true));
  }
  EXPECT_EQ(std::memcmp(before, camera.get(), sizeof before), 0);
}

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), LensRaysMeetOnTheFocalPlane) {
  // Focal distance 4 along Z = -z: the focal plane is z = -4.
  Owned<PinHoleCamera> camera(newPinHole(View{}, 90, 1, 0.5f, 4));
  const float px = 0.2f, py = 0.7f;
  const RTCRay pinhole = rayAt(camera.as<Camera>(), px, py); // lens centre
  const vec3f o = laneOf(pinhole.org, 0), d = laneOf(pinhole.dir, 0);
  // Follows the pinhole ray to z = -4. Its direction is proportional to (-0.3, -0.2, -0.5), so the
  // point is (-2.4, -1.6, -4).
  const vec3f focus = o + d * ((-4.0f - o.z) / d.z);

  RTCRay r = markedPacket();
  camera->base.ray(camera.as<Camera>(), r, lanes(px, py),
                   vvec2f(vfloat(1, 0.3f, 0.8f, 0), vfloat(0.25f, 0.6f, 0.1f, 0)), vbool(true));
  // Lens sample (1, 0.25): radius 0.5 at a quarter turn, the point 0.5 Y.
  EXPECT_VEC3_NEAR(laneOf(r.org, 0), vec3f(0, 0.5f, 0), 1e-6f);
  // Lens sample (0, 0): the lens centre, the pinhole ray.
  EXPECT_VEC3_NEAR(laneOf(r.org, 3), o, 1e-7f);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 3), d, 1e-6f);
  for (int lane = 0; lane < 4; ++lane) {
    SCOPED_TRACE(lane);
    const vec3f lo = laneOf(r.org, lane), ld = laneOf(r.dir, lane);
    EXPECT_NEAR(ld.x * ld.x + ld.y * ld.y + ld.z * ld.z, 1.0f, 1e-5f);
    // Wherever a ray starts on the lens, it must pass through the same point of the focal plane;
    // that is what keeps this plane sharp.
    EXPECT_VEC3_NEAR(lo + ld * ((-4.0f - lo.z) / ld.z), focus, 1e-5f);
  }
}

// Sample (0.5, 0.5) stands for the lens centre. Even with a radius of 2 the ray must match that of
// a camera without a lens exactly, so the tolerance is 0.
TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), LensCentreSampleGivesThePinholeRay) {
  Owned<PinHoleCamera> lens(newPinHole(View{}, 90, 1, 2, 4));
  Owned<PinHoleCamera> plain(newPinHole(View{}, 90, 1, 0, 4));
  const RTCRay a = rayAt(lens.as<Camera>(), 0.1f, 0.9f, 0.5f, 0.5f);
  const RTCRay b = rayAt(plain.as<Camera>(), 0.1f, 0.9f, 0.5f, 0.5f);
  EXPECT_VEC3_NEAR(laneOf(a.org, 0), vec3f(0, 0, 0), 0);
  EXPECT_VEC3_NEAR(laneOf(a.dir, 0), laneOf(b.dir, 0), 0);
}

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), LensRadiusSteps) {
  Owned<PinHoleCamera> camera(newPinHole(View{}, 90, 1, 0.4f, 1));
  // A step is 1, but the radius stops at 0 instead of going to -0.6, so the next step up gives 1
  // and not 0.4.
  CameraDecreaseRadius(camera.get());
  EXPECT_EQ(camera->lensRadius, 0.0f);
  CameraIncreaseRadius(camera.get());
  EXPECT_EQ(camera->lensRadius, 1.0f);
}

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), UpdateParamsAndGetParameters) {
  View v;
  v.from = vec3f(1, 2, 3);
  v.to = vec3f(1, 2, 0);
  Owned<PinHoleCamera> camera(newPinHole(v, 50, 1.5f, 0.75f, 3));
  vec3f eye, target, up;
  float a = 0, b = 0;
  CameraGetParameters(camera.get(), &eye.x, &target.x, &up.x, &a, &b);
  EXPECT_VEC3_NEAR(eye, v.from, 0);
  EXPECT_VEC3_NEAR(target, v.to, 0);
  EXPECT_VEC3_NEAR(up, v.up, 0);
  EXPECT_EQ(a, 50.0f);
  EXPECT_EQ(b, 0.75f);

  const float yaw = camera->yaw;
  const vec3f newEye(0, 0, 0), newTarget(4, 0, 0), newUp(0, 1, 0);
  struct {
    float lens, expected;
  } const lensCases[] = {{-1, 0.75f}, {0, 0}, {0.25f, 0.25f}};
  for (const auto& c : lensCases) {
    SCOPED_TRACE(c.lens);
    const float fov = 30;
    CameraUpdateParams(camera.get(), &newEye.x, &newTarget.x, &newUp.x, &fov, &c.lens);
    EXPECT_EQ(camera->lensRadius, c.expected);
    EXPECT_EQ(camera->fov, 30.0f);
    EXPECT_VEC3_NEAR(camera->localToWorld.vz, vec3f(1, 0, 0), 1e-6f);
    // A yaw derived from the new view along +x would be -pi / 2, so an unchanged value shows that
    // the update leaves the angles alone.
    EXPECT_EQ(camera->yaw, yaw); // the angles are not derived again
  }
}

TEST_F(ZELVIN_ISA_SUITE(PinHoleCamera), UpdaterRederivesAndKeepsTheHeader) {
  Owned<PinHoleCamera> camera(newPinHole(View{}, 90, 1, 0, 1));
  // The type and the second reference are set before the update, so that an updater which rebuilt
  // the whole record would be caught losing them.
  RefCount__SetType(camera.get(), 0x3000);
  RefCount__incref(camera.get());
  View v;
  v.to = vec3f(0, 0, 5); // looking along +z: the left edge lies toward +x
  const float distance = 5, aspect = 2, fov = 90, lens = 0;
  // The vectors go in as up, target, eye, the reverse of the order that CameraUpdateParams takes.
  PinHoleCamera__Update(camera.get(), &v.up.x, &v.to.x, &v.from.x, &distance, &aspect, &fov, &lens);
  EXPECT_EQ(camera->base.header.count, 2);
  EXPECT_EQ(RefCount__GetType(camera.get()), 0x3000);
  // Aspect 2 at 90 degrees puts the left edge 1 to the side at a depth of 0.5, hence (1, 0, 0.5)
  // before normalising.
  EXPECT_VEC3_NEAR(laneOf(rayAt(camera.as<Camera>(), 0, 0.5f).dir, 0), normalized(vec3f(1, 0, 0.5f)), 2e-6f);
  // Gives back the extra reference, so that the camera ends with its owner.
  RefCount__decref(camera.get());
}

} // namespace
ZELVIN_KERNEL_END
