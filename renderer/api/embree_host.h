#pragma once
// The host side's Embree calls (device start, scenes, instances), shaped as
// the Embree 2 calls the scene handles were designed on and carried out
// with Embree 3. Kernel-side tracing goes through the kernel core's adapter.

#include <embree3/rtcore.h>

#include <cstdint>
#include <string>

namespace zelvin {
namespace embree {

// Embree 2 scene flags that the host passes through the scene flags key.
enum SceneFlags : int {
  SCENE_DYNAMIC = 1 << 0,
  SCENE_COMPACT = 1 << 8,
  SCENE_HIGH_QUALITY = 1 << 11,
  SCENE_ROBUST = 1 << 16,
};

// Starts Embree with `config` (rtcInit); throws when Embree refuses it.
void init(const std::string& config);
// Shuts the device down (rtcExit); scenes still alive keep it until they go.
void exit();
// The configuration of the running device, "" when none runs.
const std::string& configuration();

// A new empty scene (rtcNewScene); the algorithm flags of Embree 2 have no
// counterpart and are not taken.
RTCScene newScene(int sceneFlags);
void deleteScene(RTCScene scene);
void commit(RTCScene scene);

// Places `child` in `scene` as an instance; returns its geometry id.
uint32_t newInstance(RTCScene scene, RTCScene child);
// Four columns of four floats (x, y, z axes and translation; the fourth
// float of each is not read).
void setTransform(RTCScene scene, uint32_t id, const float* columns16);
// Marks geometry `id` changed (rtcUpdate); takes effect at the next commit.
void update(RTCScene scene, uint32_t id);
void enable(RTCScene scene, uint32_t id);
void disable(RTCScene scene, uint32_t id);
void deleteGeometry(RTCScene scene, uint32_t id);

} // namespace embree
} // namespace zelvin
