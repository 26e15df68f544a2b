#pragma once
// The demo's renders through the integrators: the element tracer's
// render elements and the fast path tracer, each written as a PNG.

#include <string>

#include "scene.h"

namespace zelvin_demo {

constexpr int kWidth = 640, kHeight = 480;

// Writes the frame buffer (RGB 8-bit) as a PNG; throws when the file is not made.
void writePng(Device& d, Device::__RTFrameBuffer* frameBuffer, const std::string& path);

// zelvin_{normals,ids,depth,coverage,shading,fast_pt}.png of the y-up
// scene seen by camera, into folder (ending in '/' or empty).
void renderIntegrators(Device& d, Device::__RTScene* scene, Device::__RTCamera* camera, const std::string& folder);

// zelvin_ground.png: the z-up scene on the ground plane, which catches its shadows.
void renderGround(Device& d, Device::__RTScene* scene, const std::string& folder);

} // namespace zelvin_demo
