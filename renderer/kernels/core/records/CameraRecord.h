#pragma once
// Camera: the common part of every camera record (pinhole, parallel,
// baking, spherical): the RefCount header, then twelve operation slots in
// this fixed order, filled by the kind's constructor. Everything outside a
// kind reaches it through these slots only; the kinds and their base
// operations are in cameras/Camera.h.
//
// Lanes: the two ray slots take the caller's active-lane mask (last
// argument) and read and write the active lanes only; a lane outside the
// mask keeps its ray. They write org, dir, tnear, tfar, time, mask, geomID,
// primID and instID, never the hit fields Ng, u, v. The other slots act on
// the record as a whole and take no mask.
//
// Image positions are normalised: (0, 0) the top-left corner, (1, 1) the
// bottom-right one. ray_with_size turns a pixel into one as
// (pixel + jitter) * reciprocal size, per component.

#include "core/RefCount.h"
#include "core/embree/RTCRay.h"
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

struct Camera;

typedef void (*CameraRayFn)(Camera* self, RTCRay& ray, const vvec2f& position, const vvec2f& lens, const vbool& active);
typedef void (*CameraRayWithSizeFn)(Camera* self, RTCRay& ray, const vvec2f& rcpSize, const vvec2f& pixel,
                                    const vvec2f& jitter, const vvec2f& lens, const vbool& active);
typedef void (*CameraSizeFn)(Camera* self, vec2f size);
typedef void (*CameraNavigateFn)(Camera* self, const float& x0, const float& y0, const float& x1, const float& y1);
typedef void (*CameraStepFn)(Camera* self);
typedef void (*CameraUpdateParamsFn)(Camera* self, const vec3f& eye, const vec3f& target, const vec3f& up,
                                     const float& f1, const float& f2);
typedef void (*CameraGetParametersFn)(Camera* self, vec3f& eye, vec3f& target, vec3f& up, float& f1, float& f2);
typedef void (*CameraSizeRefFn)(Camera* self, const vec2f& size);

struct Camera {
  RefCount header;
  CameraRayFn ray;                   // normalised image position, lens sample
  CameraRayWithSizeFn ray_with_size; // the tiles' form: a pixel of an image or viewport
  CameraSizeFn updateSize;           // adopts an image size (width, height)
  CameraNavigateFn Pan;              // the four pointer moves: x0, y0, x1, y1
  CameraNavigateFn Rotate;
  CameraNavigateFn Dolly;
  CameraNavigateFn Roll;
  CameraStepFn DecreaseRadius;         // one lens-radius step down
  CameraStepFn IncreaseRadius;         // one lens-radius step up
  CameraUpdateParamsFn UpdateParams;   // eye, target, up and two kind-specific floats
  CameraGetParametersFn GetParameters; // reads them back
  CameraSizeRefFn UpdateSize;          // updateSize with the size by reference
};

// The ray fields every camera ray carries besides origin and direction:
// tnear 0, tfar +inf, time 0, mask all bits (camera depth), no hit.
void Camera__setRayDefaults(RTCRay& ray, const vbool& active);

ZELVIN_KERNEL_END
