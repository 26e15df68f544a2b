#pragma once
// MultiCamera (type 0x3004): one frame, several views. Camera 0 is the main
// camera covering the frame; cameras 1 to 9 are drawn in viewports laid
// over it, the lowest index on top. A kernel object of its own (not a
// camera kind) that holds a counted reference to each of its cameras.
//
// Viewport rule (selection and the multi-camera tiles alike): pixel (x, y)
// belongs to the first camera k >= 1 whose viewport contains it, all four
// edges inclusive (positions[k] <= (x, y) <= positions[k] + sizes[k]), else
// to camera 0. Its rays come from that camera's ray_with_size with the
// pixel relative to the viewport and the reciprocal of sizes[k]. Before the
// tiles of a pass launch, the frame loop calls MultiCamera__prepareFrame.
//
// The host edits viewports with a pointer: a select at one position, then
// moves or resizes by the differences to later positions. Zoom divides the
// current viewports; the base values keep the unzoomed ones.

#include "cameras/Camera.h"

ZELVIN_KERNEL_BEGIN

constexpr int kMultiCameraCapacity = 10;

struct MultiCamera {
  RefCount header;                       // the destructor releases the cameras
  Camera* cameras[kMultiCameraCapacity]; // 0 .. count - 1 in use, each counted
  vec2f positions[kMultiCameraCapacity]; // viewport top-left corners, frame pixels
  vec2f sizes[kMultiCameraCapacity];     // viewport width and height, pixels
  int32_t ids[kMultiCameraCapacity];
  vec3f colours[kMultiCameraCapacity];
  vec2f baseSizes[kMultiCameraCapacity];     // unzoomed
  vec2f basePositions[kMultiCameraCapacity]; // unzoomed
  int32_t selected;                          // -1 until the first selection
  int32_t count;
  int32_t lastX, lastY; // pointer position of the last select, move or resize
  float zoom;           // factor of the last resize-all; 0 is no zoom
};

// The camera whose viewport holds frame point (x, y) by the rule above.
inline int MultiCamera__viewportOf(const MultiCamera* self, float x, float y) {
  for (int k = 1; k < self->count; ++k) {
    const vec2f& p = self->positions[k];
    const vec2f& s = self->sizes[k];
    if (p.x <= x && x <= p.x + s.x && p.y <= y && y <= p.y + s.y) return k;
  }
  return 0;
}

// Each camera adopts what its ray_with_size would for its own viewport
// (Camera__prepareImage with cameraReciprocalSize(sizes[k])), on the
// calling thread, so that the tiles only read the cameras.
void MultiCamera__prepareFrame(MultiCamera* self);

ZELVIN_KERNEL_END
