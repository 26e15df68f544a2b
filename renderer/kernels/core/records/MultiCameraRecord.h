#pragma once
// MultiCamera (type 0x3004): one frame, several views. Camera 0 is the main
// camera covering the frame; cameras 1 to 9 are drawn in viewports laid
// over it, the lowest index on top. A kernel object of its own (not a
// camera kind) that holds a counted reference to each of its cameras; its
// viewport rule and operations are in cameras/MultiCamera.h.

#include "core/records/CameraRecord.h"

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

ZELVIN_KERNEL_END
