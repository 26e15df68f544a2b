// A host of libzelvin from start to end: a matte sphere under a point
// light, seen by a pinhole camera, rendered progressively in 16 passes of
// the MIS path tracer, and the frame written as a PNG.
//
//   host_tutorial [output.png]
//
// Every call on the device either does what it says or throws a
// std::exception whose what() is one line naming what failed, so the whole
// host runs inside one try block. Keys are the 16-bit codes of the key
// reference; each is named in a comment where it is set.

#include "api/device.h"
#include "zelvin/keys.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zelvin::Device;

constexpr int kWidth = 320, kHeight = 240, kPasses = 16;

// Writes width x height RGB bytes, the top row first, as an 8-bit PNG. A host
// has only the installed headers, not the library's own image writer, so it
// writes the file through libpng itself.
bool writePng(const std::string &path, const uint8_t *rgb, int width,
              int height) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
      png_write_row(png, rgb + size_t(y) * size_t(width) * 3);
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

// The handles this host made, released in reverse order at the end: a
// handle lives until its last rtDecRef, and what holds it (a primitive its
// shape, a scene its primitives) keeps its own reference.
class Handles {
public:
  explicit Handles(Device &device) : device_(device) {}
  ~Handles() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
      device_.rtDecRef(*it);
  }
  template <typename H> H *keep(H *handle) {
    made_.push_back(handle);
    return handle;
  }

private:
  Device &device_;
  std::vector<Device::__RTHandle *> made_;
};

} // namespace

int main(int argc, char **argv) {
  const std::string output = argc > 1 ? argv[1] : "host_tutorial.png";
  // create() is libzelvin's one exported entry: the device, with one
  // worker per logical processor.
  std::unique_ptr<Device> device(create(0, nullptr));
  Device &d = *device;
  try {
    Handles handles(d);

    // The sphere: a shape's values are set, then rtCommit builds it.
    Device::__RTShape *sphere =
        handles.keep(d.rtNewShape(zelvin::kind::Sphere));
    d.rtSetFloat3(sphere, zelvin::key::SphereCentre, 0, 0, 0);
    d.rtSetFloat1(sphere, zelvin::key::SphereRadius, 1);
    d.rtSetInt1(sphere, zelvin::key::SphereRings, 48);
    d.rtSetInt1(sphere, zelvin::key::SphereSegments, 96);
    d.rtCommit(sphere);

    // Its material: a matte orange. A value the kernels cannot use (a NaN,
    // an infinity) makes rtCommit throw and keeps the last committed one.
    Device::__RTMaterial *matte =
        handles.keep(d.rtNewMaterial(zelvin::kind::MatteMaterial));
    d.rtSetFloat3(matte, zelvin::key::Colour, 0.8f, 0.45f, 0.2f);
    d.rtCommit(matte);

    // A point light up and to the left of the camera.
    Device::__RTLight *light =
        handles.keep(d.rtNewLight(zelvin::kind::PointLight));
    d.rtSetFloat3(light, zelvin::key::LightPosition, -3, 4, 4);
    d.rtSetFloat1(light, zelvin::key::LightIntensity, 200);
    d.rtCommit(light);

    // The scene holds primitives in slots; rtCommit builds it from them.
    Device::__RTScene *scene =
        handles.keep(d.rtNewScene(zelvin::kind::FlatScene));
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    uint32_t slot = 0;
    d.rtSetPrimitive(
        scene, slot,
        handles.keep(d.rtNewShapePrimitive(sphere, matte, nullptr)));
    slot = 1;
    d.rtSetPrimitive(
        scene, slot,
        handles.keep(d.rtNewLightPrimitive(light, nullptr, nullptr)));
    d.rtCommit(scene);

    // A pinhole camera looking at the sphere from the front.
    Device::__RTCamera *camera =
        handles.keep(d.rtNewCamera(zelvin::kind::PinholeCamera));
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 1, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, 0.5f, 4);
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 40); // degrees
    d.rtSetFloat1(camera, zelvin::key::CameraAspect, float(kWidth) / kHeight);
    d.rtCommit(camera);

    Device::__RTRenderer *renderer =
        handles.keep(d.rtNewRenderer(zelvin::kind::MisPathTracer));
    d.rtSetInt1(renderer, zelvin::key::MaxDepth, 4);
    d.rtSetInt1(renderer, zelvin::key::SamplesPerPixel, 1);
    d.rtCommit(renderer);
    Device::__RTToneMapper *toneMapper =
        handles.keep(d.rtNewToneMapper(zelvin::kind::DefaultToneMapper));
    d.rtCommit(toneMapper);
    // One RGB 8-bit buffer: the tone-mapped image of the running mean.
    Device::__RTFrameBuffer *frame = handles.keep(d.rtNewFrameBuffer(
        zelvin::kind::ImageRgb8, kWidth, kHeight, 1, nullptr, nullptr));
    // (accumulate 0), every later one adds to it (accumulate 1); `last`
    // is the iteration the call renders up to, one pass a call here, so
    // that the host could show each step.
    for (int pass = 1; pass <= kPasses; ++pass) {
      Device::RenderFrameParams params{pass == 1 ? 0 : 1, 0, pass};
      d.rtRenderFrame(renderer, camera, scene, toneMapper, frame, params);
    }
    std::cout << "rendered " << d.rtGetLastIterationNumber(renderer)
              << " passes\n";

    // Reading the frame: map, copy or use, unmap.
    const auto *rgb =
        static_cast<const uint8_t *>(d.rtMapFrameBuffer(frame, false, -1));
    std::vector<uint8_t> pixels(rgb, rgb + size_t(kWidth) * kHeight * 3);
    d.rtUnmapFrameBuffer(frame, 0);
    size_t lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
      lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    std::cout << (100 * lit + pixels.size() / 6) / (pixels.size() / 3)
              << "% of the frame lit\n";
    if (!writePng(output, pixels.data(), kWidth, kHeight))
      throw std::runtime_error("cannot write " + output);
    std::cout << "wrote " << output << "\n";
  } catch (const std::exception &e) {
    std::cerr << "host_tutorial: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
