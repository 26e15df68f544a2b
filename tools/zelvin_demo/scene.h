#pragma once
// The demo's scenes, built through the device operations into flat
// scenes: a floor, two spheres and a pyramid (y up), and two spheres
// standing on the renderers' ground plane (z up); matte materials, a point
// light and an ambient light.

#include "host.h"

namespace zelvin_demo {

using Device = zelvin::Device;

struct DemoScene {
  Device::__RTScene* scene = nullptr;
  int primitives = 0;
  long triangles = 0;
};

// Every handle it makes but the scene is released again; the scene keeps
// what it needs.
DemoScene buildScene(Device& device);
DemoScene buildGroundScene(Device& device);

// A sphere of `rings` x `segments` quads (2 rings x segments - 2 segments
// triangles) about `centre`.
Device::__RTShape* newSphere(Device& device, const zelvin::Vector3f& centre, float radius, int rings, int segments);

} // namespace zelvin_demo
