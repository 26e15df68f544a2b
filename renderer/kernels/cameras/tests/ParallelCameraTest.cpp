/*
 * Checks the parallel camera, whose rays share one direction and start from points on a square as
 * wide as the extent. Rays are made either from pixel numbers with reciprocal image sizes or from
 * normalised positions, and both ways must agree. The remaining tests cover the fields that
 * navigation and parameter calls may change, above all the extent, and the lanes that a mask
 * leaves out.
 */
#include "cameras/tests/CameraTesting.h"

ZELVIN_KERNEL_BEGIN
namespace {
using namespace testing_cameras;

class ZELVIN_ISA_SUITE(ParallelCamera) : public ::testing::Test {
protected:
  ForceThisBuild build;
  // From the origin along -z, up +y: X = (-1, 0, 0), Y = +y; extent 2.
  Owned<ParallelCamera> camera{newParallel(View{}, 2)};

  // Sends the same pixel through all four lanes with its centre as the sample. The off-centre lens
  // sample (0.1, 0.9) must not shift the ray, as this camera has no lens.
  RTCRay pixelRay(float width, float height, float x, float y) {
    RTCRay r = markedPacket();
    camera->base.ray_with_size(camera.as<Camera>(), r, lanes(1 / width, 1 / height), lanes(x, y), lanes(0.5f, 0.5f),
                               lanes(0.1f, 0.9f), vbool(true));
    return r;
  }
};

struct OriginCase {
  const char* name;
  float width, height, x, y;
  vec3f origin;
};

// Position 0 to 1 maps to -1 to 1 for extent 2. Column 0 of 4 has its centre at 0.125, so x =
// (0.125 - 0.5) * 2 = -0.75; row 0 of 2 gives y = (0.5 - 0.25) * 2 = 0.5. The square stays the
// same for a wide image.
TEST_F(ZELVIN_ISA_SUITE(ParallelCamera), PixelOriginsCoverTheSquare) {
  const OriginCase cases[] = {
      {"2x2, top-left pixel", 2, 2, 0, 0, {-0.5f, 0.5f, 0}},
      {"2x2, bottom-right pixel", 2, 2, 1, 1, {0.5f, -0.5f, 0}},
      {"4x2, top-left pixel", 4, 2, 0, 0, {-0.75f, 0.5f, 0}},
      {"4x2, bottom-right pixel", 4, 2, 3, 1, {0.75f, -0.5f, 0}},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RTCRay r = pixelRay(c.width, c.height, c.x, c.y);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_VEC3_NEAR(laneOf(r.org, lane), c.origin, 1e-6f);
      EXPECT_VEC3_NEAR(laneOf(r.dir, lane), vec3f(0, 0, -1), 0);
      expectCameraRayFields(r, lane);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(ParallelCamera), RayTakesNormalisedPositionsLikeTheTiles) {
  // What the debug renderer and picking pass for pixel (1, 0) of a 2x2 image.
  const RTCRay a = rayAt(camera.as<Camera>(), 0.75f, 0.25f);
  const RTCRay b = pixelRay(2, 2, 1, 0);
  EXPECT_VEC3_NEAR(laneOf(a.org, 0), vec3f(0.5f, 0.5f, 0), 1e-6f);
  EXPECT_VEC3_NEAR(laneOf(a.org, 0), laneOf(b.org, 0), 0);
  EXPECT_VEC3_NEAR(laneOf(a.dir, 0), laneOf(b.dir, 0), 0);
}

// The record holds no image size or lens, so these calls must not alter a byte of it. The size
// call is made both through the record's own function pointer and through the entry point.
TEST_F(ZELVIN_ISA_SUITE(ParallelCamera), SizesLensAndRenderingLeaveTheRecord) {
  unsigned char before[sizeof(ParallelCamera)];
  std::memcpy(before, camera.get(), sizeof before);
  const vec2f size(640, 100);
  camera->base.updateSize(camera.as<Camera>(), size);
  CameraUpdateSize(camera.get(), &size.x);
  CameraDecreaseRadius(camera.get());
  CameraIncreaseRadius(camera.get());
  pixelRay(640, 100, 17, 3);
  EXPECT_EQ(std::memcmp(before, camera.get(), sizeof before), 0);
}

// The extent grows by end minus start along the axis with the larger movement and never falls
// below 0.0001: 2 - 6 = -4 ends at that floor. With a NaN in x, the 9 units in y are not used
// either.
TEST_F(ZELVIN_ISA_SUITE(ParallelCamera), DollyChangesTheExtentOnly) {
  struct {
    const char* name;
    float x0, y0, x1, y1, extent;
  } const cases[] = {
      {"widen by 3", 0, 0, 3, 0, 5},
      {"horizontal wins, floored", 6, 0, 0, 1, 0.0001f},
      {"vertical", 0, 0.5f, 0, 0, 1.5f},
      {"not a number counts as horizontal", std::nanf(""), 0, 0, 9, 0.0001f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<ParallelCamera> p(newParallel(View{}, 2));
    // Kept for a byte comparison: moving the eye along parallel rays would not change the
    // picture's scale, so the dolly must leave the frame alone.
    const AffineSpace3f frame = p->localToWorld;
    CameraDolly(p.get(), &c.x0, &c.y0, &c.x1, &c.y1);
    EXPECT_FLOAT_EQ(p->extent, c.extent);
    EXPECT_EQ(std::memcmp(&frame, &p->localToWorld, sizeof frame), 0);
    EXPECT_VEC3_NEAR(p->from, vec3f(0, 0, 0), 0);
    EXPECT_VEC3_NEAR(p->to, vec3f(0, 0, -1), 0);
  }
}

TEST_F(ZELVIN_ISA_SUITE(ParallelCamera), UpdateParamsAndGetParametersCarryTheExtent) {
  // The camera looks straight down, so up is -z; +y would be parallel to the view and could not
  // fix the image's orientation.
  const vec3f eye(0, 5, 0), target(0, 0, 0), up(0, 0, -1);
  const float extent = 8, unused = 3;
  CameraUpdateParams(camera.get(), &eye.x, &target.x, &up.x, &extent, &unused);
  EXPECT_EQ(camera->extent, 8.0f);
  EXPECT_VEC3_NEAR(camera->localToWorld.vz, vec3f(0, -1, 0), 1e-6f);

  vec3f e, t, u;
  // f2 starts at 42 to show that the second value is left unwritten, since this camera has just
  // the extent to report.
  float f1 = 0, f2 = 42;
  CameraGetParameters(camera.get(), &e.x, &t.x, &u.x, &f1, &f2);
  EXPECT_VEC3_NEAR(e, eye, 0);
  EXPECT_VEC3_NEAR(t, target, 0);
  EXPECT_VEC3_NEAR(u, up, 0);
  EXPECT_EQ(f1, 8.0f);
  EXPECT_EQ(f2, 42.0f);
}

TEST_F(ZELVIN_ISA_SUITE(ParallelCamera), LanesOutsideTheMaskKeepTheirRays) {
  RTCRay r = markedPacket();
  // Lanes 0 and 3 are active; the two between them must keep the marks that markedPacket gave
  // them.
  camera->base.ray(camera.as<Camera>(), r, lanes(0.5f, 0.5f), lanes(0, 0), vbool(true, false, false, true));
  expectCameraRayFields(r, 0);
  expectUntouchedLane(r, 1);
  expectUntouchedLane(r, 2);
  expectCameraRayFields(r, 3);
}

} // namespace
ZELVIN_KERNEL_END
