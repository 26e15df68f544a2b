#pragma once
// DistantLight: a disc at infinity (the sun): one radiance inside a cone
// of half-angle θ around the direction towards the light.

#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct DistantLight {
  EnvironmentLight base;
  vec3f direction;    // unit direction of travel, the cone's axis (zero for a zero direction)
  vec3f towardsLight; // -direction
  vec3f radiance;
  float angle; // half-angle in degrees, as given
  float theta; // half-angle in radians, at least 0.001
  float cosTheta;
};

void DistantLight__Constructor(DistantLight* self, vec3f direction, vec3f radiance, float angle);
DistantLight* DistantLight__New(const vec3f& direction, const vec3f& radiance, float angle);

ZELVIN_KERNEL_END
