// A host built against an installed libzelvin only: renders a red sphere
// under a point light with the debug renderer and checks that the frame
// holds something other than the background. Prints one line and exits
// non-zero on any failure.

#include "api/device.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#ifdef ZELVIN_HOST_WITH_RAYKERNELS
#include <raykernels/rtcore_additions.h>
#endif

int main() {
  using Device = zelvin::Device;
  try {
    std::unique_ptr<Device> device(create(0, nullptr));
    Device& d = *device;

    Device::__RTShape* sphere = d.rtNewShape(0x8002);
    d.rtSetFloat1(sphere, 0x602, 0.5f);
    d.rtSetInt1(sphere, 0x603, 8);
    d.rtSetInt1(sphere, 0x604, 16);
    d.rtCommit(sphere);
    Device::__RTMaterial* matte = d.rtNewMaterial(0x7000);
    d.rtSetFloat3(matte, 0x10c, 0.8f, 0.2f, 0.2f);
    d.rtCommit(matte);
    Device::__RTCamera* camera = d.rtNewCamera(0x3000);
    d.rtSetFloat3(camera, 0x201, 0, 0, 0);
    d.rtSetFloat3(camera, 0x202, 0, 0, 3);
    d.rtCommit(camera);
    Device::__RTScene* scene = d.rtNewScene(0x600b);
    d.rtSetInt1(scene, 0x6007, 0);
    Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(sphere, matte, nullptr);
    uint32_t slot = 0;
    d.rtSetPrimitive(scene, slot, primitive);
    d.rtCommit(scene);
    Device::__RTRenderer* renderer = d.rtNewRenderer(0x9000);
    d.rtCommit(renderer);
    Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(0xa500);
    d.rtCommit(toneMapper);
    const int size = 16;
    Device::__RTFrameBuffer* frame = d.rtNewFrameBuffer(0x4000, size, size, 1, nullptr, nullptr);

    Device::RenderFrameParams params{0, 0, 1};
    d.rtRenderFrame(renderer, camera, scene, toneMapper, frame, params);
    const auto* pixels = static_cast<const uint8_t*>(d.rtMapFrameBuffer(frame, false, 0));
    int lit = 0;
    for (int i = 0; i < size * size * 3; ++i) lit += pixels[i] != 0;
    d.rtUnmapFrameBuffer(frame, 0);

    for (Device::__RTHandle* h : {static_cast<Device::__RTHandle*>(sphere), static_cast<Device::__RTHandle*>(matte),
                                  static_cast<Device::__RTHandle*>(camera), static_cast<Device::__RTHandle*>(scene),
                                  static_cast<Device::__RTHandle*>(primitive),
                                  static_cast<Device::__RTHandle*>(renderer),
                                  static_cast<Device::__RTHandle*>(toneMapper), static_cast<Device::__RTHandle*>(frame)})
      d.rtDecRef(h);
#ifdef ZELVIN_HOST_WITH_RAYKERNELS
    // The ray-kernel additions link: with no scheduler started yet the
    // answer does not matter, only that the call resolves.
    (void)rtcThreadPriority(0);
#endif
    if (lit == 0) {
      std::fprintf(stderr, "installed host: the frame is empty\n");
      return 1;
    }
    std::printf("installed host: %d lit channels\n", lit);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "installed host: %s\n", e.what());
    return 1;
  }
}
