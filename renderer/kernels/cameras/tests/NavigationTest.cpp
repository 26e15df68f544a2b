/*
 * Drives the camera navigation entry points with pointer drags and checks the eye, target, up
 * vector and angles they leave in the record. A drag is a start and an end point, and its effect
 * depends on the difference between them. Rotate and roll change the stored angles and rebuild the
 * view from them, pan shifts eye and target together, and a pinhole dolly scales the distance
 * between the two. The parallel camera is checked for the same orbit behaviour.
 */
#include "cameras/tests/CameraTesting.h"

ZELVIN_KERNEL_BEGIN
namespace {
using namespace testing_cameras;

// A quarter of a degree in radians, the turn for one pointer unit of a rotate drag: 720 units make
// pi.
constexpr float kQuarterDegree = 0.0043633236f;

class ZELVIN_ISA_SUITE(Navigation) : public ::testing::Test {
protected:
  ForceThisBuild build;

  // Pinhole cameras looking along -z from the origin unless told otherwise.
  static void* camera(const View& v = View{}) { return newPinHole(v, 60, 1, 0, 7); }

  // The entry points read their numbers through pointers; these wrappers let the tests pass plain
  // values. The angle grows with start minus end, so 720 to 0 turns by +pi.
  static void rotate(void* c, float x0, float y0, float x1, float y1) { CameraRotate(c, &x0, &y0, &x1, &y1); }
  static void pan(void* c, float x0, float y0, float x1, float y1) { CameraPan(c, &x0, &y0, &x1, &y1); }
  static void dolly(void* c, float x0, float y0, float x1, float y1) { CameraDolly(c, &x0, &y0, &x1, &y1); }
  static void roll(void* c, float x0, float y0, float x1, float y1) { CameraRoll(c, &x0, &y0, &x1, &y1); }
};

// Expected angles are in radians.
struct AnglesCase {
  const char* name;
  View view;
  float yaw, pitch, roll;
};

// The angles come from the viewpoint at creation: looking along +x is a yaw of -pi / 2, and
// looking down by 45 degrees a pitch of -pi / 4. Pinhole and parallel cameras must agree on them.
TEST_F(ZELVIN_ISA_SUITE(Navigation), OrbitAnglesOfTheViewpoint) {
  const float s = std::sin(0.3f), c = std::cos(0.3f);
  const AnglesCase cases[] = {
      {"along -z, up +y", View{}, 0, 0, 0},
      {"along +x", View{{0, 0, 0}, {5, 0, 0}, {0, 1, 0}}, -1.5707964f, 0, 0},
      {"45 degrees down", View{{0, 0, 0}, {0, -1, -1}, {0, 1, 0}}, 0, -0.7853982f, 0},
      {"rolled by 0.3", View{{0, 0, 0}, {0, 0, -1}, {s, c, 0}}, 0, 0, 0.3f},
  };
  for (const AnglesCase& a : cases) {
    SCOPED_TRACE(a.name);
    Owned<PinHoleCamera> pinhole(camera(a.view));
    Owned<ParallelCamera> parallel(newParallel(a.view, 1));
    // Reads three floats starting at yaw, so both records must keep yaw, pitch and roll next to
    // each other in this order.
    for (const float* angles : {&pinhole->yaw, &parallel->yaw}) {
      EXPECT_NEAR(angles[0], a.yaw, 1e-6f);
      EXPECT_NEAR(angles[1], a.pitch, 1e-6f);
      EXPECT_NEAR(angles[2], a.roll, 1e-6f);
    }
  }
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), RotateHalfTurnPutsTheEyeBehindTheTarget) {
  Owned<PinHoleCamera> c(camera());
  rotate(c.get(), 720, 0, 0, 0);
  EXPECT_NEAR(c->yaw, 3.1415927f, 1e-6f);
  // The target stays at z = -1 and the eye was one unit in front of it at z = 0, so it ends one
  // unit behind, at z = -2.
  EXPECT_VEC3_NEAR(c->from, vec3f(0, 0, -2), 1e-6f);
  EXPECT_VEC3_NEAR(c->to, vec3f(0, 0, -1), 0);
  EXPECT_VEC3_NEAR(c->localToWorld.vz, vec3f(0, 0, 1), 1e-6f);
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), RotateKeepsTargetAndDistancePanKeepsTheView) {
  const View v{{1, 2, 3}, {0, 1, -1}, {0, 1, 0}};
  // From no movement to several full turns: 5000 units are 1250 degrees, which exercises the
  // wrapping of the angles.
  const float moves[][4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 37}, {-120, 45, 300, -80}, {5000, 3000, 0, 0}};
  for (const auto& m : moves) {
    SCOPED_TRACE(::testing::Message() << m[0] << " " << m[1] << " " << m[2] << " " << m[3]);
    Owned<PinHoleCamera> r(camera(v));
    const float distance = distanceOf(v.from, v.to);
    rotate(r.get(), m[0], m[1], m[2], m[3]);
    EXPECT_VEC3_NEAR(r->to, v.to, 0);
    // The tolerance scales with the distance, here the square root of 18 or about 4.24, since
    // rounding errors grow with it.
    EXPECT_NEAR(distanceOf(r->from, r->to), distance, 2e-5f * distance);
    // The rebuilt up vector must stay a unit vector at right angles to the view direction, or
    // later drags would skew the image.
    EXPECT_NEAR(dot(r->up, r->localToWorld.vz), 0.0f, 1e-5f);
    EXPECT_NEAR(length(r->up), 1.0f, 1e-5f);

    Owned<PinHoleCamera> p(camera(v));
    pan(p.get(), m[0], m[1], m[2], m[3]);
    EXPECT_VEC3_NEAR(p->to - p->from, v.to - v.from, 1e-4f);
  }
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), PanMovesAgainstThePointer) {
  Owned<PinHoleCamera> c(camera());
  // Each unit moves this camera by 0.001, so 10 units give 0.01. The next pan starts from the
  // place this one reached.
  pan(c.get(), 0, 0, 10, 0); // pointer right: the camera goes left (-x here)
  EXPECT_VEC3_NEAR(c->from, vec3f(-0.01f, 0, 0), 1e-7f);
  pan(c.get(), 0, 0, 0, 20); // pointer down: along up
  EXPECT_VEC3_NEAR(c->from, vec3f(-0.01f, 0.02f, 0), 1e-7f);
  EXPECT_VEC3_NEAR(c->to, vec3f(-0.01f, 0.02f, -1), 1e-7f);
}

// distanceFactor is the expected new eye-target distance divided by the old one.
struct DollyCase {
  const char* name;
  float x0, y0, x1, y1;
  float distanceFactor;
};

TEST_F(ZELVIN_ISA_SUITE(Navigation), DollyScalesTheEyeTargetDistance) {
  const float nan = std::nanf("");
  // The factor is 0.99 to the power of start minus end, taken along the axis with the larger
  // movement. In the tie, x gives 5 and y gives -5; y is used, so the distance grows by 0.99^-5,
  // about 1.05. The last case would overflow to infinity and must leave the eye where it is.
  const DollyCase cases[] = {
      {"no movement", 3, 4, 3, 4, 1},
      {"69 units toward the target", 69, 0, 0, 0, 0.4998f},
      {"backwards", 0, 0, 10, 0, std::pow(0.99f, -10.0f)},
      {"equal magnitudes: vertical decides", 5, 0, 0, 5, std::pow(0.99f, -5.0f)},
      {"vertical movement", 0, 30, 1, 0, std::pow(0.99f, 30.0f)},
      {"not a number", 0, nan, 0, 0, 1},
      {"beyond the float range", 0, 0, 1e6f, 0, 1},
  };
  for (const DollyCase& d : cases) {
    SCOPED_TRACE(d.name);
    View v;
    v.to = vec3f(0, 0, -10);
    Owned<PinHoleCamera> c(camera(v));
    dolly(c.get(), d.x0, d.y0, d.x1, d.y1);
    EXPECT_NEAR(distanceOf(c->from, c->to), 10 * d.distanceFactor, 1e-4f * 10 * d.distanceFactor);
    EXPECT_VEC3_NEAR(c->to, v.to, 0);
    EXPECT_EQ(c->yaw, 0.0f);
    // Tolerance 0: a drag that yields no change must not even add rounding error to the eye.
    if (d.distanceFactor == 1) EXPECT_VEC3_NEAR(c->from, v.from, 0);
  }
}

// A focal distance of 7 differs from the eye-target distance of 1 and so reveals a refresh. The
// NaN drag returns before it; a drag of zero length is still a valid one and refreshes.
TEST_F(ZELVIN_ISA_SUITE(Navigation), DollyThatCannotMoveDoesNotRefresh) {
  Owned<PinHoleCamera> c(camera());
  EXPECT_EQ(c->distance, 7.0f);
  dolly(c.get(), 0, std::nanf(""), 0, 0);
  EXPECT_EQ(c->distance, 7.0f); // a refresh would have reset it to 1
  dolly(c.get(), 0, 0, 0, 0);
  EXPECT_EQ(c->distance, 1.0f);
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), RollHalfTurnTurnsTheImageUpsideDown) {
  Owned<PinHoleCamera> c(camera());
  // Roll turns by a tenth of a degree per unit, so 1800 units are a half turn. The y values 123
  // and -45 must have no effect.
  roll(c.get(), 1800, 123, 0, -45);
  EXPECT_NEAR(c->roll, 3.1415927f, 1e-5f);
  EXPECT_VEC3_NEAR(c->up, vec3f(0, -1, 0), 1e-6f);
  EXPECT_VEC3_NEAR(c->localToWorld.vz, vec3f(0, 0, -1), 1e-6f);
  EXPECT_VEC3_NEAR(c->from, vec3f(0, 0, 0), 0);
  // Rebuilt from roll pi, the up vector measures as roll -pi: the two
  // formulas differ in sign, which keeps a roll drag and its angle apart.
  roll(c.get(), -900, 0, 0, 0); // back to pi / 2
  EXPECT_VEC3_NEAR(c->up, vec3f(-1, 0, 0), 1e-6f);
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), PitchOverThePoleFlipsUpAndTheYawDirection) {
  Owned<PinHoleCamera> c(camera());
  // 500 units are 125 degrees, past the vertical, so the rebuilt up vector points downwards.
  rotate(c.get(), 0, 500, 0, 0); // pitch 2.18: beyond straight up
  EXPECT_NEAR(c->pitch, 500 * kQuarterDegree, 1e-5f);
  EXPECT_LT(c->up.y, 0.0f);
  const float yaw = c->yaw;
  // While up points down, the yaw step changes sign so that the drag keeps its direction on
  // screen: 0 - 2.5 degrees, stored as 357.5.
  rotate(c.get(), 10, 0, 0, 0);
  EXPECT_NEAR(c->yaw, yaw - 10 * kQuarterDegree + 6.2831855f, 1e-5f); // turned the other way, wrapped

  Owned<PinHoleCamera> w(camera());
  // 1081 units are 270.25 degrees, which is stored as -89.75; that is short of the pole again, so
  // up points upwards.
  rotate(w.get(), 0, 1081, 0, 0); // 3 pi / 2 plus a little
  EXPECT_NEAR(w->pitch, 1081 * kQuarterDegree - 6.2831855f, 1e-5f);
  EXPECT_GT(w->up.y, 0.0f);
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), ParallelCameraSharesTheOrbit) {
  Owned<ParallelCamera> c(newParallel(View{}, 2));
  rotate(c.get(), 720, 0, 0, 0);
  EXPECT_VEC3_NEAR(c->from, vec3f(0, 0, -2), 1e-6f);
  EXPECT_VEC3_NEAR(c->localToWorld.vz, vec3f(0, 0, 1), 1e-6f);
  roll(c.get(), 1800, 0, 0, 0);
  EXPECT_VEC3_NEAR(c->up, vec3f(0, -1, 0), 1e-5f);
  // A pan of zero length must keep the eye where the rotation put it.
  pan(c.get(), 0, 0, 0, 0);
  EXPECT_VEC3_NEAR(c->from, vec3f(0, 0, -2), 1e-6f);
}

TEST_F(ZELVIN_ISA_SUITE(Navigation), EntryPointsIgnoreANullCamera) {
  const float f = 1;
  float out = 5;
  vec3f v(1, 2, 3);
  CameraPan(nullptr, &f, &f, &f, &f);
  CameraRotate(nullptr, &f, &f, &f, &f);
  CameraDolly(nullptr, &f, &f, &f, &f);
  CameraRoll(nullptr, &f, &f, &f, &f);
  CameraDecreaseRadius(nullptr);
  CameraIncreaseRadius(nullptr);
  // v serves as input here and as output in the next call, so its final check shows that neither
  // call wrote through the pointers.
  CameraUpdateParams(nullptr, &v.x, &v.x, &v.x, &f, &f);
  CameraGetParameters(nullptr, &v.x, &v.x, &v.x, &out, &out);
  CameraUpdateSize(nullptr, &v.x);
  EXPECT_EQ(out, 5.0f);
  EXPECT_VEC3_NEAR(v, vec3f(1, 2, 3), 0);
}

} // namespace
ZELVIN_KERNEL_END
