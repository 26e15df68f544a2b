#pragma once
// DirectionalLight: a light at infinity along one direction, without
// angular extent.

#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct DirectionalLight {
  Light base;
  vec3f direction;    // unit direction of travel (zero for a zero direction)
  vec3f towardsLight; // -direction
  vec3f radiance;
};

void DirectionalLight__Constructor(DirectionalLight* self, vec3f direction, vec3f radiance);
DirectionalLight* DirectionalLight__New(const vec3f& direction, const vec3f& radiance);

ZELVIN_KERNEL_END
