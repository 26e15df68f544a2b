#pragma once
// Camera kinds' base operations. The record and its twelve slots (with
// what the slots may write per lane) are in core/records/CameraRecord.h,
// where the frame loop, picking and the debug renderer read them.

#include "core/records/CameraRecord.h"

ZELVIN_KERNEL_BEGIN

// Sets up the header with `destructor` and fills every slot with an
// operation that returns at once and writes nothing; the kind then puts its
// own operations in the slots it uses.
void Camera__Constructor(Camera* self, RefCountDestructor destructor);

// The reciprocal image size that ray_with_size takes, by exact division.
// The frame loop passes the tiles this very value (1.0f / width and
// 1.0f / height, never a reciprocal estimate), so that it matches what
// Camera__prepareImage adopted bit for bit.
inline vec2f cameraReciprocalSize(const vec2f& size) { return vec2f(1.0f / size.x, 1.0f / size.y); }

// Call on the frame loop's thread before the tiles of an image launch, with
// the reciprocal size the tiles will pass: the camera adopts what its
// ray_with_size would adopt for that image (the pinhole and spherical
// cameras their aspect ratio), once. The tiles' ray_with_size then finds
// nothing to change and only reads the record, as concurrent tiles must.
void Camera__prepareImage(Camera* camera, const vec2f& rcpSize);

// (pixel + jitter) * reciprocal size: the normalised image position of the
// cameras whose ray_with_size maps pixels that way.
inline vvec2f cameraImagePosition(const vvec2f& rcpSize, const vvec2f& pixel, const vvec2f& jitter) {
  return vvec2f((pixel.x + jitter.x) * rcpSize.x, (pixel.y + jitter.y) * rcpSize.y);
}

// The exported entries' vector arguments: 3 or 2 floats behind a pointer.
inline vec3f vec3fAt(const float* p) { return vec3f(p[0], p[1], p[2]); }
inline vec2f vec2fAt(const float* p) { return vec2f(p[0], p[1]); }
inline void storeVec3f(float* p, const vec3f& v) { p[0] = v.x, p[1] = v.y, p[2] = v.z; }

ZELVIN_KERNEL_END
