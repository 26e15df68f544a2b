#pragma once
// PointLight: one intensity in every direction from a point.

#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct PointLight {
  Light base;
  vec3f position;
  vec3f intensity;
};

void PointLight__Constructor(PointLight* self, const vec3f& position, const vec3f& intensity);
PointLight* PointLight__New(const vec3f& position, const vec3f& intensity);

ZELVIN_KERNEL_END
