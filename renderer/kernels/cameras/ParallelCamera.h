#pragma once
// ParallelCamera (type 0x3001): the orthographic camera. Every ray has the
// view direction Z; the rays start on a square of side `extent` centred on
// the eye and perpendicular to Z, mapped onto the whole image whatever its
// aspect ratio. The left edge of the image lies on the +X side, the top
// edge on the +Y side. Dolly changes the extent; the lens slots do nothing.

#include "cameras/Camera.h"

ZELVIN_KERNEL_BEGIN

struct ParallelCamera {
  Camera base;
  AffineSpace3f localToWorld; // X, Y, Z, from
  float extent;               // side of the image square, world units
  float yaw, pitch, roll;
  vec3f up; // as passed: neither unit length nor perpendicular to Z
  vec3f from;
  vec3f to;
};

// The smallest extent a dolly leaves.
constexpr float kParallelMinimumExtent = 0.0001f;

void ParallelCamera__Constructor(ParallelCamera* self);
// Stores the four values, derives the frame and the orbit angles.
void ParallelCamera__Set(ParallelCamera* self, const vec3f& up, const vec3f& to, const vec3f& from, float extent);
// The frame from from, to and up; extent and angles stay.
void ParallelCamera__Refresh(ParallelCamera* self);

ZELVIN_KERNEL_END
