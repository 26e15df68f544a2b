/*
 * Checks the spherical camera through its ray slots and the exported camera calls: the map from
 * image position to direction over the whole panorama, the independence from field of view and
 * lens radius, the aspect ratio that ray_with_size stores, and the lane mask. The tests build a
 * camera from a View, fill a packet of four lanes and compare single lanes with known directions.
 * Packets handed straight to a slot start from markedPacket, so that a lane the slot must leave
 * alone can be recognised afterwards.
 */
#include "cameras/tests/CameraTesting.h"

ZELVIN_KERNEL_BEGIN
namespace {
using namespace testing_cameras;

class ZELVIN_ISA_SUITE(SphericalCamera) : public ::testing::Test {
protected:
  ForceThisBuild build;
};

struct PanoramaCase {
  float px, py;
  vec3f expected;
};

// From the origin along -z with up +y: X = (-1, 0, 0), Y = +y, Z = -z.
TEST_F(ZELVIN_ISA_SUITE(SphericalCamera), EquirectangularDirections) {
  // Horizontally the angle from the view direction is (px - 0.5) * 360 degrees, so 0.25 gives -90
  // degrees, which is -x, and px 0 and 1 meet behind the eye. Vertically py 0.25 lies 45 degrees
  // above the horizon. At py 0 or 1 every px gives the same pole.
  const PanoramaCase cases[] = {
      {0.5f, 0.5f, {0, 0, -1}}, {0.25f, 0.5f, {-1, 0, 0}}, {0.75f, 0.5f, {1, 0, 0}},
      {0, 0.5f, {0, 0, 1}},     {1, 0.5f, {0, 0, 1}},      {0.5f, 0.25f, {0, 0.7071068f, -0.7071068f}},
      {0, 0, {0, 1, 0}},        {0.3f, 0, {0, 1, 0}},      {0.9f, 1, {0, -1, 0}},
  };
  Owned<SphericalCamera> camera(newSpherical(View{}));
  for (const PanoramaCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py);
    const RTCRay r = rayAt(camera.as<Camera>(), c.px, c.py, 0.9f, 0.1f);
    EXPECT_VEC3_NEAR(laneOf(r.dir, 2), c.expected, 1e-6f);
    EXPECT_VEC3_NEAR(laneOf(r.org, 2), vec3f(0, 0, 0), 0);
    expectCameraRayFields(r, 2);
  }
}

TEST_F(ZELVIN_ISA_SUITE(SphericalCamera), NoDepthOfFieldAndNoFieldOfView) {
  View v;
  v.from = vec3f(1, 2, 3);
  v.to = vec3f(1, 2, 0);
  // The cameras differ only in field of view (20 against 150) and lens radius (0 against 2.5), so
  // equal rays for equal inputs show that neither value enters the result.
  Owned<SphericalCamera> narrow(newSpherical(v, 20, 1, 0, 3));
  Owned<SphericalCamera> lens(newSpherical(v, 150, 1, 2.5f, 3));
  const vvec2f positions(vfloat(0.1f, 0.4f, 0.6f, 0.95f), vfloat(0.05f, 0.5f, 0.7f, 0.99f));
  const vvec2f samples(vfloat(0.0f, 0.3f, 1.0f, 0.7f), vfloat(0.2f, 0.9f, 0.25f, 0.0f));
  RTCRay a = markedPacket(), b = markedPacket();
  narrow->base.ray(narrow.as<Camera>(), a, positions, samples, vbool(true));
  lens->base.ray(lens.as<Camera>(), b, positions, samples, vbool(true));
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_VEC3_NEAR(laneOf(b.org, lane), v.from, 0);
    EXPECT_VEC3_NEAR(laneOf(b.dir, lane), laneOf(a.dir, lane), 0);
  }
}

TEST_F(ZELVIN_ISA_SUITE(SphericalCamera), RayWithSizeAdoptsTheRatioOnceAndKeepsTheFullPanorama) {
  Owned<SphericalCamera> camera(newSpherical(View{}));
  // Reciprocals of a 2048 x 1024 frame; the ratio the camera must adopt is rcp.y / rcp.x = 2.
  // Pixel (1024, 0) with zero offset is image position (0.5, 0), the upper pole.
  const vvec2f rcp = lanes(1 / 2048.0f, 1 / 1024.0f);
  RTCRay r = markedPacket();
  camera->base.ray_with_size(camera.as<Camera>(), r, rcp, lanes(1024, 0), lanes(0, 0), lanes(0.5f, 0.5f), vbool(true));
  EXPECT_EQ(camera->aspect, 2.0f);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 0), vec3f(0, 1, 0), 1e-6f);

  // The ratio is already 2, so a second call for the same frame size must change no byte of the
  // record, not just leave aspect alone.
  unsigned char before[sizeof(SphericalCamera)];
  std::memcpy(before, camera.get(), sizeof before);
  camera->base.ray_with_size(camera.as<Camera>(), r, rcp, lanes(3, 700), lanes(0.5f, 0.5f), lanes(0.5f, 0.5f),
                             vbool(true));
  EXPECT_EQ(std::memcmp(before, camera.get(), sizeof before), 0);

  // A square frame still spans 360 by 180 degrees.
  const vvec2f square = lanes(1 / 100.0f, 1 / 100.0f);
  // Pixels 0, 25, 50 and 75 of 100 are px 0, 0.25, 0.5 and 0.75, and row 50 is the horizon: the
  // lanes look back, left, ahead and right, as they would in a 2:1 frame.
  camera->base.ray_with_size(camera.as<Camera>(), r, square, vvec2f(vfloat(0, 25, 50, 75), vfloat(50)), lanes(0, 0),
                             lanes(0.5f, 0.5f), vbool(true));
  EXPECT_EQ(camera->aspect, 1.0f);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 0), vec3f(0, 0, 1), 1e-6f);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 1), vec3f(-1, 0, 0), 1e-6f);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 2), vec3f(0, 0, -1), 1e-6f);
  EXPECT_VEC3_NEAR(laneOf(r.dir, 3), vec3f(1, 0, 0), 1e-6f);
}

TEST_F(ZELVIN_ISA_SUITE(SphericalCamera), LanesOutsideTheMaskKeepTheirRays) {
  Owned<SphericalCamera> camera(newSpherical(View{}));
  RTCRay r = markedPacket();
  camera->base.ray_with_size(camera.as<Camera>(), r, lanes(0.5f, 0.25f), lanes(1, 1), lanes(0, 0), lanes(0, 0),
                             vbool(false, true, false, true));
  expectUntouchedLane(r, 0);
  expectUntouchedLane(r, 2);
  expectCameraRayFields(r, 1);
  expectCameraRayFields(r, 3);
}

TEST_F(ZELVIN_ISA_SUITE(SphericalCamera), SharesThePinholeSlots) {
  Owned<SphericalCamera> camera(newSpherical(View{}, 64, 1, 0.4f, 1));
  float x0 = 720, zero = 0;
  // The amount 720 comes out as half a turn about the target at (0, 0, -1), which carries the eye
  // from the origin to (0, 0, -2).
  CameraRotate(camera.get(), &x0, &zero, &zero, &zero);
  EXPECT_VEC3_NEAR(camera->from, vec3f(0, 0, -2), 1e-6f);
  // Now looking along +z, the seam (px = 0, behind the eye) looks along -z.
  EXPECT_VEC3_NEAR(laneOf(rayAt(camera.as<Camera>(), 0, 0.5f).dir, 0), vec3f(0, 0, -1), 1e-5f);
  CameraDecreaseRadius(camera.get());
  EXPECT_EQ(camera->lensRadius, 0.0f);
  vec3f eye, target, up;
  float fov = 0, lens = 0;
  CameraGetParameters(camera.get(), &eye.x, &target.x, &up.x, &fov, &lens);
  // The field of view has no effect on the rays, yet it is stored and must be handed back
  // unchanged.
  EXPECT_EQ(fov, 64.0f);
  EXPECT_VEC3_NEAR(eye, vec3f(0, 0, -2), 1e-6f);
}

} // namespace
ZELVIN_KERNEL_END
