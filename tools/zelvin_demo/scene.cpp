#include "scene.h"
#include "zelvin/keys.h"

#include <initializer_list>
#include <vector>

namespace zelvin_demo {
namespace {

// Puts a shape into the scene at the next slot with a matte material of
// the given colour (the debug renderer ignores it) and an optional
// transform of 12 floats (the columns vx, vy, vz, p).
void add(Device& d, DemoScene& s, Device::__RTShape* shape, const float* transform, long triangles,
         const zelvin::Vector3f& colour) {
  Device::__RTMaterial* matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
  d.rtSetFloat3(matte, zelvin::key::Colour, colour.x, colour.y, colour.z);
  d.rtCommit(matte);
  uint32_t slot = uint32_t(s.primitives);
  Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(shape, matte, transform);
  d.rtSetPrimitive(s.scene, slot, primitive);
  d.rtDecRef(primitive);
  d.rtDecRef(matte);
  d.rtDecRef(shape);
  ++s.primitives;
  s.triangles += triangles;
}

// A point light of the given power and a dim ambient light.
void addLights(Device& d, DemoScene& s, const zelvin::Vector3f& position, float power) {
  Device::__RTLight* point = d.rtNewLight(zelvin::kind::PointLight);
  d.rtSetFloat3(point, zelvin::key::LightPosition, position.x, position.y, position.z);
  d.rtSetFloat3(point, zelvin::key::LightColour, 1, 0.95f, 0.9f);
  d.rtSetFloat1(point, zelvin::key::LightIntensity, power);
  d.rtCommit(point);
  Device::__RTLight* ambient = d.rtNewLight(zelvin::kind::AmbientLight);
  d.rtSetFloat3(ambient, zelvin::key::LightColour, 0.25f, 0.3f, 0.4f);
  d.rtCommit(ambient);
  for (Device::__RTLight* light : {point, ambient}) {
    uint32_t slot = uint32_t(s.primitives++);
    Device::__RTPrimitive* primitive = d.rtNewLightPrimitive(light, nullptr, nullptr);
    d.rtSetPrimitive(s.scene, slot, primitive);
    d.rtDecRef(primitive);
    d.rtDecRef(light);
  }
}

// A square pyramid of side 1 and height 1 on the plane y = 0.
zelvin_host::QuadMesh pyramid() {
  zelvin_host::QuadMesh m;
  m.positions = {-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0, 1, 0};
  m.normals = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1, 0, 1, 0};
  m.texcoords = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
  m.triangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
  return m;
}

} // namespace

Device::__RTShape* newSphere(Device& d, const zelvin::Vector3f& centre, float radius, int rings, int segments) {
  Device::__RTShape* sphere = d.rtNewShape(zelvin::kind::Sphere);
  d.rtSetFloat3(sphere, zelvin::key::SphereCentre, centre.x, centre.y, centre.z);
  d.rtSetFloat1(sphere, zelvin::key::SphereRadius, radius);
  d.rtSetInt1(sphere, zelvin::key::SphereRings, rings);
  d.rtSetInt1(sphere, zelvin::key::SphereSegments, segments);
  d.rtCommit(sphere);
  return sphere;
}

DemoScene buildScene(Device& d) {
  DemoScene s;
  s.scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(s.scene, zelvin::key::SceneBuildFlags, 0); // build flags: a static scene

  // The unit quad of z = 0 laid flat as a 6 x 6 floor about the origin.
  Device::__RTShape* floor = zelvin_host::newTriangleMesh(d, zelvin_host::QuadMesh());
  d.rtCommit(floor);
  const float floorTransform[12] = {6, 0, 0, 0, 0, -6, 0, 1, 0, -3, 0, 3};
  add(d, s, floor, floorTransform, 2, {0.7f, 0.7f, 0.7f});

  add(d, s, newSphere(d, {-0.8f, 0.7f, 0}, 0.7f, 48, 96), nullptr, 2 * 48 * 96 - 2 * 96, {0.8f, 0.3f, 0.2f});
  add(d, s, newSphere(d, {1.0f, 0.35f, 0.9f}, 0.35f, 16, 32), nullptr, 2 * 16 * 32 - 2 * 32, {0.2f, 0.5f, 0.8f});

  Device::__RTShape* tip = zelvin_host::newTriangleMesh(d, pyramid());
  d.rtCommit(tip);
  const float tipTransform[12] = {0.9f, 0, 0.3f, 0, 1.1f, 0, -0.3f, 0, 0.9f, 1.1f, 0, -0.9f};
  add(d, s, tip, tipTransform, 6, {0.9f, 0.8f, 0.3f});

  addLights(d, s, {2.5f, 4.0f, 3.0f}, 300.0f);
  d.rtCommit(s.scene);
  return s;
}

DemoScene buildGroundScene(Device& d) {
  DemoScene s;
  s.scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(s.scene, zelvin::key::SceneBuildFlags, 0);
  add(d, s, newSphere(d, {0, 0, 0.8f}, 0.8f, 48, 96), nullptr, 2 * 48 * 96 - 2 * 96, {0.8f, 0.3f, 0.2f});
  add(d, s, newSphere(d, {1.3f, -0.9f, 0.4f}, 0.4f, 16, 32), nullptr, 2 * 16 * 32 - 2 * 32, {0.2f, 0.5f, 0.8f});
  addLights(d, s, {-2.0f, -3.0f, 6.0f}, 100.0f);
  // A sky map, brighter towards the zenith: the light whose shadows the ground catches.
  std::vector<float> pixels(64 * 32 * 3);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const float level = y < 16 ? 1.2f - y * 0.04f : 0.5f;
      float* p = &pixels[size_t(3 * (y * 64 + x))];
      p[0] = 0.8f * level, p[1] = 0.9f * level, p[2] = level;
    }
  Device::__RTImage* image = d.rtNewImage(zelvin::kind::ImageRgbFloat, 64, 32, pixels.data(), true);
  Device::__RTLight* sky = d.rtNewLight(zelvin::kind::HdriLight);
  d.rtSetImage(sky, zelvin::key::EnvironmentImage, image);
  d.rtCommit(sky);
  uint32_t slot = uint32_t(s.primitives++);
  Device::__RTPrimitive* primitive = d.rtNewLightPrimitive(sky, nullptr, nullptr);
  d.rtSetPrimitive(s.scene, slot, primitive);
  for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{primitive, sky, image}) d.rtDecRef(h);
  d.rtCommit(s.scene);
  return s;
}

} // namespace zelvin_demo
