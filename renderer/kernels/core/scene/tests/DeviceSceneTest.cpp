// Meshes, scenes, images and textures as the host reaches them: libzelvin's
// device with the kernels registered in its table.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/device.h"
#include "zelvin/keys.h"

namespace {

using Device = zelvin::Device;

// Gives each test its own device and the helpers that build objects on it. Handles made through
// the helpers are collected in owned, so a test does not release them itself.
class DeviceScenes : public ::testing::Test {
protected:
  void TearDown() override {
    // Releases in reverse order of creation, so an object built from others goes before them. The
    // device is a member and outlives this call.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) d.rtDecRef(*it);
  }

  // Notes the handle for TearDown and returns it with its own type, so a creating call can be
  // nested in the call that uses its result.
  template <class H>
  H* own(H* handle) {
    owned.push_back(handle);
    return handle;
  }

  // The square [-1, 1]^2 at z = 0 facing +z.
  Device::__RTShape* square() {
    const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // Both triangles run counter-clockwise seen from +z and share the diagonal from vertex 0 to
    // vertex 2.
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    Device::__RTShape* shape = own(d.rtNewShape(zelvin::kind::TriangleMesh));
    // Four vertices of 12 bytes each, three floats; the index array below has two triangles of
    // three 32-bit integers, also 12 bytes.
    d.rtSetArray(shape, zelvin::key::MeshPositions, zelvin::data::Float3,
                 own(d.rtNewData(zelvin::kind::DataCopy, sizeof(positions), positions)), 4, 12, 0);
    d.rtSetArray(shape, zelvin::key::MeshTriangles, zelvin::data::Int3,
                 own(d.rtNewData(zelvin::kind::DataCopy, sizeof(triangles), triangles)), 2, 12, 0);
    d.rtCommit(shape);
    return shape;
  }

  // A shape primitive moved up to height z.
  Device::__RTPrimitive* at(Device::__RTShape* shape, float z) {
    // The three axes of the identity, then the translation (0, 0, z).
    const float columns[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, z};
    return own(d.rtNewShapePrimitive(shape, nullptr, columns));
  }

  // The scene comes back uncommitted: the test fills it first and commits it itself.
  Device::__RTScene* scene(uint16_t type) {
    Device::__RTScene* s = own(d.rtNewScene(type));
    d.rtSetInt1(s, zelvin::key::SceneBuildFlags, 0);
    return s;
  }

  // A pinhole camera above the origin looking down.
  Device::__RTCamera* camera() {
    Device::__RTCamera* c = own(d.rtNewCamera(zelvin::kind::PinholeCamera));
    d.rtSetFloat3(c, zelvin::key::CameraUp, 0, 1, 0);
    d.rtSetFloat3(c, zelvin::key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(c, zelvin::key::CameraEye, 0, 0, 20);
    d.rtCommit(c);
    return c;
  }

  struct Pick {
    bool hit;
    int geomID, primID, instID;
  };
  Pick pickCentre(Device::__RTScene* s) {
    // The ids start at -9, which no test expects, so an id the pick leaves unwritten fails the
    // comparison.
    Pick p{false, -9, -9, -9};
    p.hit = d.rtPickObject(0.5f, 0.5f, camera(), s, p.geomID, p.primID, p.instID);
    return p;
  }

  // Turns a runtime_error into its message so that a test can compare it. An exception of another
  // type is not caught here and fails the test.
  static std::string commitFailure(const std::function<void()>& commit) {
    try {
      commit();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  // Must stay declared before d: members are initialised in order of declaration, and d binds to
  // the object this pointer owns.
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  std::vector<Device::__RTHandle*> owned;
};

// Slot i of a flat scene must become Embree geometry i: a gap fails.
TEST_F(DeviceScenes, FlatSlotsBecomeGeometriesInOrder) {
  Device::__RTShape* mesh = square();
  Device::__RTScene* s = scene(zelvin::kind::FlatScene);
  // With slot 2 left out, the third geometry would become number 2 while its slot says 3.
  for (uint32_t slot : {0u, 1u, 3u}) {
    uint32_t id = slot;
    d.rtSetPrimitive(s, id, at(mesh, float(slot)));
  }
  EXPECT_EQ(commitFailure([&] { d.rtCommit(s); }), "ID does not match");

  uint32_t two = 2;
  // Filling the gap is enough to recover: the same scene commits after the failure, although slot
  // 3 was set before slot 2.
  d.rtSetPrimitive(s, two, at(mesh, 2.0f));
  EXPECT_EQ(commitFailure([&] { d.rtCommit(s); }), "");
  const Pick p = pickCentre(s);
  EXPECT_TRUE(p.hit);
  EXPECT_EQ(p.geomID, 3); // the highest square, nearest to the camera
  EXPECT_EQ(p.instID, -1);
}

TEST_F(DeviceScenes, InstancingScenePlacesPrimitivesAndChildScenes) {
  Device::__RTShape* mesh = square();
  Device::__RTScene* child = scene(zelvin::kind::FlatScene);
  uint32_t slot = 0;
  d.rtSetPrimitive(child, slot, at(mesh, 0.0f));
  d.rtCommit(child);

  Device::__RTScene* parent = scene(zelvin::kind::InstancingScene);
  // The instancing scene writes the ids back through these variables; 99 would show that it did
  // not.
  uint32_t own0 = 99, own1 = 99;
  d.rtSetPrimitive(parent, own0, at(mesh, -5.0f));
  d.rtSetPrimitive(parent, own1, at(mesh, -6.0f));
  EXPECT_EQ(own0, 0u); // the Embree geometry ids
  EXPECT_EQ(own1, 1u);
  d.rtCommit(parent);
  // The square at -5 lies above the one at -6, so the camera at z = 20 meets geometry 0 first.
  Pick p = pickCentre(parent);
  EXPECT_EQ(p.geomID, 0);
  EXPECT_EQ(p.instID, -1);

  uint32_t placed = 99;
  // Lifts the child's square from z = 0 to z = 2, above both of the parent's own squares, so the
  // next pick must land in the instance.
  const float columns[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2};
  const Device::Transform up = zelvin::AffineSpace3f::fromColumns(columns);
  d.rtAddInstance(parent, child, placed, up);
  d.rtCommit(parent);
  p = pickCentre(parent);
  EXPECT_TRUE(p.hit);
  EXPECT_EQ(p.instID, int(placed));
  EXPECT_EQ(p.geomID, 0); // the child's geometry
}

TEST_F(DeviceScenes, ImagesAndTexturesCommit) {
  const float pixels[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
  for (uint16_t type : {zelvin::kind::NearestTexture, zelvin::kind::BilinearTexture}) {
    SCOPED_TRACE(type);
    Device::__RTTexture* t = own(d.rtNewTexture(type));
    d.rtSetImage(t, zelvin::key::TextureImage, own(d.rtNewImage(zelvin::kind::ImageRgbFloat, 2, 2, pixels, true)));
    d.rtSetFloat3(t, zelvin::key::TextureColourScale, 1, 0.5f, 1);
    EXPECT_EQ(commitFailure([&] { d.rtCommit(t); }), "");
    // The same texture takes a second image of another format and size, and must commit again.
    d.rtSetImage(t, zelvin::key::TextureImage, own(d.rtNewImage(zelvin::kind::ImageRgb8, 1, 1, "\xff\x80\x00", true)));
    EXPECT_EQ(commitFailure([&] { d.rtCommit(t); }), "");
  }
}

} // namespace
