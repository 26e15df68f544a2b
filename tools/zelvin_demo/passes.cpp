/*
 * Renders a scene through one renderer after another and stores each frame as a PNG. The table in
 * renderIntegrators and the single row in renderGround both end in renderOne, which makes a
 * renderer, tone mapper and frame buffer, renders, passes the buffer to writePng and releases the
 * three. The scene, and the camera given to renderIntegrators, are used as passed and stay the
 * caller's to release.
 */
#include "passes.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "image/image.h"
#include "zelvin/keys.h"

namespace zelvin_demo {
namespace {

// One row of work for renderOne. The name ends up in both the file name and the console line.
struct Render {
  const char* name;
  uint16_t renderer;
  // Zero also picks the other branch in renderOne, where the ground is set instead of the element
  // keys.
  int element; // key 1292 of the element tracer, else 0
  int passes;
  // 1.0 in the rows for normals, ids, depth and coverage; 2.2 in the shaded ones.
  float gamma;
};

// Returns a committed tone mapper whose reference the caller must release.
Device::__RTToneMapper* newToneMapper(Device& d, float gamma) {
  Device::__RTToneMapper* t = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
  d.rtSetFloat1(t, zelvin::key::Gamma, gamma);
  // Vignetting would darken the corners, so equal values would differ across the frame.
  d.rtSetBool1(t, zelvin::key::Vignetting, false);
  d.rtCommit(t);
  return t;
}

// The fast path tracer's ground: off (white shadow colour, black
// reflection), or catching the sky map's shadows.
void setGround(Device& d, Device::__RTRenderer* r, bool on) {
  // Both keys are written in either case, so the result does not rest on the renderer's defaults.
  if (on) {
    d.rtSetFloat3(r, 1293, 0.3f, 0.3f, 0.3f);
    d.rtSetFloat3(r, 1296, 0.2f, 0.2f, 0.2f);
  } else {
    d.rtSetFloat3(r, 1293, 1, 1, 1);
    d.rtSetFloat3(r, 1296, 0, 0, 0);
  }
}

void renderOne(Device& d, const Render& what, Device::__RTScene* scene, Device::__RTCamera* camera, bool ground,
               const std::string& folder) {
  Device::__RTRenderer* r = d.rtNewRenderer(what.renderer);
  if (what.element) {
    d.rtSetInt1(r, 1292, what.element);
    // Set for each element row, not just depth. With the demo's camera at (0.3, 1.6, 4.5), the far
    // floor corner (-3, 0, -3) is about 8.35 away, inside the far value of 9.
    d.rtSetFloat1(r, 1290, 3.0f); // the depth pass: near and far fitted to the scene
    d.rtSetFloat1(r, 1291, 9.0f);
  } else {
    setGround(d, r, ground);
  }
  d.rtCommit(r);
  Device::__RTToneMapper* toneMapper = newToneMapper(d, what.gamma);
  Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(zelvin::kind::ImageRgb8, kWidth, kHeight, 1, nullptr, nullptr);
  Device::RenderFrameParams params{0, 0, what.passes};
  // The clock spans rtRenderFrame alone; setup and PNG writing are left out.
  const auto start = std::chrono::steady_clock::now();
  d.rtRenderFrame(r, camera, scene, toneMapper, fb, params);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const std::string path = folder + "zelvin_" + what.name + ".png";
  writePng(d, fb, path);
  std::printf("%-9s renderer 0x%04x: %3d passes in %8.1f ms -> %s\n", what.name, what.renderer,
              d.rtGetLastIterationNumber(r), ms, path.c_str());
  // Released last, because the print above still asks the renderer for its iteration number.
  for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{r, toneMapper, fb}) d.rtDecRef(h);
}

} // namespace

void writePng(Device& d, Device::__RTFrameBuffer* frameBuffer, const std::string& path) {
  const auto* pixels = static_cast<const uint8_t*>(d.rtMapFrameBuffer(frameBuffer, false, -1));
  zelvin::Ref<zelvin::Image> image(new zelvin::Image3c(
      kWidth, kHeight, reinterpret_cast<zelvin::Col3uc*>(const_cast<uint8_t*>(pixels)), true, path));
  d.rtUnmapFrameBuffer(frameBuffer, 0);
  // The image layer fails silently: look for the file it should have made.
  std::remove(path.c_str());
  zelvin::storeImage(image, zelvin::FileName(path));
  // Since any older file was removed first, a PNG left by an earlier run cannot pass for a new
  // one.
  if (!std::ifstream(path).good()) throw std::runtime_error("cannot write " + path);
}

void renderIntegrators(Device& d, Device::__RTScene* scene, Device::__RTCamera* camera, const std::string& folder) {
  const Render renders[] = {{"normals", zelvin::kind::ElementTracer, 0xc000, 4, 1.0f},
                            {"ids", zelvin::kind::ElementTracer, 0xc002, 4, 1.0f},
                            {"depth", zelvin::kind::ElementTracer, 0xc004, 4, 1.0f},
                            {"coverage", zelvin::kind::ElementTracer, 0xc005, 4, 1.0f},
                            {"shading", zelvin::kind::ElementTracer, 0xc008, 16, 2.2f},
                            {"fast_pt", zelvin::kind::FastPathTracer, 0, 32, 2.2f}};
  // The ground stays off here: the y-up scene brings its own floor mesh.
  for (const Render& r : renders) renderOne(d, r, scene, camera, false, folder);
}

void renderGround(Device& d, Device::__RTScene* scene, const std::string& folder) {
  Device::__RTCamera* camera = d.rtNewCamera(zelvin::kind::PinholeCamera);
  // The camera is built by hand because newPinholeCamera fixes the up vector to +y, while this
  // scene has z up.
  d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 0, 1);           // up
  d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0.3f, 0, 0.5f); // target
  d.rtSetFloat3(camera, zelvin::key::CameraEye, 1.5f, 5.5f, 2.5f); // eye
  d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 45);
  // The cast keeps the division in floating point: 640 / 480 gives 1.333, where integers would
  // give 1.
  d.rtSetFloat1(camera, zelvin::key::CameraAspect, float(kWidth) / kHeight);
  d.rtCommit(camera);
  renderOne(d, Render{"ground", zelvin::kind::FastPathTracer, 0, 32, 2.2f}, scene, camera, true, folder);
  d.rtDecRef(camera);
}

} // namespace zelvin_demo
