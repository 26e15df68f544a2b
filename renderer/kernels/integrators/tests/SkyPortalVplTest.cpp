// The sky light seen through a portal by the virtual point light tracer:
// its light paths start at the portal and draw their directions from the
// proposal rows the pre-pass hands over (one record per proposal, a
// component per lane), which the sky reads within their bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "api/device.h"
#include "host.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

// Builds a matte floor at z = 0, a sky light and a downward-facing window at z = 2 through the
// device interface, then renders ten frames and inspects the mapped pixels. The floor and the sky
// take the two primitive slots of the scene, while the window reaches it only through the portal.
// The scene is committed after all three are attached, and the camera, tone mapper and renderer
// are committed before the first frame.
constexpr int kSize = 16;

// Makes a 6 by 6 square centred on the z axis and returns it committed; the caller holds the
// reference and must release it.
Device::__RTShape* quadAt(Device& d, float z, bool facingDown) {
  zelvin_host::QuadMesh quad;
  quad.positions = {-3, -3, z, 3, -3, z, 3, 3, z, -3, 3, z};
  const float n = facingDown ? -1.0f : 1.0f;
  quad.normals = {0, 0, n, 0, 0, n, 0, 0, n, 0, 0, n};
  // The winding turns with the normals: the edges (6, 6, 0) and (6, 0, 0) of triangle 0, 2, 1 have
  // the cross product (0, 0, -36), which points down like n.
  if (facingDown) quad.triangles = {0, 2, 1, 0, 3, 2};
  Device::__RTShape* shape = zelvin_host::newTriangleMesh(d, quad);
  d.rtCommit(shape);
  return shape;
}

TEST(SkyPortalVpl, LightsTheFloorThroughThePortalFinitely) {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
  d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  Device::__RTMaterial* matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
  d.rtSetFloat3(matte, zelvin::key::Colour, 0.75f, 0.75f, 0.75f); // diffuse colour
  d.rtCommit(matte);
  Device::__RTShape* floor = quadAt(d, 0, false);
  uint32_t id = 0;
  Device::__RTPrimitive* floorPrimitive = d.rtNewShapePrimitive(floor, matte, nullptr);
  d.rtSetPrimitive(scene, id, floorPrimitive);
  Device::__RTLight* sky = d.rtNewLight(zelvin::kind::SkyModelLight);
  d.rtCommit(sky);
  Device::__RTPrimitive* skyPrimitive = d.rtNewLightPrimitive(sky, nullptr, nullptr);
  id = 1;
  d.rtSetPrimitive(scene, id, skyPrimitive);
  Device::__RTShape* window = quadAt(d, 2, true);
  // The window has neither material nor light and gets no scene slot of its own; it only gives the
  // portal its shape.
  Device::__RTPrimitive* windowPrimitive = d.rtNewShapePrimitive(window, nullptr, nullptr);
  Device::__RTPortal* portal = d.rtNewPortal(scene, windowPrimitive);
  ASSERT_TRUE(portal);
  d.rtCommit(scene);

  Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 0, 1);
  d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
  // The eye lies between the floor and the window, so the view centre falls on the floor.
  d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, -2.5f, 1);
  d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 30);
  d.rtSetFloat1(camera, zelvin::key::CameraAspect, 1);
  d.rtCommit(camera);
  Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  d.rtCommit(toneMapper);
  Device::__RTFrameBuffer* frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kSize, kSize, 1, nullptr, nullptr);
  Device::__RTRenderer* vpl = d.rtNewRenderer(zelvin::kind::VplRenderer);
  d.rtSetInt1(vpl, zelvin::key::VplFirstDepth, 3);  // light path depth
  d.rtSetInt1(vpl, zelvin::key::VplSecondDepth, 3); // camera path depth
  d.rtCommit(vpl);

  // Past the first cycle of the pre-pass, so that it runs more than once.
  for (int k = 1; k <= 10; ++k) {
    Device::RenderFrameParams params{k == 1 ? 0 : 1, 0, k};
    d.rtRenderFrame(vpl, camera, scene, toneMapper, frame, params);
  }
  const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(frame, false, -1));
  double mean = 0;
  for (int i = 0; i < 3 * kSize * kSize; ++i) {
    // Checked per component because an infinite value would still pass the test of the sum below.
    ASSERT_TRUE(std::isfinite(rgb[i])) << i;
    mean += rgb[i];
  }
  d.rtUnmapFrameBuffer(frame, 0);
  // The sum is not divided by the 768 components, as only its sign matters.
  EXPECT_GT(mean, 0.0);
  EXPECT_EQ(d.rtGetDroppedSampleCount(vpl), 0);

  // Users go before what they were made from, such as the portal before its window primitive and
  // that before its shape.
  for (Device::__RTHandle* h :
       {static_cast<Device::__RTHandle*>(vpl), static_cast<Device::__RTHandle*>(frame),
        static_cast<Device::__RTHandle*>(toneMapper), static_cast<Device::__RTHandle*>(camera),
        static_cast<Device::__RTHandle*>(scene), static_cast<Device::__RTHandle*>(portal),
        static_cast<Device::__RTHandle*>(windowPrimitive), static_cast<Device::__RTHandle*>(window),
        static_cast<Device::__RTHandle*>(skyPrimitive), static_cast<Device::__RTHandle*>(sky),
        static_cast<Device::__RTHandle*>(floorPrimitive), static_cast<Device::__RTHandle*>(floor),
        static_cast<Device::__RTHandle*>(matte)})
    d.rtDecRef(h);
}

} // namespace
