/*
 * Checks the host side of the shapes without a real mesh kernel: the fixture replaces
 * TriangleMesh__new with a recorder that copies its arguments into g_mesh. A test sets keys on the
 * fixture's Parms, calls a shape's create and compares g_mesh, or the exception, with values
 * worked out by hand. Keys stay set from one create to the next within a test, so its steps build
 * on each other and their order matters. SetUp installs the recorder and clears g_mesh before a
 * test, and TearDown resets the kernels.
 */
#include "api/bridges/triangle.h"
#include "api/tests/fake_kernel.h"
#include "shapes/sphere.h"
#include "shapes/trianglemesh.h"
#include "zelvin/keys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvin {
namespace testing {
namespace {

// What TriangleMesh__new was handed, copied out.
struct Mesh {
  std::vector<float> positions, motion, normals, texcoords;
  std::vector<int32_t> triangles;
  // -1 tells a recorder that was not called from an empty mesh, which records 0.
  int vertices = -1, triangleCount = -1;
};
// Global because the recorder lambda in SetUp captures nothing.
Mesh g_mesh;

class ShapeTest : public ::testing::Test {
protected:
  void SetUp() override {
    resetKernels();
    install<&KernelTable::TriangleMesh__new>(
        [](const float* p, const float* m, const float* n, const float* t, int nv, const int32_t* tri, int nt) {
          const auto copy = [](const float* from, size_t count) {
            // A null array becomes an empty vector, which is how the tests see that a shape passed
            // no motion or normals.
            return from ? std::vector<float>(from, from + count) : std::vector<float>();
          };
          // The sizes follow the host layouts: four floats for a position, motion or normal, two
          // for a texture coordinate and four ints for a triangle.
          g_mesh.positions = copy(p, size_t(nv) * 4);
          g_mesh.motion = copy(m, size_t(nv) * 4);
          g_mesh.normals = copy(n, size_t(nv) * 4);
          g_mesh.texcoords = copy(t, size_t(nv) * 2);
          g_mesh.triangles = tri ? std::vector<int32_t>(tri, tri + size_t(nt) * 4) : std::vector<int32_t>();
          g_mesh.vertices = nv;
          g_mesh.triangleCount = nt;
          return newFakeObject("mesh");
        });
    g_mesh = Mesh();
  }
  void TearDown() override { resetKernels(); }

  void setFloats(uint16_t key, std::initializer_list<float> v) {
    p.set(key, Variant::floats(v.begin(), int(v.size())));
  }
  void setInt(uint16_t key, int32_t v) { p.set(key, Variant::ints(&v, 1)); }
  // Runs the triangle mesh's create on the current keys and gives the message it threw, or an
  // empty string when it succeeded.
  std::string failure() {
    try {
      SimdTriangleMesh::create(p);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  Parms p;
};

TEST_F(ShapeTest, ASphereHasRingsPlusOneTimesSegmentsVerticesAndNoPoleTriangles) {
  setFloats(zelvin::key::SphereCentre, {1, 2, 3});
  setFloats(zelvin::key::SphereRadius, {2});
  setInt(zelvin::key::SphereRings, 2);
  setInt(zelvin::key::SphereSegments, 4);
  Sphere::create(p);
  // Three rows of 4 vertices make 12. Each of the 2 bands touches a pole and gives one triangle
  // per segment, so 8 and not 16.
  EXPECT_EQ(g_mesh.vertices, 12);
  EXPECT_EQ(g_mesh.triangleCount, 8);
  EXPECT_TRUE(g_mesh.motion.empty());
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(g_mesh.positions[(4 + j) * 4 + 1], 2.0f, 1e-5) << j; // ring 1 on the plane y = centre.y
    EXPECT_NEAR(g_mesh.positions[j * 4 + 1], 4.0f, 1e-5);            // ring 0 at the +y pole
  }
  // Vertex 5 is column 1 of ring 1, so u = 1/4 and v = 1/2.
  EXPECT_NEAR(g_mesh.texcoords[2 * 5], 0.25f, 1e-6);
  EXPECT_NEAR(g_mesh.texcoords[2 * 5 + 1], 0.5f, 1e-6);
  // The last segment of a band wraps to column 0.
  const int32_t lastOfBand1[4] = {4, 7, 0, 0}; // (cur(j'), cur(j), prev(j')) for j = 3
  // Ints 12 to 15 are the fourth triangle, the one for j = 3, since the first band writes one
  // triangle per segment.
  EXPECT_EQ(std::vector<int32_t>(g_mesh.triangles.begin() + 12, g_mesh.triangles.begin() + 16),
            std::vector<int32_t>(lastOfBand1, lastOfBand1 + 4));
  for (int32_t index : g_mesh.triangles) EXPECT_LT(index, 12);

  setFloats(zelvin::key::SphereMotion, {0, 0, 1});
  Sphere::create(p);
  // 12 vertices of four floats; the next line reads z of vertex 7.
  ASSERT_EQ(g_mesh.motion.size(), 48u);
  EXPECT_EQ(g_mesh.motion[4 * 7 + 2], 1.0f);
}

TEST_F(ShapeTest, ASphereWithoutRingsOrSegmentsIsRefused) {
  for (const auto& rs : {std::make_pair(0, 4), std::make_pair(2, 0), std::make_pair(-1, 3)}) {
    setInt(zelvin::key::SphereRings, rs.first);
    setInt(zelvin::key::SphereSegments, rs.second);
    EXPECT_THROW(Sphere::create(p), std::runtime_error) << rs.first << " " << rs.second;
  }
}

TEST_F(ShapeTest, TheSingleTriangleGetsItsFaceNormalAndFixedTexCoords) {
  setFloats(zelvin::key::TriangleCorner1, {1, 0, 0});
  setFloats(zelvin::key::TriangleCorner2, {0, 1, 0});
  Triangle::create(p);
  ASSERT_EQ(g_mesh.vertices, 3);
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(g_mesh.normals[v * 4 + 0], 0.0f);
    // The corners run counter-clockwise seen from +z, yet the face normal expected is the one
    // towards -z.
    EXPECT_EQ(g_mesh.normals[v * 4 + 2], -1.0f);
  }
  EXPECT_EQ(g_mesh.texcoords, (std::vector<float>{0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(g_mesh.triangles, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_TRUE(g_mesh.motion.empty());
}

TEST_F(ShapeTest, TheTriangleMeshReadsStridedArraysAndPrefersTheSecondTexCoords) {
  // Positions at offset 4 with a stride of 16 bytes.
  float positions[13] = {-1, 0, 0, 0, 9, 1, 0, 0, 9, 0, 1, 0, 9};
  float uv0[6] = {5, 5, 5, 5, 5, 5}, uv1[6] = {0, 0, 1, 0, 0, 1};
  int32_t triangle[3] = {0, 1, 2};
  p.set(zelvin::key::MeshPositions, Variant(Data::borrow(positions, sizeof(positions)), Variant::FLOAT3, 3, 16, 4));
  p.set(zelvin::key::MeshTexCoords, Variant(Data::borrow(uv0, sizeof(uv0)), Variant::FLOAT2, 3, 8, 0));
  p.set(zelvin::key::MeshTexCoords2, Variant(Data::borrow(uv1, sizeof(uv1)), Variant::FLOAT2, 3, 8, 0));
  p.set(zelvin::key::MeshTriangles, Variant(Data::borrow(triangle, sizeof(triangle)), Variant::INT3, 1, 12, 0));
  SimdTriangleMesh::create(p);
  EXPECT_EQ(g_mesh.vertices, 3);
  // Element i starts at byte 4 + 16 * i, which is float 1, 5 or 9, so neither the leading -1 nor a
  // 9 may show up. The fourth float of each vertex repeats z, hence the 1, 0, 0 endings.
  EXPECT_EQ(g_mesh.positions, (std::vector<float>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(g_mesh.texcoords, (std::vector<float>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(g_mesh.triangles, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_TRUE(g_mesh.normals.empty());

  // An index past the vertices would make the kernel read past them.
  triangle[2] = 3;
  // The index was changed in the borrowed array without setting the key again, so this relies on
  // Data::borrow reading the caller's memory. With 3 vertices, 3 is the first index out of range.
  EXPECT_EQ(failure(), "triangle index out of range");
}

TEST_F(ShapeTest, TriangleMeshFormatErrors) {
  SimdTriangleMesh::create(p); // no keys: an empty mesh
  EXPECT_EQ(g_mesh.vertices, 0);
  EXPECT_EQ(g_mesh.triangleCount, 0);

  float values[9] = {};
  // One buffer of 36 bytes backs every array below; it is just large enough for three FLOAT3
  // elements at a stride of 12.
  const Ref<Data> data = Data::borrow(values, sizeof(values));
  p.set(zelvin::key::MeshPositions, Variant(data, Variant::FLOAT2, 3, 8, 0));
  EXPECT_EQ(failure(), "wrong position format");
  setFloats(zelvin::key::MeshPositions, {1, 2, 3});
  EXPECT_EQ(failure(), "wrong position format");
  p.set(zelvin::key::MeshPositions, Variant(data, Variant::FLOAT3, 3, 12, 0));
  p.set(zelvin::key::MeshTexCoords2, Variant(data, Variant::FLOAT3, 3, 12, 0));
  EXPECT_EQ(failure(), "wrong texcoords0 format");
  // create checks the formats of all arrays before it compares counts, so the bad second texture
  // coordinates must go before the short normals can be reported.
  p.remove(zelvin::key::MeshTexCoords2);
  p.set(zelvin::key::MeshNormals, Variant(data, Variant::FLOAT3, 2, 12, 0));
  EXPECT_EQ(failure(), "too few normals");
  p.set(zelvin::key::MeshTriangles, Variant(data, Variant::FLOAT3, 1, 12, 0));
  p.remove(zelvin::key::MeshNormals);
  EXPECT_EQ(failure(), "wrong triangle format");
}

} // namespace
} // namespace testing
} // namespace zelvin
