// The cameras as the host reaches them: libzelvin's device, its camera
// bridges and camera operations, with the kernels registered in the
// library's kernel table.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "api/device.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;
using zelvin::Vector3f;

// Googletest builds a new fixture for each test, so each one starts with its own device and shares
// no handles with the others.
class DeviceCameras : public ::testing::Test {
protected:
  std::unique_ptr<Device> device{create(0, nullptr)};
  // Must stay declared after device: members are initialised in declaration order, and this one
  // dereferences that pointer.
  Device& d = *device;

  // Sets the three viewing vectors but does not commit, so that a test can first add values of its
  // kind, such as a lens radius or an extent. The caller releases the handle with rtDecRef.
  Device::__RTCamera* camera(uint16_t type, Vector3f eye, Vector3f target) {
    Device::__RTCamera* c = d.rtNewCamera(type);
    d.rtSetFloat3(c, zelvin::key::CameraUp, 0, 1, 0);
    d.rtSetFloat3(c, zelvin::key::CameraTarget, target.x, target.y, target.z);
    d.rtSetFloat3(c, zelvin::key::CameraEye, eye.x, eye.y, eye.z);
    return c;
  }

  // The -7 start values mark a and b as unwritten, so a query that leaves one of them alone can be
  // told from one that writes 0.
  struct Parameters {
    Vector3f eye, target, up;
    float a = -7, b = -7;
  };
  Parameters parameters(Device::__RTCamera* c) {
    Parameters p;
    d.rtGetCameraParameters(p.eye, p.target, p.up, p.a, p.b, c);
    return p;
  }
};

// Copies the vector first, so that an argument containing a device call runs once instead of three
// times. A tolerance of 0 asks for equal components.
#define EXPECT_VECTOR_NEAR(actual, x_, y_, z_, tolerance) \
  do {                                                    \
    const Vector3f v_ = (actual);                         \
    EXPECT_NEAR(v_.x, x_, tolerance);                     \
    EXPECT_NEAR(v_.y, y_, tolerance);                     \
    EXPECT_NEAR(v_.z, z_, tolerance);                     \
  } while (0)

TEST_F(DeviceCameras, PinholeCommitNavigateAndUpdate) {
  Device::__RTCamera* c = camera(zelvin::kind::PinholeCamera, {0, 0, 5}, {0, 0, 0});
  d.rtSetFloat1(c, zelvin::key::CameraLensRadius, -2); // reaches the kernel as 0
  d.rtCommit(c);
  Parameters p = parameters(c);
  EXPECT_VECTOR_NEAR(p.eye, 0, 0, 5, 0);
  EXPECT_VECTOR_NEAR(p.target, 0, 0, 0, 0);
  EXPECT_VECTOR_NEAR(p.up, 0, 1, 0, 0);
  EXPECT_EQ(p.a, 64.0f); // field of view
  EXPECT_EQ(p.b, 0.0f);  // lens radius

  // 720 pointer units at a quarter of a degree each are a half turn about the target, which takes
  // the eye from z = 5 to z = -5.
  d.rtCameraRotate(720, 0, 0, 0, c);
  EXPECT_VECTOR_NEAR(parameters(c).eye, 0, 0, -5, 1e-5f);
  // The pinhole dolly scales the eye-target distance by 0.99 per unit: 0.99^69 is about 0.4998, so
  // the eye ends near z = -2.5.
  d.rtCameraDolly(69, 0, 0, 0, c);
  EXPECT_NEAR(parameters(c).eye.z, -5 * 0.4998f, 1e-3f);
  d.rtCameraIncRadius(c);
  EXPECT_EQ(parameters(c).b, 1.0f);

  Vector3f eye(1, 2, 3), target(1, 2, 0), up(0, 1, 0);
  d.rtCameraUpdate(eye, target, up, c, 30, -1); // a negative lens radius keeps the current one
  p = parameters(c);
  EXPECT_VECTOR_NEAR(p.eye, 1, 2, 3, 0);
  EXPECT_EQ(p.a, 30.0f);
  EXPECT_EQ(p.b, 1.0f);
  d.rtDecRef(c);
}

TEST_F(DeviceCameras, EveryKindCommitsThroughItsBridge) {
  Device::__RTCamera* parallel = camera(zelvin::kind::ParallelCamera, {0, 0, 5}, {0, 0, 0});
  d.rtSetFloat1(parallel, zelvin::key::CameraExtent, 0); // below 2^-23: raised to it
  d.rtCommit(parallel);
  EXPECT_EQ(parameters(parallel).a, 1.0f / 8388608.0f);
  EXPECT_EQ(parameters(parallel).b, -7.0f); // the parallel camera leaves its second value
  // Here a dolly adds the pointer movement to the extent instead of scaling a distance: 2^-23 + 3
  // is 3 within the tolerance.
  d.rtCameraDolly(0, 0, 3, 0, parallel);
  EXPECT_NEAR(parameters(parallel).a, 3.0f, 1e-6f);

  // No field of view is set, so the 64 read back is the default, the same as for the pinhole
  // camera.
  Device::__RTCamera* spherical = camera(zelvin::kind::SphericalCamera, {0, 0, 0}, {0, 0, -1});
  d.rtCommit(spherical);
  EXPECT_EQ(parameters(spherical).a, 64.0f);

  // A 2 by 1 bake image.
  const std::vector<float> points{0, 0, 0, 1, 0, 0}, normals{0, 0, 1, 0, 0, 1};
  const std::vector<uint8_t> valid{1, 0};
  Device::__RTCamera* baking = d.rtNewCamera(zelvin::kind::BakingCamera);
  d.rtSetFloat2(baking, zelvin::key::BakeSize, 2, 1);
  Device::__RTData* pointData = d.rtNewData(zelvin::kind::DataCopy, points.size() * sizeof(float), points.data());
  Device::__RTData* normalData = d.rtNewData(zelvin::kind::DataCopy, normals.size() * sizeof(float), normals.data());
  Device::__RTData* validData = d.rtNewData(zelvin::kind::DataCopy, valid.size(), valid.data());
  // Each array holds two elements, one for each pixel of the 2 by 1 image; the six floats make two
  // Float3 values.
  d.rtSetArray(baking, zelvin::key::BakePositions, zelvin::data::Float3, pointData, 2, size_t(-1), 0);
  d.rtSetArray(baking, zelvin::key::BakeNormals, zelvin::data::Float3, normalData, 2, size_t(-1), 0);
  d.rtSetArray(baking, zelvin::key::BakeValid, zelvin::data::Bool1, validData, 2, size_t(-1), 0);
  d.rtCommit(baking);
  Parameters p = parameters(baking); // no navigation: nothing written
  EXPECT_EQ(p.a, -7.0f);
  d.rtCameraRotate(100, 0, 0, 0, baking);

  // The explicit element type converts camera and data pointers to their common handle base; a
  // bare braced list of mixed pointer types would not compile.
  for (Device::__RTHandle* h :
       std::initializer_list<Device::__RTHandle*>{parallel, spherical, baking, pointData, normalData, validData})
    d.rtDecRef(h);
}

TEST_F(DeviceCameras, MultiCameraViews) {
  Device::__RTMultiCamera* multi = d.rtNewMultiCamera();
  Device::__RTCamera* main = camera(zelvin::kind::PinholeCamera, {0, 0, 5}, {0, 0, 0});
  Device::__RTCamera* side = camera(zelvin::kind::ParallelCamera, {5, 0, 0}, {0, 0, 0});
  d.rtCommit(main);
  d.rtCommit(side);
  zelvin::Vec2<float> origin{0, 0}, full{640, 480}, at{100, 100}, small{200, 100};
  zelvin::Color colour(1, 0, 0);
  // The ids 1 and 2 are not the view indices: selection below returns 1 for the view added second,
  // whose id is 2.
  d.rtAddCamera(origin, full, 1, colour, main, multi);
  d.rtAddCamera(at, small, 2, colour, side, multi);
  // The views keep their cameras after the host lets go of the handles.
  d.rtDecRef(main);
  d.rtDecRef(side);

  d.rtMoveCamera(50, 50, multi); // nothing selected yet: nothing moves
  float x = 0, y = 0, w = 0, h = 0;
  // (300, 200) is the far corner of the view at (100, 100) with size 200 by 100, and the edges
  // count as inside. The call also stores this point as the start of the next move.
  EXPECT_EQ(d.rtSelectCamera(300, 200, multi, x, y, w, h), 1);
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(w, 200.0f);
  d.rtMoveCamera(310, 195, multi);
  EXPECT_EQ(d.rtSelectCamera(310, 195, multi, x, y, w, h), 1); // the view moved by (10, -5)
  EXPECT_EQ(x, 110.0f);
  EXPECT_EQ(y, 95.0f);
  EXPECT_EQ(d.rtSelectCamera(20, 20, multi, x, y, w, h), 0);
  EXPECT_EQ(h, 480.0f);
  // After the swap view 1 holds the pinhole camera, so the removal below drops that one and the
  // parallel camera stays as the main view.
  d.rtSwapCamera(1, multi);
  d.rtSwapCamera(5, multi); // no such view: ignored
  d.rtResizeAllCameras(2, multi);
  d.rtRemoveCamera(1, multi);
  // At half size the removed view would have covered x 55 to 155 and y 47.5 to 97.5, so this point
  // would still hit it. Index 0 with width 640 / 2 shows that it is gone.
  EXPECT_EQ(d.rtSelectCamera(60, 50, multi, x, y, w, h), 0);
  EXPECT_EQ(w, 320.0f);
  d.rtDecRef(multi);
}

} // namespace
