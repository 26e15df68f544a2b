#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/embree/EmbreeAdapter.h"

ZELVIN_KERNEL_BEGIN
namespace {

// Two large triangles facing the rays: geometry 0 at z = 5, geometry 1 at z = 8.
class ZELVIN_ISA_SUITE(EmbreeAdapter) : public ::testing::Test {
protected:
  static void SetUpTestSuite() { device = rtcNewDevice(nullptr); }
  static void TearDownTestSuite() { rtcReleaseDevice(device); }

  void SetUp() override { scene = rtcNewScene(device); }
  void TearDown() override { rtcReleaseScene(scene); }

  unsigned addTriangleAt(float z) {
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3));
    const float corners[9] = {-10, -10, z, 10, -10, z, 0, 10, z};
    for (int i = 0; i < 9; ++i) v[i] = corners[i];
    auto* index = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 1));
    index[0] = 0, index[1] = 1, index[2] = 2;
    rtcCommitGeometry(g);
    const unsigned id = rtcAttachGeometry(scene, g);
    rtcReleaseGeometry(g);
    return id;
  }

  // Rays along +z from (x, 0, 0) with x = 0, 1, 2, 30 (the last one misses);
  // the hit fields hold markers that a miss must leave in place.
  static RTCRay packet(const vint& mask) {
    RTCRay ray;
    ray.org = vvec3f(vfloat(0, 1, 2, 30), vfloat(0.0f), vfloat(0.0f));
    ray.dir = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
    ray.tnear = 0.0f;
    ray.tfar = 100.0f;
    ray.time = vfloat(0.0f, 0.25f, 0.5f, 0.75f);
    ray.mask = mask;
    ray.Ng = vvec3f(vfloat(7.0f));
    ray.u = ray.v = 7.0f;
    ray.geomID = -1;
    ray.primID = ray.instID = -7;
    return ray;
  }

  static RTCDevice device;
  RTCScene scene = nullptr;
};
RTCDevice ZELVIN_ISA_SUITE(EmbreeAdapter)::device = nullptr;

// What a filter saw, and the lanes it rejects.
struct FilterLog {
  int calls = 0;
  RTCRay seen;
  vbool seenLanes = false;
  vbool reject = false; // lanes to reject
};

void logAndReject(void* user, RTCRay& ray, const vbool& active) {
  auto* log = static_cast<FilterLog*>(user);
  ++log->calls;
  for (int lane = 0; lane < 4; ++lane) {
    if (!active[lane]) continue;
    log->seen.mask[lane] = ray.mask[lane];
    log->seen.time[lane] = ray.time[lane];
    log->seen.tfar[lane] = ray.tfar[lane];
    log->seen.geomID[lane] = ray.geomID[lane];
  }
  log->seenLanes |= active;
  maskedAssign(active & log->reject, ray.geomID, -1);
}

TEST_F(ZELVIN_ISA_SUITE(EmbreeAdapter), IntersectWritesHitLanesOnly) {
  addTriangleAt(5.0f);
  rtcCommitScene(scene);
  // Mask 0 is a camera ray in the path tracers: it must hit like any other.
  RTCRay ray = packet(vint(0, -1, 5, 0));
  rtcIntersect4(vbool(true, true, false, true), scene, ray);

  for (int lane : {0, 1}) {
    EXPECT_EQ(ray.geomID[lane], 0) << lane;
    EXPECT_EQ(ray.primID[lane], 0) << lane;
    EXPECT_EQ(ray.instID[lane], -1) << lane;
    EXPECT_FLOAT_EQ(ray.tfar[lane], 5.0f) << lane;
    EXPECT_NE(ray.Ng.z[lane], 0.0f) << lane;
    EXPECT_EQ(ray.Ng.x[lane], 0.0f) << lane;
    EXPECT_GE(ray.u[lane], 0.0f);
    EXPECT_LE(ray.u[lane] + ray.v[lane], 1.0f);
  }
  // Lane 2 is inactive (it would hit), lane 3 misses: both unchanged.
  for (int lane : {2, 3}) {
    EXPECT_EQ(ray.geomID[lane], -1) << lane;
    EXPECT_EQ(ray.primID[lane], -7) << lane;
    EXPECT_EQ(ray.tfar[lane], 100.0f) << lane;
    EXPECT_EQ(ray.u[lane], 7.0f) << lane;
    EXPECT_EQ(ray.Ng.z[lane], 7.0f) << lane;
  }
  EXPECT_EQ(ray.mask[0], 0); // the path depth is the caller's, untouched
}

TEST_F(ZELVIN_ISA_SUITE(EmbreeAdapter), DepthZeroShadowRayIsBlocked) {
  addTriangleAt(5.0f);
  rtcCommitScene(scene);
  RTCRay ray = packet(vint(0));
  ray.tfar = vfloat(100.0f, 4.0f, 100.0f, 100.0f); // lane 1 stops short of the triangle
  rtcOccluded4(vbool(true, true, false, true), scene, ray);
  EXPECT_EQ(ray.geomID[0], 0); // occluded: no longer negative
  EXPECT_EQ(ray.geomID[1], -1);
  EXPECT_EQ(ray.geomID[2], -1);   // inactive
  EXPECT_EQ(ray.geomID[3], -1);   // misses
  EXPECT_EQ(ray.tfar[0], 100.0f); // not Embree 3's -inf
  EXPECT_EQ(ray.primID[0], -7);
}

TEST_F(ZELVIN_ISA_SUITE(EmbreeAdapter), RaysEmbreeCannotTraceMissInsteadOfAborting) {
  addTriangleAt(5.0f);
  rtcCommitScene(scene);
  RTCRay ray = packet(vint(0));
  ray.org.x = 0.0f;
  ray.dir.x = vfloat(NAN, 0.0f, 0.0f, 0.0f); // a degenerate camera
  ray.org.y = vfloat(0.0f, INFINITY, 0.0f, 0.0f);
  ray.tfar = vfloat(100.0f, 100.0f, NAN, 100.0f);
  ray.tnear = vfloat(0.0f, 0.0f, 0.0f, -1.0f); // starts at the origin
  RTCRay shadow = ray;
  rtcIntersect4(vbool(true), scene, ray);
  rtcOccluded4(vbool(true), scene, shadow);
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_EQ(ray.geomID[lane], -1) << lane;
    EXPECT_EQ(shadow.geomID[lane], -1) << lane;
  }
  EXPECT_EQ(ray.geomID[3], 0);
  EXPECT_FLOAT_EQ(ray.tfar[3], 5.0f);
  EXPECT_EQ(shadow.geomID[3], 0);
}

TEST_F(ZELVIN_ISA_SUITE(EmbreeAdapter), FilterSeesThePathDataAndRejectsCandidates) {
  const unsigned front = addTriangleAt(5.0f);
  addTriangleAt(8.0f);
  rtcCommitScene(scene);
  // Installed after the first commit, as the scenes do; then committed again.
  FilterLog log;
  log.reject = vbool(false, false, true, true);
  installFilters<&logAndReject, &logAndReject>(scene, front, &log);
  rtcCommitScene(scene);

  const vint masks(-1, 1, 2, 7);
  RTCRay ray = packet(masks);
  ray.org.x = 0.0f; // all four lanes reach both triangles
  rtcIntersect4(vbool(true), scene, ray);
  EXPECT_GT(log.calls, 0);
  EXPECT_EQ(movemask(log.seenLanes), 0xf);
  for (int lane = 0; lane < 4; ++lane) {
    SCOPED_TRACE(lane);
    EXPECT_EQ(log.seen.mask[lane], masks[lane]);
    EXPECT_EQ(log.seen.time[lane], 0.25f * lane);
    EXPECT_FLOAT_EQ(log.seen.tfar[lane], 5.0f); // the candidate's distance
    EXPECT_EQ(log.seen.geomID[lane], int32_t(front));
  }
  // Rejected lanes continue to the triangle behind.
  EXPECT_EQ(ray.geomID[0], 0);
  EXPECT_EQ(ray.geomID[1], 0);
  EXPECT_EQ(ray.geomID[2], 1);
  EXPECT_EQ(ray.geomID[3], 1);
  EXPECT_FLOAT_EQ(ray.tfar[3], 8.0f);

  // Shadow rays that stop before the back triangle pass a rejected front one.
  RTCRay shadow = packet(masks);
  shadow.org.x = 0.0f;
  shadow.tfar = 6.0f;
  rtcOccluded4(vbool(true), scene, shadow);
  EXPECT_EQ(shadow.geomID[0], 0);
  EXPECT_EQ(shadow.geomID[1], 0);
  EXPECT_EQ(shadow.geomID[2], -1);
  EXPECT_EQ(shadow.geomID[3], -1);

  // Without filters every lane stops at the front triangle again.
  clearFilters(scene, front);
  rtcCommitScene(scene);
  const int callsBefore = log.calls;
  RTCRay again = packet(masks);
  again.org.x = 0.0f;
  rtcIntersect4(vbool(true), scene, again);
  EXPECT_EQ(log.calls, callsBefore);
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(again.geomID[lane], int32_t(front)) << lane;
}

// A grid of unit squares at z = 5 (two triangles each, so rays through
// its vertices, edges and diagonals lie on several triangles), the same
// squares again as a second geometry in the same plane (every hit there a
// tie between two geometries), and tilted triangles across it.
void addTieScene(RTCDevice device, RTCScene scene) {
  const auto add = [&](const std::vector<float>& vertices, const std::vector<unsigned>& indices) {
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                          3 * sizeof(float), vertices.size() / 3));
    std::memcpy(v, vertices.data(), vertices.size() * sizeof(float));
    auto* i = static_cast<unsigned*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                             3 * sizeof(unsigned), indices.size() / 3));
    std::memcpy(i, indices.data(), indices.size() * sizeof(unsigned));
    rtcCommitGeometry(g);
    rtcAttachGeometry(scene, g);
    rtcReleaseGeometry(g);
  };
  std::vector<float> grid;
  std::vector<unsigned> cells;
  constexpr unsigned n = 16;
  for (unsigned y = 0; y <= n; ++y)
    for (unsigned x = 0; x <= n; ++x) grid.insert(grid.end(), {float(x) - 8.0f, float(y) - 8.0f, 5.0f});
  for (unsigned y = 0; y < n; ++y)
    for (unsigned x = 0; x < n; ++x) {
      const unsigned a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
      cells.insert(cells.end(), {a, b, c, a, c, d});
    }
  add(grid, cells);
  add(grid, cells);
  add({-6, -6, 3, 6, -2, 7, -2, 6, 4, 6, 6, 2, -6, 2, 8, 2, -6, 6}, {0, 1, 2, 3, 4, 5});
}

// A ray's hit, bit for bit.
struct Hit {
  int32_t geomID, primID;
  uint32_t tfar, u, v, ngx, ngy, ngz;
  bool operator==(const Hit& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Embree's packet traversal and its single-ray one may walk the tree in
// different orders; its triangle test is the same in both. Rays through
// shared vertices and edges, along the diagonals and onto two coplanar
// geometries (ties a walk order could settle either way) and rays from
// anywhere: each lane of a packet through the adapter gets the hit that
// rtcIntersect1 gives the same ray alone, and the same occlusion.
TEST_F(ZELVIN_ISA_SUITE(EmbreeAdapter), PacketsHitWhatSingleRaysHit) {
  addTieScene(device, scene);
  rtcCommitScene(scene);
  uint32_t h = 12345;
  const auto next = [&] {
    h ^= h << 13, h ^= h >> 17, h ^= h << 5;
    return float(h >> 8) * (1.0f / 16777216.0f);
  };
  int differences = 0, occlusionDifferences = 0, rays = 0;
  for (int p = 0; p < 2048; ++p) {
    RTCRay ray;
    for (int l = 0; l < 4; ++l) {
      // Points of a quarter-unit lattice straight up: the grid's vertices,
      // points on its edges and on the diagonals that split its cells;
      // every fourth packet from anywhere in any direction.
      const bool onGrid = p % 4 != 0;
      const float x = onGrid ? std::floor(next() * 64.0f) * 0.25f - 8.0f : next() * 16.0f - 8.0f;
      const float y = onGrid ? std::floor(next() * 64.0f) * 0.25f - 8.0f : next() * 16.0f - 8.0f;
      const float z = onGrid ? 0.0f : next() * 10.0f - 2.0f;
      ray.org.x[l] = x, ray.org.y[l] = y, ray.org.z[l] = z;
      const float dx = onGrid ? 0.0f : next() - 0.5f, dy = onGrid ? 0.0f : next() - 0.5f;
      const float dz = onGrid ? 1.0f : next() - 0.5f;
      ray.dir.x[l] = dx, ray.dir.y[l] = dy, ray.dir.z[l] = dz;
    }
    ray.tnear = 0.0f;
    ray.tfar = vfloat(100.0f, 100.0f, 4.0f, 100.0f);
    ray.time = 0.0f;
    ray.mask = -1;
    ray.Ng = vvec3f(vfloat(0.0f));
    ray.u = ray.v = 0.0f;
    ray.geomID = ray.primID = ray.instID = -1;
    RTCRay shadow = ray;
    const RTCRay start = ray;
    rtcIntersect4(vbool(true), scene, ray);
    rtcOccluded4(vbool(true), scene, shadow);
    for (int l = 0; l < 4; ++l) {
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      RTCRayHit one = {};
      one.ray.org_x = start.org.x[l], one.ray.org_y = start.org.y[l], one.ray.org_z = start.org.z[l];
      one.ray.dir_x = start.dir.x[l], one.ray.dir_y = start.dir.y[l], one.ray.dir_z = start.dir.z[l];
      one.ray.tnear = 0.0f, one.ray.tfar = start.tfar[l], one.ray.mask = ~0u;
      one.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      ::rtcIntersect1(scene, &context, &one);
      ::RTCRay alone = one.ray;
      alone.tfar = start.tfar[l];
      ::rtcOccluded1(scene, &context, &alone);
      const bool hit = one.hit.geomID != RTC_INVALID_GEOMETRY_ID;
      const Hit single =
          hit ? Hit{int32_t(one.hit.geomID), int32_t(one.hit.primID), bitsOf(one.ray.tfar), bitsOf(one.hit.u),
                    bitsOf(one.hit.v),       bitsOf(one.hit.Ng_x),    bitsOf(one.hit.Ng_y), bitsOf(one.hit.Ng_z)}
              : Hit{-1, -1, bitsOf(start.tfar[l]), 0, 0, 0, 0, 0};
      const Hit packed = ray.geomID[l] >= 0
                             ? Hit{ray.geomID[l],    ray.primID[l],       bitsOf(ray.tfar[l]), bitsOf(ray.u[l]),
                                   bitsOf(ray.v[l]), bitsOf(ray.Ng.x[l]), bitsOf(ray.Ng.y[l]), bitsOf(ray.Ng.z[l])}
                             : Hit{-1, -1, bitsOf(ray.tfar[l]), 0, 0, 0, 0, 0};
      differences += packed == single ? 0 : 1;
      occlusionDifferences += (shadow.geomID[l] >= 0) == (alone.tfar == -INFINITY) ? 0 : 1;
      ++rays;
    }
  }
  EXPECT_EQ(differences, 0) << "of " << rays << " rays";
  EXPECT_EQ(occlusionDifferences, 0) << "of " << rays << " rays";
}

} // namespace
ZELVIN_KERNEL_END
