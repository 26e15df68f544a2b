#pragma once
// SphericalCamera (type 0x3003): the whole sphere of directions around the
// eye in equirectangular projection. Columns span 360 degrees of longitude
// about Y, from +pi at the left edge (+X side) to -pi at the right, the
// seam directly behind the eye; rows span 180 degrees of latitude, from +Y
// at the top to -Y at the bottom. Image position (0.5, 0.5) looks along Z.
//
// The record and every slot but ray and ray_with_size are the pinhole
// camera's; lensRadius, distance, fov, aspect and imagePlane are kept up
// to date but do not affect the rays (no depth of field, always the full
// sphere).

#include "cameras/PinHoleCamera.h"

ZELVIN_KERNEL_BEGIN

typedef PinHoleCamera SphericalCamera;

// The pinhole camera's constructor with the spherical ray slots.
void SphericalCamera__Constructor(SphericalCamera* self);

ZELVIN_KERNEL_END
