// A host built against an installed libzelvin only: renders a sphere
// with the debug renderer and checks that the frame
// holds something other than the background. Prints one line and exits
// non-zero on any failure.

#include "api/device.h"
#include "zelvin/keys.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#ifdef ZELVIN_HOST_WITH_RAYKERNELS
#include <raykernels/rtcore_additions.h>
#endif

// Builds the smallest complete scene, renders one frame and counts its non-zero bytes. Parameters
// are set on an object before its rtCommit, and the shape and material are committed before a
// primitive joins them.
int main() {
  using Device = zelvin::Device;
  try {
    // The unique_ptr deletes the device on return or when an exception leaves the block, which is
    // after the handles below have been released.
    std::unique_ptr<Device> device(create(0, nullptr));
    Device& d = *device;

    Device::__RTShape* sphere = d.rtNewShape(zelvin::kind::Sphere);
    d.rtSetFloat1(sphere, zelvin::key::SphereRadius, 0.5f);
    d.rtSetInt1(sphere, zelvin::key::SphereRings, 8);
    d.rtSetInt1(sphere, zelvin::key::SphereSegments, 16);
    d.rtCommit(sphere);
    Device::__RTMaterial* matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
    d.rtSetFloat3(matte, zelvin::key::Colour, 0.8f, 0.2f, 0.2f);
    d.rtCommit(matte);
    Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
    // The eye is 3 units from its target along z, well outside a radius of 0.5.
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, 0, 3);
    d.rtCommit(camera);
    Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(sphere, matte, nullptr);
    uint32_t slot = 0;
    // The primitive has to be in its slot before the scene is committed.
    d.rtSetPrimitive(scene, slot, primitive);
    d.rtCommit(scene);
    Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::DebugRenderer);
    d.rtCommit(renderer);
    Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtCommit(toneMapper);
    const int size = 16;
    Device::__RTFrameBuffer* frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, size, size, 1, nullptr, nullptr);

    Device::RenderFrameParams params{0, 0, 1};
    d.rtRenderFrame(renderer, camera, scene, toneMapper, frame, params);
    // The pointer is used only between map and unmap; the count in lit is what outlives it.
    const auto* pixels = static_cast<const uint8_t*>(d.rtMapFrameBuffer(frame, false, 0));
    int lit = 0;
    // Reads three bytes per pixel with no row padding, 16 * 16 * 3 = 768 in all. It counts
    // channels, not pixels, so one white pixel adds 3.
    for (int i = 0; i < size * size * 3; ++i) lit += pixels[i] != 0;
    d.rtUnmapFrameBuffer(frame, 0);

    // The handles have different static types, so each is cast to the common base to form one
    // initializer list.
    for (Device::__RTHandle* h :
         {static_cast<Device::__RTHandle*>(sphere), static_cast<Device::__RTHandle*>(matte),
          static_cast<Device::__RTHandle*>(camera), static_cast<Device::__RTHandle*>(scene),
          static_cast<Device::__RTHandle*>(primitive), static_cast<Device::__RTHandle*>(renderer),
          static_cast<Device::__RTHandle*>(toneMapper), static_cast<Device::__RTHandle*>(frame)})
      d.rtDecRef(h);
#ifdef ZELVIN_HOST_WITH_RAYKERNELS
    // The ray-kernel additions link: with no scheduler started yet the
    // answer does not matter, only that the call resolves.
    (void)rtcThreadPriority(0);
#endif
    // Tested only after the handles are released, so an empty frame goes through the same clean-up
    // as a good one.
    if (lit == 0) {
      std::fprintf(stderr, "installed host: the frame is empty\n");
      return 1;
    }
    std::printf("installed host: %d lit channels\n", lit);
    return 0;
  } catch (const std::exception& e) {
    // A failure reported as a std::exception ends up as a message and exit code 1, like an empty
    // frame.
    std::fprintf(stderr, "installed host: %s\n", e.what());
    return 1;
  }
}
