/*
 * Builds the test room through the device interface: materials first, then the quads, box, sphere
 * and light as numbered primitives of one scene, then the camera and tone mapper. A small builder
 * hands out the slots and releases each shape and primitive as soon as it has been passed on.
 * Materials are shared between shapes, so they are released together once the last shape exists.
 * The scene is committed after its last primitive is set.
 */
#include "room.h"
#include "zelvin/keys.h"

#include <initializer_list>
#include <vector>

namespace pathtrace_room {
namespace {

// Adds primitives to one scene. It owns neither the device nor the scene, so both must outlive it.
struct Builder {
  Device& d;
  Device::__RTScene* scene;
  // The next free slot; it rises by one per primitive, so the slots have no gaps and the final
  // value is also the primitive count.
  uint32_t slot = 0;

  // Takes over the caller's reference: the primitive must not be used after this call.
  void put(Device::__RTPrimitive* primitive) {
    uint32_t id = slot++;
    d.rtSetPrimitive(scene, id, primitive);
    d.rtDecRef(primitive);
  }
  // Commits the shape before a primitive is made from it and takes over the caller's reference to
  // it. The material's reference stays with the caller, who may use it for further shapes.
  void shape(Device::__RTShape* shape, Device::__RTMaterial* material) {
    d.rtCommit(shape);
    put(d.rtNewShapePrimitive(shape, material, nullptr));
    d.rtDecRef(shape);
  }
  // A quad with corners a, b, c, d in order, facing (b - a) x (c - a).
  void quad(std::initializer_list<float> corners, Device::__RTMaterial* material) {
    zelvin_host::QuadMesh m;
    m.positions.assign(corners.begin(), corners.end());
    const float* p = m.positions.data();
    // The edges b - a and c - a; the fourth corner does not enter the normal, so the quad is taken
    // to be flat.
    const float ux = p[3] - p[0], uy = p[4] - p[1], uz = p[5] - p[2];
    const float vx = p[6] - p[0], vy = p[7] - p[1], vz = p[8] - p[2];
    // Not normalised: for the floor the edges are (2, 0, 0) and (2, 2, 0), which gives (0, 0, 4),
    // pointing up. Swapping two corners would turn the face round.
    const float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    m.normals.clear();
    for (int i = 0; i < 4; ++i) m.normals.insert(m.normals.end(), n, n + 3);
    shape(zelvin_host::newTriangleMesh(d, m), material);
  }
  // The result is committed and carries one reference, which the caller has to release.
  Device::__RTMaterial* material(uint16_t type, std::initializer_list<std::pair<uint16_t, zelvin::Vector3f>> colours,
                                 std::initializer_list<std::pair<uint16_t, float>> floats = {}) {
    Device::__RTMaterial* m = d.rtNewMaterial(type);
    for (const auto& c : colours) d.rtSetFloat3(m, c.first, c.second.x, c.second.y, c.second.z);
    for (const auto& f : floats) d.rtSetFloat1(m, f.first, f.second);
    d.rtCommit(m);
    return m;
  }
};

// The six faces of an axis-aligned box, facing outwards.
void box(Builder& b, float x0, float y0, float z0, float x1, float y1, float z1, Device::__RTMaterial* m) {
  b.quad({x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1}, m); // top
  b.quad({x0, y0, z0, x0, y1, z0, x1, y1, z0, x1, y0, z0}, m); // bottom
  // The corner order decides the facing. Here the edges run along +x and along +x and +z, so their
  // cross product points to -y, out of the box.
  b.quad({x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1}, m); // front
  b.quad({x1, y1, z0, x0, y1, z0, x0, y1, z1, x1, y1, z1}, m); // back
  b.quad({x0, y1, z0, x0, y0, z0, x0, y0, z1, x0, y1, z1}, m); // left
  b.quad({x1, y0, z0, x1, y1, z0, x1, y1, z1, x1, y0, z1}, m); // right
}

} // namespace

Room buildRoom(Device& d, int width, int height, const RoomOptions& options) {
  Room room;
  room.scene = d.rtNewScene(options.instancing ? zelvin::kind::InstancingScene : zelvin::kind::FlatScene);
  d.rtSetInt1(room.scene, zelvin::key::SceneBuildFlags, 0);
  Builder b{d, room.scene};

  Device::__RTMaterial* white = b.material(zelvin::kind::MatteMaterial, {{zelvin::key::Colour, {0.75f, 0.75f, 0.75f}}});
  Device::__RTMaterial* red = b.material(zelvin::kind::MatteMaterial, {{zelvin::key::Colour, {0.7f, 0.12f, 0.1f}}});
  Device::__RTMaterial* green = b.material(zelvin::kind::MatteMaterial, {{zelvin::key::Colour, {0.12f, 0.6f, 0.15f}}});
  Device::__RTMaterial* plastic =
      b.material(zelvin::kind::PlasticMaterial, {{zelvin::key::PlasticColour, {0.2f, 0.35f, 0.8f}}},
                 {{zelvin::key::Roughness, options.roughPlastic ? 0.5f : 0.01f}});
  Device::__RTMaterial* glass = b.material(zelvin::kind::DielectricMaterial, {});
  Device::__RTMaterial* emitter =
      b.material(zelvin::kind::EmitterMaterial, {{zelvin::key::EmitterRadiance, {12, 11, 9}}},
                 {{zelvin::key::EmitterValue3, 1.0f}});

  b.quad({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, white); // floor, up
  b.quad({-1, -1, 2, -1, 1, 2, 1, 1, 2, 1, -1, 2}, white); // ceiling, down
  b.quad({-1, 1, 0, 1, 1, 0, 1, 1, 2, -1, 1, 2}, white);   // back wall, towards -y
  b.quad({-1, -1, 0, -1, 1, 0, -1, 1, 2, -1, -1, 2}, red); // left wall, towards +x
  b.quad({1, 1, 0, 1, -1, 0, 1, -1, 2, 1, 1, 2}, green);   // right wall, towards -x
  // Sits at 1.98, just under the ceiling at 2, so that the two surfaces do not coincide; its
  // corner order makes it face down.
  if (options.panel) b.quad({-0.3f, -0.3f, 1.98f, -0.3f, 0.3f, 1.98f, 0.3f, 0.3f, 1.98f, 0.3f, -0.3f, 1.98f}, emitter);
  if (options.ceilingLights > 0) {
    // The smallest square grid that holds all the lights: 5 lights give side 3, and the last four
    // cells stay empty.
    int side = 1;
    while (side * side < options.ceilingLights) ++side;
    // The grid spans 1.6 units, from -0.8 to 0.8. A quad's half width is 0.3 of the pitch, so
    // neighbours keep a gap of 0.4 of the pitch.
    const float pitch = 1.6f / float(side), half = 0.3f * pitch;
    for (int i = 0; i < options.ceilingLights; ++i) {
      // Cell centres, with x growing along a row and y falling from row to row. With side 2 the
      // pitch is 0.8: light 0 lies at (-0.4, 0.4) and light 3 at (0.4, -0.4).
      const float x = -0.8f + pitch * (float(i % side) + 0.5f), y = 0.8f - pitch * (float(i / side) + 0.5f);
      const bool emits = options.ceilingEmitters < 0 || i < options.ceilingEmitters;
      b.quad(
          {x - half, y - half, 1.98f, x - half, y + half, 1.98f, x + half, y + half, 1.98f, x + half, y - half, 1.98f},
          emits ? emitter : white);
    }
  }
  box(b, 0.1f, 0.05f, 0, 0.7f, 0.65f, 0.7f, plastic);
  if (options.glassSphere) {
    Device::__RTShape* sphere = d.rtNewShape(zelvin::kind::Sphere);
    // The centre's height equals the radius, so the sphere rests on the floor.
    d.rtSetFloat3(sphere, zelvin::key::SphereCentre, -0.4f, -0.25f, 0.35f);
    d.rtSetFloat1(sphere, zelvin::key::SphereRadius, 0.35f);
    d.rtSetInt1(sphere, zelvin::key::SphereRings, 24);
    d.rtSetInt1(sphere, zelvin::key::SphereSegments, 48);
    b.shape(sphere, glass);
  }
  if (options.pointLight) {
    Device::__RTLight* point = d.rtNewLight(zelvin::kind::PointLight);
    d.rtSetFloat3(point, zelvin::key::LightPosition, 0.5f, -0.6f, 1.6f);
    d.rtSetFloat3(point, zelvin::key::LightColour, 1, 0.95f, 0.85f);
    d.rtSetFloat1(point, zelvin::key::LightIntensity, 2.0f);
    d.rtCommit(point);
    b.put(d.rtNewLightPrimitive(point, nullptr, nullptr));
    d.rtDecRef(point);
  }
  // Drops the creation references. The glass is made even when there is no sphere, so it can be
  // released here in either case.
  for (Device::__RTMaterial* m : {white, red, green, plastic, glass, emitter}) d.rtDecRef(m);
  d.rtCommit(room.scene);
  room.primitives = b.slot;

  room.camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  d.rtSetFloat3(room.camera, zelvin::key::CameraUp, 0, 0, 1);
  d.rtSetFloat3(room.camera, zelvin::key::CameraTarget, 0, 0, 0.95f);
  // The eye stands outside the room, in front of its open side at y = -1.
  d.rtSetFloat3(room.camera, zelvin::key::CameraEye, 0, -3.4f, 1.0f);
  d.rtSetFloat1(room.camera, zelvin::key::CameraFieldOfView, 40);
  // Divided as floats: 320 x 240 gives 1.33, where whole numbers would give 1.
  d.rtSetFloat1(room.camera, zelvin::key::CameraAspect, float(width) / float(height));
  d.rtCommit(room.camera);
  room.toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  d.rtCommit(room.toneMapper);
  return room;
}

// The parameters are set before the commit; the caller gets one reference to release.
Device::__RTRenderer* newTracer(Device& d, uint16_t type, int depth, int samples) {
  Device::__RTRenderer* r = d.rtNewRenderer(type);
  d.rtSetInt1(r, 1280, depth);
  d.rtSetInt1(r, 1306, samples);
  // Colour A white and colour B black: no ground plane.
  d.rtSetFloat3(r, 1293, 1, 1, 1);
  d.rtSetFloat3(r, 1296, 0, 0, 0);
  d.rtCommit(r);
  return r;
}

} // namespace pathtrace_room
