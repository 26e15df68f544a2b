/*
 * Keeps one process-wide Embree device and wraps the scene and instance calls made on it. init
 * sets the device and has to run before newScene or newInstance, which throw without one; the
 * other scene calls work from the scene alone. Changes to an instance go to its geometry and reach
 * tracing once the scene is committed.
 */
#include "api/embree_host.h"

#include <stdexcept>

namespace zelvin {
namespace embree {
namespace {

RTCDevice g_device = nullptr;
std::string g_configuration;

RTCDevice device() {
  if (!g_device) throw std::runtime_error("Embree is not running");
  return g_device;
}

RTCGeometry geometry(RTCScene scene, uint32_t id) {
  RTCGeometry g = rtcGetGeometry(scene, id);
  if (!g) throw std::runtime_error("invalid geometry id " + std::to_string(id));
  return g;
}

} // namespace

void init(const std::string& config) {
  // The new device is made before the running one is released, so a refused configuration leaves
  // the old device and its string in place.
  RTCDevice fresh = rtcNewDevice(config.c_str());
  if (!fresh) throw std::runtime_error("cannot start Embree with \"" + config + "\"");
  exit();
  g_device = fresh;
  g_configuration = config;
}

void exit() {
  if (g_device) rtcReleaseDevice(g_device);
  g_device = nullptr;
  g_configuration.clear();
}

const std::string& configuration() { return g_configuration; }

RTCScene newScene(int sceneFlags) {
  RTCScene scene = rtcNewScene(device());
  if (!scene) throw std::runtime_error("cannot create Embree scene");
  int flags = RTC_SCENE_FLAG_NONE;
  // Bits are mapped one by one because the numbers differ: SCENE_COMPACT is 256, while
  // RTC_SCENE_FLAG_COMPACT is 2.
  if (sceneFlags & SCENE_DYNAMIC) flags |= RTC_SCENE_FLAG_DYNAMIC;
  if (sceneFlags & SCENE_COMPACT) flags |= RTC_SCENE_FLAG_COMPACT;
  if (sceneFlags & SCENE_ROBUST) flags |= RTC_SCENE_FLAG_ROBUST;
  rtcSetSceneFlags(scene, RTCSceneFlags(flags));
  // High quality wins when both bits are set; with neither, Embree's default quality stays.
  if (sceneFlags & SCENE_HIGH_QUALITY) rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
  else if (sceneFlags & SCENE_DYNAMIC) rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_LOW);
  return scene;
}

void deleteScene(RTCScene scene) {
  if (scene) rtcReleaseScene(scene);
}

void commit(RTCScene scene) { rtcCommitScene(scene); }

uint32_t newInstance(RTCScene scene, RTCScene child) {
  RTCGeometry instance = rtcNewGeometry(device(), RTC_GEOMETRY_TYPE_INSTANCE);
  rtcSetGeometryInstancedScene(instance, child);
  rtcCommitGeometry(instance);
  const uint32_t id = rtcAttachGeometry(scene, instance);
  rtcReleaseGeometry(instance); // the scene keeps it
  return id;
}

void setTransform(RTCScene scene, uint32_t id, const float* columns16) {
  // Time step 0 is the only one of an instance without motion blur.
  rtcSetGeometryTransform(geometry(scene, id), 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR, columns16);
}

void update(RTCScene scene, uint32_t id) { rtcCommitGeometry(geometry(scene, id)); }
void enable(RTCScene scene, uint32_t id) { rtcEnableGeometry(geometry(scene, id)); }
void disable(RTCScene scene, uint32_t id) { rtcDisableGeometry(geometry(scene, id)); }
void deleteGeometry(RTCScene scene, uint32_t id) { rtcDetachGeometry(scene, id); }

} // namespace embree
} // namespace zelvin
