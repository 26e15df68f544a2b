#pragma once
// MultiCamera (type 0x3004): the record is in
// core/records/MultiCameraRecord.h.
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
#include "core/records/MultiCameraRecord.h"

ZELVIN_KERNEL_BEGIN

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
