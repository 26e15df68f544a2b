// Stand-in for the desktop host: loads libzelvin.so, makes the device and
// drives it through its operations, printing what each step did. Steps
// whose kernel kind is not in the library yet report their error and the
// run goes on.
//
//   zelvin_host [path/to/libzelvin.so]

#include "QuarelToolOptions.h"
#include "host.h"
#include "zelvin/keys.h"

#include <iostream>
#include <memory>

using namespace zelvin_host;

const char* const kUsage =
    "usage: zelvin_host [path/to/libzelvin.so]\n"
    "  Drives the library's device through its operations, printing each step.\n";

// Each step is a lambda that captures the handles below by reference, so later steps use what
// earlier ones made. Making and committing an object are mostly separate steps, which lets the
// output show which of the two failed.
int main(int argc, char** argv) {
  const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
  // A negative status means there was no option to act on and the run continues; anything else is
  // the exit code.
  if (optionStatus >= 0) return optionStatus;
  const std::string path = argc > 1 ? argv[1] : ZELVIN_LIBRARY_PATH;
  std::unique_ptr<Library> library;
  try {
    library.reset(new Library(path));
  } catch (const std::exception& e) {
    std::cerr << "cannot load " << path << ": " << e.what() << "\n";
    return 1;
  }
  // Declared after library and therefore destroyed before it, which keeps the device's code mapped
  // until its destructor has run.
  std::unique_ptr<Device> device(library->createDevice(0, nullptr));
  std::cout << "device created from " << path << "\n";
  Session s(*device, std::cout);
  Device& d = *device;

  // A handle stays null when its step throws before the assignment. If a later call in that step
  // throws, the handle is already set and is still passed to the release loop.
  Device::__RTShape* quad = nullptr;
  Device::__RTShape* sphere = nullptr;
  Device::__RTMaterial* matte = nullptr;
  Device::__RTLight* light = nullptr;
  Device::__RTCamera* camera = nullptr;
  Device::__RTRenderer* renderer = nullptr;
  Device::__RTToneMapper* toneMapper = nullptr;
  Device::__RTFrameBuffer* frameBuffer = nullptr;
  Device::__RTScene* scene = nullptr;

  s.step("new triangle mesh with data arrays", [&] { quad = newTriangleMesh(d, QuadMesh()); });
  s.step("commit triangle mesh", [&] { d.rtCommit(quad); });
  // The sphere is made and committed only to exercise those operations; it is not put into the
  // scene.
  s.step("new sphere", [&] {
    sphere = d.rtNewShape(zelvin::kind::Sphere);
    d.rtSetFloat1(sphere, zelvin::key::SphereRadius, 0.5f);
    d.rtSetInt1(sphere, zelvin::key::SphereRings, 8);
    d.rtSetInt1(sphere, zelvin::key::SphereSegments, 16);
  });
  s.step("commit sphere", [&] { d.rtCommit(sphere); });
  s.step("new matte material", [&] {
    matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
    d.rtSetFloat3(matte, zelvin::key::Colour, 0.8f, 0.2f, 0.2f);
  });
  s.step("commit matte material", [&] { d.rtCommit(matte); });
  s.step("new point light", [&] {
    light = d.rtNewLight(zelvin::kind::PointLight);
    d.rtSetFloat3(light, zelvin::key::LightPosition, 0, 3, 3);
  });
  s.step("commit point light", [&] { d.rtCommit(light); });
  // The eye faces the middle of the unit quad, (0.5, 0.5, 0), from 3 units along +z.
  s.step("new pinhole camera", [&] { camera = newPinholeCamera(d, {0.5f, 0.5f, 3}, {0.5f, 0.5f, 0}, 45); });
  s.step("commit pinhole camera", [&] { d.rtCommit(camera); });
  s.step("new path tracer", [&] {
    renderer = d.rtNewRenderer(zelvin::kind::MisPathTracer);
    d.rtSetInt1(renderer, zelvin::key::MaxDepth, 4);
  });
  s.step("commit path tracer", [&] { d.rtCommit(renderer); });
  s.step("new tone mapper", [&] { toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper); });
  s.step("commit tone mapper", [&] { d.rtCommit(toneMapper); });
  s.step("new frame buffer 64 x 64",
         [&] { frameBuffer = d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, 64, 64, 1, nullptr, nullptr); });
  s.step("new flat scene", [&] {
    scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
  });
  // Needs quad, matte, light and scene from the steps above. The mesh takes slot 0 and the light
  // slot 1, and the local reference to each primitive is dropped once it has been set.
  s.step("put primitives into the scene", [&] {
    uint32_t slot = 0;
    Device::__RTPrimitive* mesh = d.rtNewShapePrimitive(quad, matte, nullptr);
    d.rtSetPrimitive(scene, slot, mesh);
    d.rtDecRef(mesh);
    slot = 1;
    Device::__RTPrimitive* lamp = d.rtNewLightPrimitive(light, nullptr, nullptr);
    d.rtSetPrimitive(scene, slot, lamp);
    d.rtDecRef(lamp);
  });
  // Committed after the primitives are in place, so that the commit covers both slots.
  s.step("commit scene", [&] { d.rtCommit(scene); });
  // The last value in params is the number of passes, here 1. The picture is not read back; the
  // step reports only whether the call threw.
  s.step("render one pass", [&] {
    Device::RenderFrameParams params{0, 0, 1};
    d.rtRenderFrame(renderer, camera, scene, toneMapper, frameBuffer, params);
  });

  // The handles are released through the device, so this must come before device.reset().
  for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{quad, sphere, matte, light, camera, renderer,
                                                                          toneMapper, frameBuffer, scene})
    d.rtDecRef(h);
  // The two counts add up to 19, the number of steps above, since a failed step does not stop the
  // run.
  std::cout << s.succeeded() << " steps ok, " << s.failed() << " failed\n";
  device.reset();
  // Failed steps do not change the exit status; read the summary line to learn of them.
  return 0;
}
