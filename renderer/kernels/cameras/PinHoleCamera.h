#pragma once
// PinHoleCamera (type 0x3000): the perspective camera, with an optional
// thin lens for depth of field. The spherical camera (SphericalCamera.h)
// shares this record and every operation but its two ray slots.
//
// For an image position (px, py) the unnormalised direction through it is
//   d(px, py) = vz + (1 - px) vx + (1 - py) vy
//             = k Z + (0.5 - px) aspect X + (0.5 - py) Y,  k = 0.5 / tan(fov / 2),
// with the vectors of imagePlane; the vertical opening angle is fov.

#include "cameras/Camera.h"

ZELVIN_KERNEL_BEGIN

struct PinHoleCamera {
  Camera base;
  AffineSpace3f imagePlane;   // vx = aspect X, vy = Y, vz = k Z - 0.5 aspect X - 0.5 Y, p = from
  AffineSpace3f localToWorld; // X, Y, Z, from
  float lensRadius;           // world units; 0 is a pure pinhole
  // Focal distance along Z; while the lens is open at the last derivation
  // it is stored divided by k, so that from + d(px, py) * distance lies on
  // the focal plane for every image position.
  float distance;
  float fov;    // vertical field of view, degrees
  float aspect; // image width / height
  float yaw, pitch, roll;
  vec3f up;
  vec3f from;
  vec3f to;
};

// Stores the seven values and derives frame, image plane, focal distance
// and orbit angles (creator and updater).
void PinHoleCamera__Set(PinHoleCamera* self, const vec3f& up, const vec3f& to, const vec3f& from, float distance,
                        float aspect, float fov, float lensRadius);
// Re-derives frame and image plane from from, to, up, fov and aspect; the
// focal distance goes back to the eye-target distance; the angles stay.
void PinHoleCamera__Refresh(PinHoleCamera* self);
// The header and every slot of the pinhole camera.
void PinHoleCamera__Constructor(PinHoleCamera* self);

// ray_with_size's shared first step: among the active lanes whose
// width / height (ry / rx) differs from aspect, the highest lane's ratio
// becomes the aspect, with a refresh. Nothing is written otherwise.
void PinHoleCamera__adoptAspect(PinHoleCamera* self, const vvec2f& rcpSize, const vbool& active);

ZELVIN_KERNEL_END
