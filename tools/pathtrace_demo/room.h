#pragma once
// The path tracers' showcase and test scene, built through the device: a
// z-up room of matte walls (red left, green right, white floor, ceiling
// and back; open towards the camera) with a plastic box, a glass sphere,
// an emitting panel under the ceiling and a point light.

#include "host.h"

namespace pathtrace_room {

using Device = zelvin::Device;

struct RoomOptions {
  bool roughPlastic = false; // the box's plastic rough instead of near-smooth
  bool glassSphere = true;
  bool pointLight = true;
  bool panel = true; // the emitting panel under the ceiling
  // Small emitting quads in a square grid under the ceiling, each a light
  // of its own (row by row from the back left).
  int ceilingLights = 0;
  int ceilingEmitters = -1; // how many of them emit (all when negative); the others are white matte
  bool instancing = false;  // an instancing scene (0x600c) holding the primitives, else a flat one
};

struct Room {
  Device::__RTScene* scene = nullptr;
  Device::__RTCamera* camera = nullptr;
  Device::__RTToneMapper* toneMapper = nullptr; // the identity (gamma 1)
  uint32_t primitives = 0;                      // slots 0 .. primitives - 1 are used
};

// The scene, a pinhole camera for a width x height image and a tone
// mapper that keeps the radiance; the caller releases the three.
Room buildRoom(Device& device, int width, int height, const RoomOptions& options = RoomOptions());

// A path tracer (0x9001 or 0x9002) with the given depth and samples per
// pass and no ground plane; committed.
Device::__RTRenderer* newTracer(Device& device, uint16_t type, int depth, int samples);

} // namespace pathtrace_room
