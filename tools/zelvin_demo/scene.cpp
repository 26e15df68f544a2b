#include "scene.h"

#include <initializer_list>

namespace zelvin_demo {
namespace {

// Puts a shape into the scene at the next slot, with no material (the
// debug renderer shades by barycentrics alone) and an optional transform
// of 12 floats (the columns vx, vy, vz, p).
void add(Device& d, DemoScene& s, Device::__RTShape* shape, const float* transform, long triangles) {
  uint32_t slot = uint32_t(s.primitives);
  Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(shape, nullptr, transform);
  d.rtSetPrimitive(s.scene, slot, primitive);
  d.rtDecRef(primitive);
  d.rtDecRef(shape);
  ++s.primitives;
  s.triangles += triangles;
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

}  // namespace

Device::__RTShape* newSphere(Device& d, const zelvin::Vector3f& centre, float radius, int rings, int segments) {
  Device::__RTShape* sphere = d.rtNewShape(0x8002);
  d.rtSetFloat3(sphere, 0x600, centre.x, centre.y, centre.z);
  d.rtSetFloat1(sphere, 0x602, radius);
  d.rtSetInt1(sphere, 0x603, rings);
  d.rtSetInt1(sphere, 0x604, segments);
  d.rtCommit(sphere);
  return sphere;
}

DemoScene buildScene(Device& d) {
  DemoScene s;
  s.scene = d.rtNewScene(0x600b);
  d.rtSetInt1(s.scene, 0x6007, 0);  // build flags: a static scene

  // The unit quad of z = 0 laid flat as a 6 x 6 floor about the origin.
  Device::__RTShape* floor = zelvin_host::newTriangleMesh(d, zelvin_host::QuadMesh());
  d.rtCommit(floor);
  const float floorTransform[12] = {6, 0, 0, 0, 0, -6, 0, 1, 0, -3, 0, 3};
  add(d, s, floor, floorTransform, 2);

  add(d, s, newSphere(d, {-0.8f, 0.7f, 0}, 0.7f, 48, 96), nullptr, 2 * 48 * 96 - 2 * 96);
  add(d, s, newSphere(d, {1.0f, 0.35f, 0.9f}, 0.35f, 16, 32), nullptr, 2 * 16 * 32 - 2 * 32);

  Device::__RTShape* tip = zelvin_host::newTriangleMesh(d, pyramid());
  d.rtCommit(tip);
  const float tipTransform[12] = {0.9f, 0, 0.3f, 0, 1.1f, 0, -0.3f, 0, 0.9f, 1.1f, 0, -0.9f};
  add(d, s, tip, tipTransform, 6);

  d.rtCommit(s.scene);
  return s;
}

}  // namespace zelvin_demo
