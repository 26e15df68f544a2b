#pragma once
// Fixtures of the element tracer tests (compiled once per instruction
// set): the orthographic test camera with the tiles' ray form, tracers
// made through the exported creator, and one pass into a float chain.

#include <gtest/gtest.h>

#include <vector>

#include "cameras/Camera.h"
#include "core/frame/FrameExports.h"
#include "core/frame/SwapChain.h"
#include "core/renderer/tests/SceneFixture.h"
#include "integrators/ElementTracer.h"

extern "C" void* ElementTracer__new(const int* depth, const float* minContribution, const float* epsilon,
                                    const float* depthScale, const int* mode, void* image, const float* nearDistance);
extern "C" void ElementTracer__update(void* renderer, const int* mode);

ZELVIN_KERNEL_BEGIN
namespace testing_element {

using testing_frame::Owned;

inline void OrthoCamera__rayWithSize(Camera* self, RTCRay& ray, const vvec2f& rcpSize, const vvec2f& pixel,
                                     const vvec2f& jitter, const vvec2f& lens, const vbool& active) {
  testing_frame::OrthoCamera__ray(self, ray, cameraImagePosition(rcpSize, pixel, jitter), lens, active);
}

// Image position (px, py) starts at (2 px - 1, 1 - 2 py, 1) going down -z.
inline Camera* newCamera() {
  Camera* camera = testing_frame::newOrthoCamera();
  camera->ray_with_size = &OrthoCamera__rayWithSize;
  return camera;
}

struct Settings {
  int depth = 10;
  float minContribution = 0.01f;
  float epsilon = 1.0f / 262144.0f;
  float depthScale = 0.01f;
  int mode = ELEMENT_LIGHTING;
  void* image = nullptr;
  float nearDistance = 700.0f;
};

inline ElementTracer* newTracer(const Settings& s) {
  return static_cast<ElementTracer*>(
      ElementTracer__new(&s.depth, &s.minContribution, &s.epsilon, &s.depthScale, &s.mode, s.image, &s.nearDistance));
}

// A float frame of width x height: three floats per pixel.
struct Frame {
  int width, height;
  std::vector<float> rgb;
  uint32_t rays;
  const float* at(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
};

inline Frame readFrame(SwapChain* chain, uint32_t rays) {
  Frame f{int(chain->width), int(chain->height), {}, rays};
  const float* p = static_cast<const float*>(SwapChain__map(chain, -1));
  f.rgb.assign(p, p + 3 * size_t(f.width) * f.height);
  return f;
}

inline SwapChain* newFloatChain(int width, int height) {
  return static_cast<SwapChain*>(SwapChainRGBFloat32__new(width, height, 1, nullptr));
}

// One pass without a tone mapper.
inline Frame renderPass(ElementTracer* tracer, Camera* camera, Scene* scene, SwapChain* chain, int accumulate = 0) {
  const uint32_t rays = tracer->base.renderFrame(&tracer->base, camera, scene, nullptr, chain, accumulate);
  return readFrame(chain, rays);
}

inline Frame renderOnce(const Settings& s, Scene* scene, int width, int height) {
  Owned<ElementTracer> tracer(newTracer(s));
  Owned<Camera> camera(newCamera());
  Owned<SwapChain> chain(newFloatChain(width, height));
  return renderPass(tracer.get(), camera.get(), scene, chain.get());
}

inline void expectColour(const float* rgb, float r, float g, float b, float tolerance) {
  EXPECT_NEAR(rgb[0], r, tolerance);
  EXPECT_NEAR(rgb[1], g, tolerance);
  EXPECT_NEAR(rgb[2], b, tolerance);
}

inline void expectLane(const vvec3f& c, int lane, float r, float g, float b, float tolerance) {
  const float rgb[3] = {c.x[lane], c.y[lane], c.z[lane]};
  expectColour(rgb, r, g, b, tolerance);
}

} // namespace testing_element
ZELVIN_KERNEL_END
