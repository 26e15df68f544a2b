// Rendering demo. Loads libzelvin.so, builds a small scene of meshes
// through the device, renders it with the debug renderer (barycentric
// colours, background blue) through a pinhole camera and writes the frame
// buffer as a PNG; then renders the element tracer's render elements and
// the fast path tracer into zelvin_*.png beside it, and a z-up scene on the
// ground plane, printing what it did.
//
//   zelvin_demo [output.png] [path/to/libzelvin.so]

#include "QuarelToolOptions.h"
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "passes.h"
#include "scene.h"
#include "zelvin/keys.h"

using namespace zelvin_demo;

namespace {

// The share of pixels that show geometry (anything but the background blue).
double coverage(const uint8_t* rgb) {
  long hit = 0;
  for (long i = 0; i < long(kWidth) * kHeight; ++i)
    if (rgb[3 * i] != 0 || rgb[3 * i + 1] != 0 || rgb[3 * i + 2] != 255) ++hit;
  return double(hit) / (double(kWidth) * kHeight);
}

} // namespace

const char* const kUsage =
    "usage: zelvin_demo [output.png] [path/to/libzelvin.so]\n"
    "  Renders a small scene through the library's renderers and writes the PNGs.\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  if (optionStatus >= 0) return optionStatus;
  const std::string output = argc > 1 ? argv[1] : "zelvin_demo.png";
  const std::string path = argc > 2 ? argv[2] : ZELVIN_LIBRARY_PATH;
  std::unique_ptr<zelvin_host::Library> library;
  try {
    library.reset(new zelvin_host::Library(path));
  } catch (const std::exception& e) {
    std::cerr << "cannot load " << path << ": " << e.what() << "\n";
    return 1;
  }
  std::unique_ptr<Device> device(library->createDevice(0, nullptr));
  Device& d = *device;
  std::cout << "device created from " << path << "\n";

  try {
    const DemoScene scene = buildScene(d);
    std::cout << "flat scene: " << scene.primitives << " primitives (meshes and lights), " << scene.triangles
              << " triangles\n";

    Device::__RTCamera* camera = zelvin_host::newPinholeCamera(d, {0.3f, 1.6f, 4.5f}, {0, 0.5f, 0}, 45);
    d.rtSetFloat1(camera, zelvin::key::CameraAspect, float(kWidth) / kHeight);
    d.rtCommit(camera);
    Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::DebugRenderer);
    d.rtCommit(renderer);
    Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtCommit(toneMapper);
    Device::__RTFrameBuffer* frameBuffer =
        d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, kWidth, kHeight, 1, nullptr, nullptr);
    std::cout << "pinhole camera, debug renderer, RGB 8-bit frame buffer " << kWidth << " x " << kHeight << "\n";

    Device::RenderFrameParams params{0, 0, 1};
    const auto start = std::chrono::steady_clock::now();
    d.rtRenderFrame(renderer, camera, scene.scene, toneMapper, frameBuffer, params);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::cout << "rendered " << d.rtGetLastIterationNumber(renderer) << " pass in " << ms << " ms\n";

    const auto* pixels = static_cast<const uint8_t*>(d.rtMapFrameBuffer(frameBuffer, false, -1));
    std::cout << "geometry covers " << int(coverage(pixels) * 100 + 0.5) << "% of the frame\n";
    d.rtUnmapFrameBuffer(frameBuffer, 0);
    writePng(d, frameBuffer, output);
    std::cout << "wrote " << output << "\n";

    const size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    renderIntegrators(d, scene.scene, camera, folder);
    const DemoScene ground = buildGroundScene(d);
    renderGround(d, ground.scene, folder);

    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{camera, renderer, toneMapper, frameBuffer,
                                                                            scene.scene, ground.scene})
      d.rtDecRef(h);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "demo failed: " << e.what() << "\n";
    return 1;
  }
  device.reset();
  return 0;
}
