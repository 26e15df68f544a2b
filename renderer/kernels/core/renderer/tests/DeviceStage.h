#pragma once
// A small stage built through libzelvin's device: one triangle in a flat
// scene, the debug renderer, the default tone mapper and a float frame
// buffer; render(camera) draws one pass and returns the pixels.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "api/device.h"
#include "zelvin/keys.h"

namespace zelvin {
namespace testing_stage {

class DeviceStage {
public:
  using D = Device;

  explicit DeviceStage(unsigned long threads = 0, int width = 12, int height = 8)
      : device_(create(threads, nullptr)), width_(width), height_(height) {
    D& d = *device_;
    triangle_ = d.rtNewShape(zelvin::kind::SingleTriangle);
    d.rtSetFloat3(triangle_, zelvin::key::TriangleCorner0, -1.0f, -0.8f, 0.0f);
    d.rtSetFloat3(triangle_, zelvin::key::TriangleCorner1, 1.1f, -0.9f, 0.1f);
    d.rtSetFloat3(triangle_, zelvin::key::TriangleCorner2, -0.1f, 1.0f, -0.2f);
    d.rtCommit(triangle_);
    scene_ = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene_, zelvin::key::SceneBuildFlags, 0);
    primitive_ = d.rtNewShapePrimitive(triangle_, nullptr, nullptr);
    uint32_t slot = 0;
    d.rtSetPrimitive(scene_, slot, primitive_);
    d.rtCommit(scene_);
    renderer_ = d.rtNewRenderer(zelvin::kind::DebugRenderer);
    d.rtCommit(renderer_);
    toneMapper_ = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtCommit(toneMapper_);
    frameBuffer_ = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, size_t(width), size_t(height), 1, nullptr, nullptr);
  }
  ~DeviceStage() {
    for (D::__RTHandle* h :
         std::initializer_list<D::__RTHandle*>{primitive_, triangle_, scene_, renderer_, toneMapper_, frameBuffer_})
      device_->rtDecRef(h);
  }
  DeviceStage(const DeviceStage&) = delete;
  DeviceStage& operator=(const DeviceStage&) = delete;

  D& device() { return *device_; }
  D::__RTScene* scene() { return scene_; }
  D::__RTRenderer* renderer() { return renderer_; }
  D::__RTToneMapper* toneMapper() { return toneMapper_; }
  D::__RTFrameBuffer* frameBuffer() { return frameBuffer_; }

  // A pinhole camera at (0, 0, 3) looking at the origin.
  D::__RTCamera* pinhole() {
    D::__RTCamera* c = device_->rtNewCamera(zelvin::kind::PinholeCamera);
    device_->rtSetFloat3(c, zelvin::key::CameraUp, 0, 1, 0);
    device_->rtSetFloat3(c, zelvin::key::CameraTarget, 0, 0, 0);
    device_->rtSetFloat3(c, zelvin::key::CameraEye, 0.1f, 0.2f, 3);
    device_->rtSetFloat1(c, zelvin::key::CameraFieldOfView, 50);
    device_->rtCommit(c);
    return c;
  }

  // One pass through `camera` (a __RTCamera* or __RTMultiCamera*): RGB floats, row by row.
  template <typename Camera>
  std::vector<float> render(Camera* camera) {
    D::RenderFrameParams params{0, 0, 1};
    device_->rtRenderFrame(renderer_, camera, scene_, toneMapper_, frameBuffer_, params);
    const auto* rgb = static_cast<const float*>(device_->rtMapFrameBuffer(frameBuffer_, false, -1));
    std::vector<float> pixels(rgb, rgb + size_t(3 * width_ * height_));
    device_->rtUnmapFrameBuffer(frameBuffer_, 0);
    return pixels;
  }

  // Whether the device still renders: the triangle covers the image centre.
  bool stillRenders() {
    D::__RTCamera* c = pinhole();
    const std::vector<float> pixels = render(c);
    device_->rtDecRef(c);
    const size_t centre = size_t(3 * (width_ / 2 + height_ / 2 * width_));
    return pixels[centre + 2] < 1.0f; // blue is 1 - u - v: 1 only where nothing is hit
  }

private:
  std::unique_ptr<D> device_;
  int width_, height_;
  D::__RTShape* triangle_;
  D::__RTScene* scene_;
  D::__RTPrimitive* primitive_;
  D::__RTRenderer* renderer_;
  D::__RTToneMapper* toneMapper_;
  D::__RTFrameBuffer* frameBuffer_;
};

} // namespace testing_stage
} // namespace zelvin
