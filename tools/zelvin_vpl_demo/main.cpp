// Virtual point light demo: a matte and a plastic sphere on a matte floor,
// lit by a point light and a triangle area light, with the ground on,
// rendered by the virtual point light integrator (0x9004) through the
// device in this process. Prints the passes, the time per pass and the
// rays per second, and writes the image as a PNG.
//
//   zelvin_vpl_demo [output.png] [passes]

#include "QuarelToolOptions.h"
#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>

#include "api/device_casts.h"
#include "api/simd_device.h"
#include "host.h"
#include "core/Kernel.h"
#include "image/image.h"
#include "integrators/vpl/VPL.h"
#include "zelvin/keys.h"

using Device = zelvin::Device;

namespace {

// Shared by the camera's aspect, the frame buffer and the image copied from it, which have to
// agree.
constexpr int kWidth = 640, kHeight = 360;

// The colour key is a parameter because matte and plastic materials keep their colour under
// different keys. The material comes back committed, and the caller owns the reference.
Device::__RTMaterial* material(Device& d, uint16_t type, uint16_t colourKey, float r, float g, float b) {
  Device::__RTMaterial* m = d.rtNewMaterial(type);
  d.rtSetFloat3(m, colourKey, r, g, b);
  d.rtCommit(m);
  return m;
}

// Returns a committed shape whose reference belongs to the caller; main releases it at the end.
Device::__RTShape* sphere(Device& d, float x, float y, float z, float radius) {
  Device::__RTShape* s = d.rtNewShape(zelvin::kind::Sphere);
  d.rtSetFloat3(s, zelvin::key::SphereCentre, x, y, z);
  d.rtSetFloat1(s, zelvin::key::SphereRadius, radius);
  d.rtSetInt1(s, zelvin::key::SphereRings, 32);
  d.rtSetInt1(s, zelvin::key::SphereSegments, 64);
  d.rtCommit(s);
  return s;
}

} // namespace

const char* const kUsage =
    "usage: zelvin_vpl_demo [output.png] [passes]\n"
    "  Renders two spheres on a floor with the virtual point light integrator and writes the PNG.\n";

int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  if (optionStatus >= 0) return optionStatus;
  const std::string output = argc > 1 ? argv[1] : "zelvin_vpl_demo.png";
  long long passes = 16;
  if (argc > 3) return quarel_tools::usageError(kUsage);
  // The lower bound of 1 also protects the time per pass below, which divides by the number of
  // passes.
  if (argc > 2 && !quarel_tools::wholeNumberIn(argv[2], 1, 100000, passes))
    return quarel_tools::valueError(quarel_tools::toolName(argc, argv), "passes", argv[2],
                                    "a whole number from 1 to 100000");
  try {
    // The device is constructed directly rather than loaded from a library, because the ray count
    // is later read straight from the renderer's C++ object.
    std::unique_ptr<Device> device(new zelvin::SimdDevice(0, nullptr));
    Device& d = *device;
    Device::__RTScene* scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    Device::__RTMaterial* matte = material(d, zelvin::kind::MatteMaterial, zelvin::key::Colour, 0.7f, 0.7f, 0.7f);
    Device::__RTMaterial* red = material(d, zelvin::kind::MatteMaterial, zelvin::key::Colour, 0.8f, 0.25f, 0.2f);
    Device::__RTMaterial* plastic =
        material(d, zelvin::kind::PlasticMaterial, zelvin::key::PlasticColour, 0.2f, 0.35f, 0.8f);
    uint32_t next = 0;
    // Gives the primitive the next slot and drops the local reference. Slots follow the order of
    // the calls: floor 0, left sphere 1, right sphere 2, area light 3, point light 4.
    auto put = [&](Device::__RTPrimitive* primitive) {
      uint32_t slot = next++;
      d.rtSetPrimitive(scene, slot, primitive);
      d.rtDecRef(primitive);
    };
    Device::__RTShape* floor = zelvin_host::newTriangleMesh(d, zelvin_host::QuadMesh());
    d.rtCommit(floor);
    // Three axis vectors followed by the offset: the quad's corner (0, 0) goes to (-3, -3) and (1,
    // 1) to (3, 3), which centres the floor on the origin.
    const float floorTransform[12] = {6, 0, 0, 0, 6, 0, 0, 0, 1, -3, -3, 0}; // the unit quad as 6 x 6
    // Both spheres have their centre one radius above z = 0, so they rest on the floor; change the
    // height along with the radius.
    Device::__RTShape* left = sphere(d, -0.8f, 0.0f, 0.7f, 0.7f);
    Device::__RTShape* right = sphere(d, 0.9f, 0.3f, 0.5f, 0.5f);
    put(d.rtNewShapePrimitive(floor, matte, floorTransform));
    put(d.rtNewShapePrimitive(left, red, nullptr));
    put(d.rtNewShapePrimitive(right, plastic, nullptr));
    Device::__RTLight* point = d.rtNewLight(zelvin::kind::PointLight);
    d.rtSetFloat3(point, zelvin::key::LightPosition, 1.5f, -2.0f, 3.0f);
    d.rtSetFloat1(point, zelvin::key::LightIntensity, 30.0f);
    d.rtCommit(point);
    Device::__RTLight* area = d.rtNewLight(zelvin::kind::TriangleLight);
    d.rtSetFloat3(area, zelvin::key::TriangleCorner0, -2.0f, 1.0f, 2.5f);
    d.rtSetFloat3(area, zelvin::key::TriangleCorner1, -1.0f, 2.0f, 2.5f);
    d.rtSetFloat3(area, zelvin::key::TriangleCorner2, -2.0f, 2.0f, 2.5f);
    d.rtSetFloat3(area, zelvin::key::EnvironmentColour, 8.0f, 7.5f, 7.0f);
    d.rtCommit(area);
    // The area light's triangle is geometry 3; the point light adds none.
    put(d.rtNewLightPrimitive(area, nullptr, nullptr));
    put(d.rtNewLightPrimitive(point, nullptr, nullptr));
    // Committed after the last put(), so that all five primitives are part of what is rendered.
    d.rtCommit(scene);
    std::cout << "flat scene: floor, matte and plastic sphere, point and triangle light\n";

    Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 0, 1);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, 0.5f);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0.5f, -5.0f, 2.0f);
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 45);
    // The cast keeps this from being an integer division, which would give 1 instead of about
    // 1.78.
    d.rtSetFloat1(camera, zelvin::key::CameraAspect, float(kWidth) / kHeight);
    d.rtCommit(camera);
    Device::__RTRenderer* renderer = d.rtNewRenderer(zelvin::kind::VplRenderer);
    d.rtSetInt1(renderer, zelvin::key::VplFirstDepth, 3);  // light path bounces
    d.rtSetInt1(renderer, zelvin::key::VplSecondDepth, 3); // camera path bounces
    d.rtCommit(renderer);
    Device::__RTToneMapper* toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtCommit(toneMapper);
    Device::__RTFrameBuffer* frameBuffer =
        d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, kWidth, kHeight, 1, nullptr, nullptr);
    std::cout << "virtual point light integrator (0x9004), ground on, " << kWidth << " x " << kHeight << "\n";

    // The static_cast checks nothing: it holds only while the renderer is created as VplRenderer
    // by the SimdDevice above. Another renderer kind needs another type here. It is taken after
    // the renderer's commit, since it asks for the committed object.
    const auto* record = static_cast<const zelvin::sse2::VPL*>(zelvin::committedObject(
        zelvin::castParameter(renderer, "renderer", zelvin::ParameterKind::RENDERER), "renderer"));
    double rays = 0, totalMs = 0;
    for (int pass = 0; pass < passes; ++pass) {
      // The first pass sends 0, 0, 1 and the second 1, 0, 2: the first field tells the opening
      // pass from the later ones, and the last counts up from 1.
      Device::RenderFrameParams params{pass == 0 ? 0 : 1, 0, pass + 1};
      // Only the render call is timed, on a clock that never jumps when the system time is
      // changed.
      const auto start = std::chrono::steady_clock::now();
      d.rtRenderFrame(renderer, camera, scene, toneMapper, frameBuffer, params);
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // Read after each call and summed here, so the total is right only as long as rayCount
      // covers a single call.
      rays += record->rayCount;
    }
    // Rays over milliseconds times 1000 gives millions per second: 50 million rays in 2000 ms is
    // 5e7 / 2e6 = 25.
    std::printf("%d passes, %.1f ms per pass, %.2f Mrays/s\n", d.rtGetLastIterationNumber(renderer), totalMs / passes,
                rays / (totalMs * 1e3));

    // Read as three bytes per pixel, which matches the ImageRgb8 format the frame buffer was
    // created with.
    const auto* pixels = static_cast<const uint8_t*>(d.rtMapFrameBuffer(frameBuffer, false, -1));
    zelvin::Ref<zelvin::Image> image(new zelvin::Image3c(
        kWidth, kHeight, reinterpret_cast<zelvin::Col3uc*>(const_cast<uint8_t*>(pixels)), true, output));
    // The image is stored after this unmap, so it must hold its own pixels by now and not refer to
    // the mapped memory.
    d.rtUnmapFrameBuffer(frameBuffer, 0);
    // Removes a file left by an earlier run; otherwise the check after storing could find the old
    // one and report success for a failed write.
    std::remove(output.c_str());
    zelvin::storeImage(image, zelvin::FileName(output));
    if (!std::ifstream(output).good()) throw std::runtime_error("cannot write " + output);
    std::cout << "wrote " << output << "\n";
    // Primitives are missing from this list because put() has already released them. The list type
    // is spelled out because the handles have different types and convert to the common base.
    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{
             floor, left, right, matte, red, plastic, point, area, camera, renderer, toneMapper, frameBuffer, scene})
      d.rtDecRef(h);
  } catch (const std::exception& e) {
    // Pushes out the progress lines first, so that they come before the error when both streams go
    // to one terminal.
    std::cout.flush();
    std::cerr << "demo failed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
