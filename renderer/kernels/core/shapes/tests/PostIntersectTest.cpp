// Hit-point filling on rays that Embree traced.
#include <cmath>

#include "core/shapes/tests/MeshFixtures.h"

extern "C" uint32_t Shape__add(RTCScene scene, void* shape, float* lower, float* upper);

ZELVIN_KERNEL_BEGIN
namespace {

using test::Held;
using test::MeshData;

class ZELVIN_ISA_SUITE(MeshPostIntersect) : public test::EmbreeTest {
protected:
  void TearDown() override {
    if (scene) rtcReleaseScene(scene);
  }

  // Traces `ray` against the mesh alone and fills `dg` for `active` lanes
  // with `material` set; dg starts with markers (7) everywhere.
  void hit(const MeshData& data, RTCRay& ray, const Material* material = nullptr, const vbool& active = vbool(true)) {
    mesh = data.build();
    scene = rtcNewScene(device);
    vec3f lower, upper;
    Shape__add(scene, mesh.get(), &lower.x, &upper.x);
    rtcCommitScene(scene);
    rtcIntersect4(vbool(true), scene, ray);
    ASSERT_TRUE(all(ray.geomID == vint(0))) << "every lane should hit the mesh";
    dg.material = const_cast<Material*>(material);
    dg.light = vptr<AreaLight>(nullptr);
    dg.P = dg.Ng = dg.Ns = vvec3f(vfloat(7.0f));
    dg.st = vvec2f(vfloat(7.0f));
    dg.epsScale = dg.portalPdf = 7.0f;
    mesh->base.postIntersect(&mesh->base, ray, dg, active);
  }

  void expectNs(int lane, const vec3f& expected, float eps = 1e-5f) {
    EXPECT_NEAR(dg.Ns.x[lane], expected.x, eps) << "lane " << lane;
    EXPECT_NEAR(dg.Ns.y[lane], expected.y, eps) << "lane " << lane;
    EXPECT_NEAR(dg.Ns.z[lane], expected.z, eps) << "lane " << lane;
  }

  Held<TriangleMesh> mesh;
  RTCScene scene = nullptr;
  DifferentialGeometry dg;
};

// Lanes 0 and 1 on triangle 0 (below the diagonal y = x), lanes 2 and 3 on triangle 1.
const vfloat kX(-0.6f, 0.5f, -0.5f, 0.25f), kY(-0.8f, -0.25f, 0.5f, 0.75f);

TEST_F(ZELVIN_ISA_SUITE(MeshPostIntersect), BareMeshGivesGeometricNormalAndBarycentrics) {
  MeshData data = test::square(2.0f);
  data.texcoords.clear();
  RTCRay ray = downwards(kX, kY);
  ray.org.z = vfloat(10.0f, 10.0f, 10.0f, -30.0f); // lane 3 comes from below
  ray.dir.z = vfloat(-1.0f, -1.0f, -1.0f, 1.0f);
  hit(data, ray);
  for (int lane = 0; lane < 4; ++lane) {
    SCOPED_TRACE(lane);
    EXPECT_NEAR(dg.P.x[lane], kX[lane], 1e-6f);
    EXPECT_NEAR(dg.P.y[lane], kY[lane], 1e-6f);
    EXPECT_NEAR(dg.P.z[lane], 2.0f, 1e-5f);
    // Not turned toward the ray: the back face of lane 3 keeps +z.
    EXPECT_NEAR(dg.Ng.z[lane], 1.0f, 1e-6f);
    EXPECT_EQ(dg.Ng.x[lane], 0.0f);
    EXPECT_EQ(dg.Ns.z[lane], dg.Ng.z[lane]);
    EXPECT_EQ(dg.st.x[lane], ray.u[lane]);
    EXPECT_EQ(dg.st.y[lane], ray.v[lane]);
    EXPECT_FLOAT_EQ(dg.epsScale[lane], lane == 3 ? 32.0f : 8.0f); // |tfar|
    EXPECT_EQ(dg.portalPdf[lane], 7.0f);
  }
  EXPECT_GT(dg.Ng.z[3] * ray.dir.z[3], 0.0f); // pointing away from lane 3's origin side
}

TEST_F(ZELVIN_ISA_SUITE(MeshPostIntersect), ShadingNormalIsInterpolatedAndKeptOnTheGeometricSide) {
  struct Case {
    const char* name;
    vec3fa normal; // the same at every vertex
    vec3f expected;
  } cases[] = {
      {"tilted", vec3fa(1, 0, 1), vec3f(0.70710677f, 0, 0.70710677f)},
      {"against the winding", vec3fa(0, 0.6f, -0.8f), vec3f(0, -0.6f, 0.8f)},
      {"cancelling to zero", vec3fa(0, 0, 0), vec3f(0, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData data = test::square(0.0f);
    data.normals.assign(4, c.normal);
    RTCRay ray = downwards(kX, kY);
    hit(data, ray);
    for (int lane = 0; lane < 4; ++lane) expectNs(lane, c.expected);
    rtcReleaseScene(scene);
    scene = nullptr;
  }
}

TEST_F(ZELVIN_ISA_SUITE(MeshPostIntersect), TextureCoordinatesAreInterpolated) {
  RTCRay ray = downwards(kX, kY);
  hit(test::square(0.0f), ray);
  // The square maps (x, y) in [-1, 1]^2 to ((x + 1) / 2, (y + 1) / 2).
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_NEAR(dg.st.x[lane], (kX[lane] + 1.0f) * 0.5f, 1e-6f) << lane;
    EXPECT_NEAR(dg.st.y[lane], (kY[lane] + 1.0f) * 0.5f, 1e-6f) << lane;
  }
}

TEST_F(ZELVIN_ISA_SUITE(MeshPostIntersect), NormalAndBumpMapsPerturbInTheTangentFrame) {
  // s grows along +x, so the tangent is +x and the bitangent cross(T, N) = -y.
  std::vector<vec3f> ramp = {vec3f(0, 0, 0), vec3f(0.25f, 0, 0), vec3f(0.5f, 0, 0), vec3f(0.75f, 0, 0)};
  const vec3f one(1.0f, 1.0f, 1.0f);
  const Held<Texture> rampTexture(Bilinear__new(Image3f__new(4, 1, ramp.data(), true), &one.x));
  struct Case {
    const char* name;
    Held<Texture> normalMap, bumpMap;
    vec3f expected;
  } cases[] = {
      {"flat normal map", test::constantTexture(vec3f(0.5f, 0.5f, 1.0f)), {}, vec3f(0, 0, 1)},
      {"normal map along the tangent", test::constantTexture(vec3f(1.0f, 0.5f, 0.5f)), {}, vec3f(1, 0, 0)},
      {"normal map along the bitangent", test::constantTexture(vec3f(0.5f, 1.0f, 0.5f)), {}, vec3f(0, -1, 0)},
      {"flat bump map", {}, test::constantTexture(vec3f(0.3f, 0.3f, 0.3f)), vec3f(0, 0, 1)},
      // du = 0.25 per pixel step along s: Ns + 0.25 T, renormalised.
      {"bump ramp", {}, rampTexture, vec3f(0.9701425f, 0, 0) * 0.25f + vec3f(0, 0, 0.9701425f)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<Material> material = test::bareMaterial();
    if (c.normalMap.get()) test::setMap(material->normalMap, c.normalMap);
    if (c.bumpMap.get()) test::setMap(material->bumpMap, c.bumpMap);
    // s = 0.2 at x = -0.6: the bump cell of texels 0 and 1, away from the wrap.
    RTCRay ray = downwards(vfloat(-0.6f), vfloat(-0.8f));
    hit(test::square(0.0f), ray, material.get());
    for (int lane = 0; lane < 4; ++lane) expectNs(lane, c.expected);
    rtcReleaseScene(scene);
    scene = nullptr;
  }
}

TEST_F(ZELVIN_ISA_SUITE(MeshPostIntersect), TriangleWithoutTextureSpanKeepsItsNormal) {
  MeshData data = test::square(0.0f);
  data.texcoords[3] = data.texcoords[2]; // triangle 1's texture coordinates lie on a line
  Held<Material> material = test::bareMaterial();
  test::setMap(material->normalMap, test::constantTexture(vec3f(1.0f, 0.5f, 0.5f)));
  RTCRay ray = downwards(kX, kY);
  hit(data, ray, material.get());
  expectNs(0, vec3f(1, 0, 0)); // triangle 0 is mapped: turned to its tangent
  expectNs(1, vec3f(1, 0, 0));
  expectNs(2, vec3f(0, 0, 1)); // triangle 1 keeps the interpolated normal
  expectNs(3, vec3f(0, 0, 1));
}

TEST_F(ZELVIN_ISA_SUITE(MeshPostIntersect), InactiveLanesKeepEveryField) {
  Held<Material> material = test::bareMaterial();
  test::setMap(material->normalMap, test::constantTexture(vec3f(1.0f, 0.5f, 0.5f)));
  RTCRay ray = downwards(kX, kY);
  hit(test::square(0.0f), ray, material.get(), vbool(false, true, false, true));
  for (int lane : {0, 2}) {
    SCOPED_TRACE(lane);
    EXPECT_EQ(dg.P.x[lane], 7.0f);
    EXPECT_EQ(dg.Ng.y[lane], 7.0f);
    EXPECT_EQ(dg.Ns.z[lane], 7.0f);
    EXPECT_EQ(dg.st.x[lane], 7.0f);
    EXPECT_EQ(dg.epsScale[lane], 7.0f);
  }
  expectNs(1, vec3f(1, 0, 0));
  expectNs(3, vec3f(1, 0, 0));
}

} // namespace
ZELVIN_KERNEL_END
