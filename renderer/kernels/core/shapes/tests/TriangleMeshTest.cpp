/*
 * Checks how triangle meshes are created, transformed, handed to Embree and queried per lane. Most
 * tests fill a MeshData, build a reference-counted mesh held by a Held, then reach it either
 * through the C entry points or through the function pointers in its Shape base. The fixture gives
 * each test a fresh scene, so geometry IDs restart at 0. Query tests preload outputs with 7 and
 * transform tests use a fourth component of 9, so a value that should have been left alone or
 * reset shows up.
 */
#include <cmath>

#include "core/shapes/tests/MeshFixtures.h"

extern "C" {
// Each matrix argument points to the first of three consecutive floats. The result carries a
// reference that the caller must release, even when it is the same shape that went in.
void* Shape__transform(void* shape, const float* vx, const float* vy, const float* vz, const float* p);
// Returns the geometry's ID within the scene and writes three floats each to lower and upper.
uint32_t Shape__add(RTCScene scene, void* shape, float* lower, float* upper);
int32_t Shape__getNumVertices(void* shape);
int32_t Shape__getNumTriangles(void* shape);
}

ZELVIN_KERNEL_BEGIN
namespace {

using test::Held;
using test::MeshData;

class ZELVIN_ISA_SUITE(TriangleMesh) : public test::EmbreeTest {
protected:
  void SetUp() override { scene = rtcNewScene(device); }
  // Meshes local to a test body are already released here, so the scene has to outlive them.
  void TearDown() override { rtcReleaseScene(scene); }

  // Wrapping the raw result in a Held makes the returned reference drop at the end of its scope.
  // The counts checked below rely on this.
  static Held<TriangleMesh> transformed(const Held<TriangleMesh>& mesh, const AffineSpace3f& x) {
    return Held<TriangleMesh>(Shape__transform(mesh.get(), &x.vx.x, &x.vy.x, &x.vz.x, &x.p.x));
  }

  RTCScene scene = nullptr;
};

// Compares x, y and z only, with an absolute tolerance; the fourth component needs its own check.
void expectVec(const vec3fa& a, const vec3f& b, float eps = 1e-6f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A square at z = 1 with every optional array filled. Normals such as (0, 0, 2) are deliberately
// not unit length, so an unwanted renormalisation would change them.
MeshData withEverything() {
  MeshData m = test::square(1.0f);
  m.motionVectors = {vec3fa(0, 0, 1, 9), vec3fa(0, 1, 0, 9), vec3fa(1, 0, 0, 9), vec3fa(1, 1, 1, 9)};
  m.normals = {vec3fa(0, 0, 2, 9), vec3fa(0, 1, 1, 9), vec3fa(1, 0, 1, 9), vec3fa(0, 0, 1, 9)};
  m.triangles[1].w = 42; // carried along
  return m;
}

TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), BaseShapeWithoutOptionalQueriesGetsDefaults) {
  Shape shape;
  // The four trailing nulls leave out the UV, position, normal and texture coordinate queries.
  // They are called below without a null check, so the constructor must have put defaults in their
  // place.
  Shape__Constructor(&shape, nullptr, &TriangleMesh__getNumVertices, &TriangleMesh__getNumTriangles,
                     &TriangleMesh__postIntersect, &TriangleMesh__transform, &TriangleMesh__add, nullptr, nullptr,
                     nullptr, nullptr);
  // u differs per lane, so a default that spread one lane over all of them would fail. Exact
  // equality holds because the barycentrics are passed through without arithmetic.
  const vfloat u(0.1f, 0.2f, 0.3f, 0.4f), v(0.5f);
  const vvec2f uv = shape.getUVcoordinates(&shape, vint(0), u, v, vbool(true));
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(uv.x[lane], u[lane]);
    EXPECT_EQ(uv.y[lane], v[lane]);
  }
  vvec3f a(vfloat(7.0f)), b(vfloat(7.0f)), c(vfloat(7.0f));
  vvec2f ta(vfloat(7.0f)), tb(vfloat(7.0f)), tc(vfloat(7.0f));
  // An empty mask means that no lane was answered, and the 7s must then survive in the outputs.
  EXPECT_TRUE(none(shape.getPositions(&shape, vint(0), a, b, c, vbool(true))));
  EXPECT_TRUE(none(shape.getNormals(&shape, vint(0), a, b, c, vbool(true))));
  EXPECT_TRUE(none(shape.getTexCoords(&shape, vint(0), ta, tb, tc, vbool(true))));
  EXPECT_EQ(a.x[0], 7.0f);
  EXPECT_EQ(c.z[3], 7.0f);
  EXPECT_EQ(tb.y[2], 7.0f);
  EXPECT_EQ(shape.header.count, 0);
  EXPECT_EQ(shape.header.type, 0);
}

TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), CreationCopiesEveryArrayWhole) {
  MeshData data = withEverything();
  Held<TriangleMesh> mesh = data.build();
  data.positions[0].x = 99.0f; // the caller's arrays are the caller's
  EXPECT_EQ(mesh->positions[0].x, -1.0f);
  EXPECT_EQ(mesh->positions[0].a, 0.0f);
  // Creation keeps the fourth component, whereas a transform resets it to 0.
  EXPECT_EQ(mesh->motionVectors[1].a, 9.0f);
  EXPECT_EQ(mesh->triangles[1].w, 42);
  EXPECT_EQ(Shape__getNumVertices(mesh.get()), 4);
  EXPECT_EQ(Shape__getNumTriangles(mesh.get()), 2);
  EXPECT_EQ(mesh.count(), 1);
  // vec3fa is declared with 16-byte alignment, so the mesh's own storage has to honour it.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mesh->normals) % 16, 0u);
}

TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), TransformBakesPositionsMotionAndNormals) {
  const Held<TriangleMesh> mesh = withEverything().build();
  const AffineSpace3f identity{vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(0, 0, 0)};
  // An identity transform hands back the same mesh with one more reference. The temporary Held
  // drops that reference at the end of this statement, which is why the count is 1 again on the
  // next line.
  EXPECT_EQ(transformed(mesh, identity).get(), mesh.get());
  EXPECT_EQ(mesh.count(), 1); // the caller's reference came back

  // A pure translation moves positions only; motion vectors and normals are directions and must
  // come out unchanged.
  const AffineSpace3f move{vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(5, 6, 7)};
  const Held<TriangleMesh> moved = transformed(mesh, move);
  ASSERT_NE(moved.get(), mesh.get());
  EXPECT_EQ(moved.count(), 1);
  for (int j = 0; j < 4; ++j) {
    expectVec(moved->positions[j], vec3f(mesh->positions[j]) + vec3f(5, 6, 7));
    expectVec(moved->motionVectors[j], vec3f(mesh->motionVectors[j]));
    expectVec(moved->normals[j], vec3f(mesh->normals[j]));
    // The source holds 9 here.
    EXPECT_EQ(moved->motionVectors[j].a, 0.0f);
    EXPECT_EQ(moved->normals[j].a, 0.0f);
    EXPECT_EQ(moved->texcoords[j].x, mesh->texcoords[j].x);
    EXPECT_EQ(moved->texcoords[j].y, mesh->texcoords[j].y);
  }
  EXPECT_EQ(moved->triangles[1].w, 42);
  EXPECT_EQ(mesh->positions[0].x, -1.0f); // the source stays

  // The determinant is 8 and cross(vx, vy) is (0, 0, 4), so the inverse transpose scales z by 0.5
  // and the normal (0, 0, 2) becomes (0, 0, 1). Motion vectors take the linear part itself, so (0,
  // 0, 1) becomes (0, 0, 2).
  const AffineSpace3f scale{vec3f(2, 0, 0), vec3f(0, 2, 0), vec3f(0, 0, 2), vec3f(0, 0, 0)};
  const Held<TriangleMesh> scaled = transformed(mesh, scale);
  expectVec(scaled->normals[0], vec3f(0, 0, 1)); // (0, 0, 2) / 2, not renormalised
  expectVec(scaled->motionVectors[0], vec3f(0, 0, 2));

  // A quarter turn about z keeps unit normals unit.
  const AffineSpace3f turn{vec3f(0, 1, 0), vec3f(-1, 0, 0), vec3f(0, 0, 1), vec3f(0, 0, 0)};
  // x maps to y and y to -x, so (1, -1, 1) gives 1 * (0, 1, 0) - 1 * (-1, 0, 0) + (0, 0, 1) = (1,
  // 1, 1).
  const Held<TriangleMesh> turned = transformed(mesh, turn);
  expectVec(turned->normals[3], vec3f(0, 0, 1));
  expectVec(turned->positions[1], vec3f(1, 1, 1)); // (1, -1, 1) turned
}

TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), AddFillsEmbreeBuffersAndBoundsThePositions) {
  MeshData data;
  // Vertex j is (j, -j, j % 3), which makes the bounds (0, -6, 0) to (6, 0, 2). The 5 in the
  // fourth component must not reach them.
  for (int j = 0; j < 7; ++j) data.positions.push_back(vec3fa(float(j), float(-j), float(j % 3), 5.0f));
  // A strip whose last triangle is 4, 5, 6, so every vertex is used.
  for (int i = 0; i < 5; ++i) data.triangles.push_back({i, i + 1, i + 2, 0});
  data.motionVectors.assign(7, vec3fa(0.5f, 0.0f, 10.0f));
  const Held<TriangleMesh> mesh = data.build();

  // Left uninitialised on purpose: the call must set both bounds, not extend what they held.
  vec3f lower, upper;
  const uint32_t first = Shape__add(scene, mesh.get(), &lower.x, &upper.x);
  // Adding the same mesh again makes a second geometry with its own ID.
  const uint32_t second = Shape__add(scene, mesh.get(), &lower.x, &upper.x);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 1u);
  expectVec(vec3fa(lower), vec3f(0, -6, 0));
  // Had the motion counted, upper would be (6.5, 0, 12).
  expectVec(vec3fa(upper), vec3f(6, 0, 2)); // the moved vertices do not count

  // rtcGetGeometry does not add a reference, so there is nothing to release here.
  RTCGeometry geometry = rtcGetGeometry(scene, first);
  ASSERT_NE(geometry, nullptr);
  // Indices are packed three per triangle, without the unused w of vec4i, while vertices keep a
  // stride of four floats. Vertex slots 0 and 1 are the two time steps.
  const auto* index = static_cast<const uint32_t*>(rtcGetGeometryBufferData(geometry, RTC_BUFFER_TYPE_INDEX, 0));
  const auto* v0 = static_cast<const float*>(rtcGetGeometryBufferData(geometry, RTC_BUFFER_TYPE_VERTEX, 0));
  const auto* v1 = static_cast<const float*>(rtcGetGeometryBufferData(geometry, RTC_BUFFER_TYPE_VERTEX, 1));
  ASSERT_TRUE(index && v0 && v1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(index[3 * i], uint32_t(i));
    EXPECT_EQ(index[3 * i + 2], uint32_t(i + 2));
  }
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(v0[4 * j], float(j));
    EXPECT_EQ(v0[4 * j + 1], float(-j));
    // Slot 1 holds position plus motion, not the motion alone: vertex 4 has x = 4.5 and z = 1 + 10
    // = 11.
    EXPECT_EQ(v1[4 * j], float(j) + 0.5f);
    EXPECT_EQ(v1[4 * j + 2], float(j % 3) + 10.0f);
  }
  rtcCommitScene(scene);
  EXPECT_EQ(rtcGetDeviceError(device), RTC_ERROR_NONE);
}

TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), EmptyMeshIsAddedWithEmptyBounds) {
  const Held<TriangleMesh> mesh = MeshData().build();
  // Starting from 0 proves that the bounds are overwritten. The inverted infinite box is neutral
  // in a union, since min and max with any finite box return that box.
  vec3f lower(0.0f), upper(0.0f);
  EXPECT_EQ(Shape__add(scene, mesh.get(), &lower.x, &upper.x), 0u);
  EXPECT_EQ(lower.x, INFINITY);
  EXPECT_EQ(lower.z, INFINITY);
  EXPECT_EQ(upper.y, -INFINITY);
  rtcCommitScene(scene);
  EXPECT_EQ(rtcGetDeviceError(device), RTC_ERROR_NONE);
}

TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), AttributeQueriesAnswerForTrianglesThatExist) {
  const Held<TriangleMesh> mesh = withEverything().build();
  const Shape* shape = &mesh->base;
  const vint primID(0, 1, 2, -1); // the last two lanes name no triangle
  const vfloat u(0.25f), v(0.5f);
  // The weights of the three corners are 1 - u - v = 0.25, u = 0.25 and v = 0.5. Triangle 0 gives
  // s = 0.25 * 1 + 0.5 * 1 = 0.75 and t = 0.5 * 1 = 0.5.
  const vvec2f st = shape->getUVcoordinates(shape, primID, u, v, vbool(true));
  // Triangle 0 = vertices 0, 1, 2 with (0, 0), (1, 0), (1, 1).
  EXPECT_FLOAT_EQ(st.x[0], 0.75f);
  EXPECT_FLOAT_EQ(st.y[0], 0.5f);
  EXPECT_FLOAT_EQ(st.x[1], 0.25f); // triangle 1 = vertices 0, 2, 3
  EXPECT_FLOAT_EQ(st.y[1], 0.75f);
  // Lanes without a triangle fall back to the plain barycentrics.
  for (int lane : {2, 3}) {
    EXPECT_EQ(st.x[lane], 0.25f);
    EXPECT_EQ(st.y[lane], 0.5f);
  }

  vvec3f a(vfloat(7.0f)), b(vfloat(7.0f)), c(vfloat(7.0f));
  const vbool written = shape->getNormals(shape, primID, a, b, c, vbool(true, false, true, true));
  EXPECT_EQ(movemask(written), 0x1); // lane 1 inactive, lanes 2 and 3 out of range
  EXPECT_EQ(c.x[0], 1.0f);           // normal of vertex 2
  EXPECT_EQ(a.z[1], 7.0f);
  EXPECT_EQ(b.z[2], 7.0f);

  MeshData bare = test::square(0.0f);
  bare.texcoords.clear();
  const Held<TriangleMesh> plain = bare.build();
  const Shape* p = &plain->base;
  vvec2f ta(vfloat(7.0f)), tb(vfloat(7.0f)), tc(vfloat(7.0f));
  EXPECT_TRUE(none(p->getNormals(p, vint(0), a, b, c, vbool(true))));
  EXPECT_TRUE(none(p->getTexCoords(p, vint(0), ta, tb, tc, vbool(true))));
  // Lane 3 is checked because the earlier query already wrote lane 0 of a.
  EXPECT_EQ(a.x[3], 7.0f);
  EXPECT_EQ(ta.x[0], 7.0f);
  const vvec2f uv = p->getUVcoordinates(p, vint(0), u, v, vbool(true));
  EXPECT_EQ(uv.x[0], 0.25f);
  // Positions need no optional array, so all four lanes are answered even on this bare mesh.
  EXPECT_EQ(movemask(p->getPositions(p, vint(1), a, b, c, vbool(true))), 0xf);
  EXPECT_EQ(c.x[2], -1.0f); // vertex 3 = (-1, 1, 0)
  EXPECT_EQ(c.y[2], 1.0f);
}

// The host's arrays are held to their sizes: no query and no Embree buffer
// reads past the vertex array.
TEST_F(ZELVIN_ISA_SUITE(TriangleMesh), CountsAndIndicesAreHeldToTheData) {
  MeshData outside = test::square(0.0f);
  // With four vertices, index 4 is one past the end and -1 lies before the start.
  outside.triangles = {{0, 1, 2, 0}, {0, 4, 3, 0}, {-1, 1, 2, 0}};
  const Held<TriangleMesh> mesh = outside.build();
  // Bad triangles collapse to 0, 0, 0 instead of being removed, so the primitive IDs of the others
  // do not shift.
  EXPECT_EQ(mesh->numTriangles, 3);
  EXPECT_EQ(mesh->triangles[0].y, 1);
  for (int i : {1, 2}) {
    EXPECT_EQ(mesh->triangles[i].x, 0) << i;
    EXPECT_EQ(mesh->triangles[i].y, 0) << i;
    EXPECT_EQ(mesh->triangles[i].z, 0) << i;
  }

  const vec3fa positions[3] = {vec3fa(0, 0, 0), vec3fa(1, 0, 0), vec3fa(0, 1, 0)};
  const vec4i triangles[1] = {{0, 1, 2, 0}};
  struct Case {
    const char* name;
    const vec3fa* positions;
    int32_t numVertices;
    const vec4i* triangles;
    int32_t numTriangles;
    // Expected counts after creation. Without vertices no index can be valid, not even 0, so the
    // triangles are dropped as well.
    int32_t vertices, trianglesKept;
  } cases[] = {
      {"no positions", nullptr, 3, triangles, 1, 0, 0},
      {"negative vertex count", positions, -3, triangles, 1, 0, 0},
      {"no triangles", positions, 3, nullptr, 4, 3, 0},
      {"negative triangle count", positions, 3, triangles, -1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Held<TriangleMesh> m(
        TriangleMesh__new(c.positions, nullptr, nullptr, nullptr, c.numVertices, c.triangles, c.numTriangles));
    EXPECT_EQ(m->numVertices, c.vertices);
    EXPECT_EQ(m->numTriangles, c.trianglesKept);
    vec3f lower, upper;
    // m is released at the end of each pass, before the scene is committed, so the geometry must
    // stay usable without the caller's reference.
    Shape__add(scene, m.get(), &lower.x, &upper.x);
  }
  vec3f lower, upper;
  Shape__add(scene, mesh.get(), &lower.x, &upper.x);
  rtcCommitScene(scene);
  EXPECT_EQ(rtcGetDeviceError(device), RTC_ERROR_NONE);
}

} // namespace
ZELVIN_KERNEL_END
