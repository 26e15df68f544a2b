#pragma once
// A sweep of odd input values through the device: every float, float
// vector, transform and integer key the key tables list for the material,
// light, pinhole camera, tone-mapper and renderer kinds set to NaN, -1, 0,
// 1e-30, 1e30 and -inf (integer keys to the nearest integers), one key at
// a time and all of a kind's keys together, each case
// rendered on a small scene whose float pixels must all be finite.
// A value the device refuses keeps the handle's last commit, which renders
// as well.

#include <cstdint>
#include <string>
#include <vector>

#include "api/device.h"
#include "zelvin/keys.h"

namespace zelvin_sweep {

using Device = zelvin::Device;

// A key and the form it is set in: 1 or 3 floats, 12 (a frame scaled by
// the value), 2 (a pair) or 0 (an integer).
struct Key {
  uint16_t key;
  int count;
};

struct Kind {
  uint16_t type;
  std::vector<Key> keys;
};

// What one case changes: the handle of the kind under test, the key (null
// for all of the kind's keys together) and the value.
struct Case {
  enum Target { Material, Light, Camera, ToneMapper, Renderer } target;
  const Kind* kind;
  const Key* key;
  float value;

  // "material 0x700a key 0x13a = 1e+30", "renderer keys together = nan".
  std::string name() const;
  // Sets the value on h between two commits; whether h holds a commit.
  bool apply(Device& d, Device::__RTHandle* h) const;
};

// Every case, kinds in the order materials, lights, camera, tone mappers,
// renderer; per kind the values in turn, each key and then all together.
std::vector<Case> allCases();

// The cases that set all of a kind's keys together.
std::vector<Case> togetherCases();

// The pixels that are not finite after `passes` passes of `tracer`
// (0x9001 .. 0x9005) at size x size pixels of the case's scene.
int nonFinitePixels(Device& device, const Case& c, uint16_t tracer, int size, int passes);

} // namespace zelvin_sweep
